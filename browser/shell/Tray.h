#pragma once

#include "archive/restore/VaulkJob.h"
#include "archive/restore/VaulkJobEntry.h"
#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/sequence/Sequence.h"
#include "assets/sequence/SequenceEntry.h"
#include "widgets/general/AbstractRefreshInterface.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class CustomTabWidget;
class QDragEnterEvent;
class QDropEvent;

namespace Ingest {
class CaptureConfiguration;
class FileConfiguration;
} // namespace Ingest

// The fixed pages of the tray; the numbers are the ones the main window passes.
enum class TrayPage { IngestSettings = 1, CaptureFields = 2, Asset = 4 };
// Which fixed pages the tray holds: 4 preview, 3 live ingest, 7 file ingest, 2 after a recording was
// refused for missing fields; none hides the tray.
Q_DECLARE_FLAGS(TrayState, TrayPage)
Q_DECLARE_OPERATORS_FOR_FLAGS(TrayState)

// The widget of the main window's "Asset Details" dock: a tab widget with its tabs along the bottom.
// It holds the asset page (technical and custom metadata and the collections of the asset last
// chosen), in the ingest modes the channel's settings and capture-fields pages, one tab per open
// stored sequence and at most one for the restore job being edited, each the editor of its entries
// (SequenceDozorod, VaulkJobDozorod). The tab bar's message line shows
// the ingest server's state, and an editor's error for 2000 ms after it was last reported. A sidecar
// file dropped on the asset page opens the metadata import for the shown asset; assets dropped from
// lists join a collection with it. GUI thread only.
class Tray : public QWidget, public AbstractRefreshInterface, public AbstractTextZoomInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractRefreshInterface)

public:
    explicit Tray(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Tray() override;

    // Asks the shown asset, or the current tab's sequence, for its media information again; false
    // when neither is current.
    bool refresh() override;
    // The custom, technical and collections panels, in that order; always true.
    bool increaseTextSize() override;
    bool decreaseTextSize() override;

    TrayState state() const;
    // The tab widget ("trayTab") and the asset page ("metaDataFrame").
    CustomTabWidget* tabWidget() const;
    QWidget* assetPage() const;
    // The entry the asset page shows; empty when none.
    AssetEntry shownEntry() const;
    // The message the tab bar shows.
    QString statusMessage() const;

public slots:
    // Each shows the asset on the asset page in preview state (4); null shows nothing.
    void setPreviewClip(Quarn::ClipPtr clip);
    void setPreviewImage(Quarn::ImagePtr image);
    void setPreviewFile(Quarn::FilePtr file);
    // A stored sequence opens (or brings forward) its own tab; a capture sequence is shown on the
    // asset page; a log sequence or null changes nothing but the state.
    void setPreviewSequence(Quarn::SequencePtr sequence);
    // The message line says why the sequence's tab refuses edits (whose lock keeps it read-only).
    void explainReadOnly(Quarn::SequencePtr sequence);
    // Opens or reuses the restore-job tab; null closes it.
    void setVaulkJob(Vaulk::VaulkJobPtr vaulkjob);
    // Follow a channel: file ingest shows all three fixed pages (7), live ingest the two ingest
    // pages (3).
    void setFileIngestConfiguration(Ingest::FileConfiguration* configuration);
    void setIngestConfiguration(Ingest::CaptureConfiguration* configuration);
    // The next tab becomes current, the first after the last.
    void cycleTray();
    void toggleTray();
    void showStatus(QString message);
    void showStatusIcon(bool show);
    // The pages argument is not used: the three metadata panels all follow readOnly.
    void setReadOnly(TrayState pages, bool readOnly);

signals:
    void clipActivated(Quarn::ClipPtr clip);
    void assetActivated(AssetEntry entry);
    void assetClosed(AssetEntry entry);
    void sequenceActivated(Quarn::SequencePtr sequence);
    void sequenceClosed(Quarn::SequencePtr sequence);
    void vaulkJobClosed(Vaulk::VaulkJobPtr vaulkjob);
    void sequenceEntryActivated(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry);
    void vaulkJobEntryActivated(Vaulk::VaulkJobPtr vaulkjob, Vaulk::VaulkJobEntry entry);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class TrayPrivate;
    TrayPrivate* d; // a child QObject
};

Q_DECLARE_METATYPE(TrayState)
