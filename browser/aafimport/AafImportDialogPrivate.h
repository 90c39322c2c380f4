/*
 * Holds the state and the slots behind the import dialog: the form's widgets, the parse result,
 * the summary made from it and the queue of import steps. The parse fills aafData, buildModel
 * derives customFields, relink and summary from it, and the import methods take its parts one by
 * one. It is a QObject so that timers, buttons and the parse thread can call its slots and lose
 * their connections when it is destroyed.
 */
#pragma once

#include "browser/aafimport/AafImportDialog.h"
#include "browser/aafimport/AafSummary.h"
#include "records/aaf/AafQuarnData.h"
#include "records/log/LogEntryData.h"
#include "records/project/ProjectData.h"
#include "services/metadata/MetadataJSONClient.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <deque>
#include <functional>
#include <memory>

class AafImportThreadRemote;
class ProgressUpdater;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;
class QVBoxLayout;

class AafImportDialog::AafImportDialogPrivate : public QObject
{
    Q_OBJECT

public:
    explicit AafImportDialogPrivate(AafImportDialog* dialog);
    // Defined in the source file, where AafImportThreadRemote is a complete type, as the
    // unique_ptr to it needs for its deletion.
    ~AafImportDialogPrivate() override;

    void setFile(const QString& filePath, const Quarn::ProjectData& project);
    // The name of a new sequence that no other sequence of the project has: the base name, else the
    // base name with ".1", ".2" ... up to ".50".
    static QString createUniqueSequenceName(int projectId, const QString& projectName, const QString& baseName);

    // The form.
    QLabel* title = nullptr;
    // Like the other widget pointers here, set by buildForm and owned by its Qt parent; not to be
    // deleted through this class.
    QTreeView* summary_treeView = nullptr;
    QCheckBox* newfolder_checkBox = nullptr;
    QLineEdit* folder_lineEdit = nullptr;
    QCheckBox* showMarkersCheckBox = nullptr;
    QRadioButton* append_radioButton = nullptr;
    QRadioButton* replace_radioButton = nullptr;
    QCheckBox* addToClipCheckBox = nullptr;
    QCheckBox* addToSeqCheckBox = nullptr;
    QCheckBox* showLogEntriesCheckBox = nullptr;
    QRadioButton* logappend_radioButton = nullptr;
    QRadioButton* logreplace_radioButton = nullptr;
    QCheckBox* relinkToMasterCheckBox = nullptr;
    QCheckBox* relinkOnClipnameCheckBox = nullptr;
    QCheckBox* relinkOnFilenameCheckBox = nullptr;
    QCheckBox* showClipsCheckBox = nullptr;
    QCheckBox* showSequencesCheckBox = nullptr;
    QCheckBox* showMetadataCheckBox = nullptr;
    QLabel* progress_label = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;

    // The dialog that owns this object, so it outlives it.
    AafImportDialog* q;
    QString filePath;
    // What the next OK does: 0 parses, 1 imports, and a higher value stores the options and
    // closes. setFile sets it to 1.
    int step = 0;
    // Null until a parse has given usable data, and null again after a failure or Cancel.
    std::unique_ptr<AafQuarnData> aafData;
    // Set only while a parse is running, which is also how a second start is held off.
    std::unique_ptr<AafImportThreadRemote> parseThread;
    // Owned here: deleted by setFile before it makes a new one, and by the destructor.
    ProgressUpdater* progressUpdater = nullptr;
    Quarn::ProjectData project;
    // Why the last parse gave nothing usable.
    QString parseFailure;
    // Owns the model shown in summary_treeView, so it may be replaced only after the view has been
    // given the new model.
    AafImport::SummaryItems summary;
    AafImport::RelinkResult relink;
    QList<Quarn::CustomMetaDataFieldData> customFields;
    // Used for the custom fields, the relinking and the thumbnails of the summary.
    Metadata::JSONClient client;

public slots:
    void onNewFolderClicked(bool enabled);
    void onViewOptionChanged(bool);
    void onOpenFileAndParse();
    void onFileParseFinished();
    void buildModel();
    void onImportToQuarn();
    void finishImportWithError(const QString& msg);
    void onProgressUpdated(int progress, const QString& msg);
    void onOK();
    void onCancel();

private:
    void buildForm();
    QFrame* buildFolderChoice();
    QFrame* buildMarkerOptions();
    QFrame* buildLogOptions();
    QFrame* buildRelinkOptions();
    void buildProgressAndButtons(QVBoxLayout* layout);
    void explainControls();
    void readOptions();
    void writeOptions();
    void showProgress(int value);
    void runImportStep();
    void finishImport();
    // A failure that lets the import go on: counted by kind for the final line.
    void countFailure(const QString& kind);

    void importFolder();
    void importSubClip(const AafQuarnComponent* subclip);
    void importSequence(const QString& key, const AafQuarnSequence* sequence, int progressStep);
    void importEntries(const QList<AafQuarnComponent*>& track, int sequenceId,
                       const QMap<qint64, QList<Quarn::SequenceMarkerData>>& markers, bool addMarkers);
    void importClip(const AafQuarnMob* mob);
    void importClipMarkersAndMetadata(const AafQuarnMob* mob, Quarn::ClipData& clip, bool addMarkers,
                                      bool importMetadata);
    void importSubClipMetadata(const AafQuarnComponent* subclip, Quarn::LogEntryData& entry);
    bool isUnchecked(const QStandardItem* item) const;

    // The import's steps, run one per zero-delay timer so the dialog repaints between them.
    std::deque<std::function<void()>> m_importSteps;
    int m_folderId = -1;
    bool m_folderMade = false;
    int m_progress = 0;
    // Mobs whose markers and metadata went to their clip already in this import.
    QSet<QString> m_mobsDone;
    QMap<QString, int> m_failures;
};
