/*
 * Leads the user from an AAF file to a finished import in stages, tracked by step and driven by
 * the event loop. setFile stores the file and starts a timer for onOpenFileAndParse, whose worker
 * thread reports back to onFileParseFinished. That slot keeps the parsed data in aafData, or drops
 * it and leaves a reason in parseFailure, and buildModel then shows the summary or the reason.
 * Changing an option builds the summary again from the same data. OK moves on from the summary to
 * the import and, pressed once more, stores the options and closes the dialog.
 */
#include "browser/aafimport/AafImportDialog.h"

#include "assets/user/CurrentUser.h"
#include "browser/BrowserLogging.h"
#include "browser/aafimport/AafImportDialogPrivate.h"
#include "browser/aafimport/AafImportPlan.h"
#include "browser/aafimport/AafImportSettings.h"
#include "browser/aafimport/AafImportThreadRemote.h"
#include "browser/aafimport/AafRelink.h"
#include "browser/aafimport/ProgressUpdater.h"
#include "core/settings/Settings.h"
#include "database/clip/ClipRows.h"
#include "records/search/SearchFields.h"
#include "records/search/SearchResult.h"
#include "search/client/SearchJSONClient.h"
#include "search/description/Description.h"
#include "services/messages/SystemMessageHandler.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The translation context of the form's labels, also used as the dialog's object name. The tool
// tips in explainControls are looked up under the context AafImportDialog instead.
const char* const aafFormContext = "aaf_import_dialog";

QString aafFormText(const char* text)
{
    return QCoreApplication::translate(aafFormContext, text);
}

QFrame* aafSunkenFrame(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    // A style sheet can select the frame by this dynamic property.
    frame->setProperty("quarn-frame", QStringLiteral("sunken"));
    return frame;
}

// Fits widget types whose constructor takes a text and a parent, as those of QLabel, QCheckBox,
// QRadioButton and QPushButton do. A QLineEdit would show the text as its content.
template <typename Widget> Widget* aafFormWidget(QWidget* parent, const char* name, const char* text)
{
    auto* widget = new Widget(aafFormText(text), parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* aafColumnLabel(QWidget* parent, const char* name, const char* text)
{
    QLabel* label = aafFormWidget<QLabel>(parent, name, text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The caller has to add the item to a layout, which then owns it. It takes up the spare height, so
// the controls above it stay together at the top of their frame.
QSpacerItem* aafVerticalSpacer()
{
    return new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// One kind of record to import: its title over the box that turns it on.
QFrame* aafImportColumn(QWidget* parent, const char* frameName, const char* labelName, const char* labelText,
                        QCheckBox*& box, const char* boxName, const char* boxText)
{
    QFrame* frame = aafSunkenFrame(parent, frameName);
    auto* column = new QVBoxLayout(frame);
    column->addWidget(aafColumnLabel(frame, labelName, labelText));
    // box refers to the caller's pointer, so this assignment is what sets the dialog's member that
    // readOptions and the connects use later.
    box = aafFormWidget<QCheckBox>(frame, boxName, boxText);
    column->addWidget(box);
    column->addItem(aafVerticalSpacer());
    return frame;
}

} // namespace

// The private part receives this while the dialog is still being constructed. The QDialog base is
// complete and can take child widgets and a layout, but d stays null until the private constructor
// returns, so that constructor must not call anything that goes through d.
AafImportDialog::AafImportDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags())
    , d(std::make_unique<AafImportDialogPrivate>(this))
{}

AafImportDialog::~AafImportDialog()
{
    // The private object is also a QObject child of the dialog. Deleting it here takes it off the
    // list of children before the base class deletes those, so it is deleted once. The form's
    // widgets still exist at this point.
    d.reset();
}

void AafImportDialog::setFile(const QString& filePath, const Quarn::ProjectData& project)
{
    d->setFile(filePath, project);
}

AafImportDialog::AafImportDialogPrivate::AafImportDialogPrivate(AafImportDialog* dialog)
    : QObject(dialog)
    , q(dialog)
    , client(Assets::CurrentUser::credentials())
{
    // Without the origin header the messages about the records made here reach this client's views too.
    client.setSendOrigin(false);
    // This comes first because it sets the widget pointers that the rest of the constructor uses.
    buildForm();
    progressBar->hide();
    cancel_button->setText(tr("Cancel"));
    progress_label->clear();
    // Both buttons stay off until buildModel has a summary or a failure to show.
    ok_button->setEnabled(false);
    cancel_button->setEnabled(false);
    readOptions();

    // clicked follows the user's actions and not setChecked, so setting a box in code does not
    // start these slots.
    connect(newfolder_checkBox, &QCheckBox::clicked, this, &AafImportDialogPrivate::onNewFolderClicked);
    // A click on one of these builds the summary again. The marker targets and the Append and
    // Replace choices are left out, since buildModel does not read them.
    for (QCheckBox* option :
         {showClipsCheckBox, showLogEntriesCheckBox, showSequencesCheckBox, showMarkersCheckBox, showMetadataCheckBox,
          relinkToMasterCheckBox, relinkOnClipnameCheckBox, relinkOnFilenameCheckBox})
        connect(option, &QCheckBox::clicked, this, &AafImportDialogPrivate::onViewOptionChanged);
    connect(ok_button, &QPushButton::clicked, this, &AafImportDialogPrivate::onOK);
    connect(cancel_button, &QPushButton::clicked, this, &AafImportDialogPrivate::onCancel);
}

AafImportDialog::AafImportDialogPrivate::~AafImportDialogPrivate()
{
    aafData.reset();
    // The updater was given progressBar and progress_label, so it goes while those widgets still
    // exist.
    delete progressUpdater;
    progressUpdater = nullptr;
    if (parseThread) {
        // Closed while parsing: wait for the request to end; its result goes with the thread object.
        parseThread->disconnect(this);
        // Qt ends the program when a QThread is destroyed while it runs. This wait blocks the
        // dialog's thread for as long as the request takes.
        parseThread->wait();
        parseThread.reset();
    }
}

// Creates the widgets in the order they appear: title, summary, folder, options, progress and
// buttons. The options stand in three columns: markers; logs over relinking; clips, sequences and
// metadata. The widgets belong to the dialog or to a frame inside it, so the member pointers own
// nothing.
void AafImportDialog::AafImportDialogPrivate::buildForm()
{
    if (q->objectName().isEmpty())
        q->setObjectName(QLatin1String(aafFormContext));
    q->resize(727, 499);
    q->setProperty("quarn-custom-dialog", QStringLiteral("light"));
    q->setWindowTitle(aafFormText("Import Aaf"));
    auto* layout = new QVBoxLayout(q);

    title = aafFormWidget<QLabel>(q, "title", "Aaf Import");
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    layout->addWidget(title);

    summary_treeView = new QTreeView(q);
    summary_treeView->setObjectName(QStringLiteral("summary_treeView"));
    summary_treeView->setHeaderHidden(true);
    layout->addWidget(summary_treeView);

    layout->addWidget(buildFolderChoice());

    auto* options = new QHBoxLayout;
    options->addWidget(buildMarkerOptions());
    auto* middle = new QVBoxLayout;
    middle->addWidget(buildLogOptions());
    middle->addWidget(buildRelinkOptions());
    options->addLayout(middle);
    auto* right = new QVBoxLayout;
    right->addWidget(aafImportColumn(q, "clipsFrame", "clipsLabel", "Clips:", showClipsCheckBox, "showClipsCheckBox",
                                     "Import clips"));
    right->addWidget(aafImportColumn(q, "sequencesFrame", "sequencesLabel", "Sequences:", showSequencesCheckBox,
                                     "showSequencesCheckBox", "Import sequences"));
    QFrame* metadataFrame = aafImportColumn(q, "metadataFrame", "metadataLabel", "Metadata:", showMetadataCheckBox,
                                            "showMetadataCheckBox", "Import metadata");
    metadataFrame->layout()->addItem(aafVerticalSpacer());
    right->addWidget(metadataFrame);
    options->addLayout(right);
    layout->addLayout(options);
    buildProgressAndButtons(layout);
    // Must stay last, as the table in explainControls copies the widget pointers, which are null
    // until the build methods have set them.
    explainControls();
}

QFrame* AafImportDialog::AafImportDialogPrivate::buildFolderChoice()
{
    QFrame* frame = aafSunkenFrame(q, "folderFrame");
    auto* folderGrid = new QGridLayout(frame);
    QLabel* folderLabel = aafFormWidget<QLabel>(frame, "folderLabel", "Folder:");
    folderGrid->addWidget(folderLabel, 0, 0);
    newfolder_checkBox = aafFormWidget<QCheckBox>(frame, "newfolder_checkBox", "Create New");
    folder_lineEdit = new QLineEdit(frame);
    folder_lineEdit->setObjectName(QStringLiteral("folder_lineEdit"));
    folderGrid->addWidget(newfolder_checkBox, 1, 0);
    folderGrid->addWidget(folder_lineEdit, 1, 1);
    // The buddy ties the label to the field, both for keyboard focus and for screen readers, as
    // the field has no text of its own to be announced by.
    folderLabel->setBuddy(folder_lineEdit);
    return frame;
}

// Whether the file's markers are imported, added to or in the place of those there, on clips or sequences.
QFrame* AafImportDialog::AafImportDialogPrivate::buildMarkerOptions()
{
    QFrame* markersFrame = aafSunkenFrame(q, "markersFrame");
    auto* markers = new QVBoxLayout(markersFrame);
    markers->addWidget(aafFormWidget<QLabel>(markersFrame, "markersLabel", "Markers:"));
    showMarkersCheckBox = aafFormWidget<QCheckBox>(markersFrame, "showMarkersCheckBox", "Import markers");
    append_radioButton = aafFormWidget<QRadioButton>(markersFrame, "append_radioButton", "Append");
    replace_radioButton = aafFormWidget<QRadioButton>(markersFrame, "replace_radioButton", "Replace");
    addToClipCheckBox = aafFormWidget<QCheckBox>(markersFrame, "addToClipCheckBox", "Add to underlying clips");
    addToSeqCheckBox = aafFormWidget<QCheckBox>(markersFrame, "addToSeqCheckBox", "Add to sequence");
    // A group of its own keeps this pair exclusive, independent of the log entries' Append and
    // Replace. The group is not a widget and draws nothing; the dialog owns it.
    auto* markerGroup = new QButtonGroup(q);
    markerGroup->setObjectName(QStringLiteral("markerModeGroup"));
    markerGroup->addButton(append_radioButton);
    markerGroup->addButton(replace_radioButton);
    for (QWidget* widget : std::initializer_list<QWidget*>{showMarkersCheckBox, append_radioButton, replace_radioButton,
                                                           addToClipCheckBox, addToSeqCheckBox})
        markers->addWidget(widget);
    markers->addItem(aafVerticalSpacer());
    return markersFrame;
}

QFrame* AafImportDialog::AafImportDialogPrivate::buildLogOptions()
{
    QFrame* logsFrame = aafSunkenFrame(q, "logsFrame");
    auto* logs = new QHBoxLayout(logsFrame);
    logs->addWidget(aafColumnLabel(logsFrame, "logsLabel", "Logs:"));
    showLogEntriesCheckBox = aafFormWidget<QCheckBox>(logsFrame, "showLogEntriesCheckBox", "Import log entries");
    logappend_radioButton = aafFormWidget<QRadioButton>(logsFrame, "logappend_radioButton", "Append");
    logreplace_radioButton = aafFormWidget<QRadioButton>(logsFrame, "logreplace_radioButton", "Replace");
    auto* logGroup = new QButtonGroup(q);
    logGroup->setObjectName(QStringLiteral("logModeGroup"));
    logGroup->addButton(logappend_radioButton);
    logGroup->addButton(logreplace_radioButton);
    logs->addWidget(showLogEntriesCheckBox);
    logs->addWidget(logappend_radioButton);
    logs->addWidget(logreplace_radioButton);
    return logsFrame;
}

// How the file's clips are linked to master clips already in the library.
QFrame* AafImportDialog::AafImportDialogPrivate::buildRelinkOptions()
{
    QFrame* relinkFrame = aafSunkenFrame(q, "relinkFrame");
    auto* relinks = new QVBoxLayout(relinkFrame);
    relinks->addWidget(aafFormWidget<QLabel>(relinkFrame, "optionsLabel", "Options:"));
    // The two boxes below refine this one and are enabled only while it is checked.
    relinkToMasterCheckBox = aafFormWidget<QCheckBox>(relinkFrame, "relinkToMasterCheckBox", "Relink to master");
    relinkOnClipnameCheckBox
        = aafFormWidget<QCheckBox>(relinkFrame, "relinkOnClipnameCheckBox", "Relink to master based on clipname");
    relinkOnFilenameCheckBox
        = aafFormWidget<QCheckBox>(relinkFrame, "relinkOnFilenameCheckBox", "Relink to master based on filename");
    for (QCheckBox* box : {relinkToMasterCheckBox, relinkOnClipnameCheckBox, relinkOnFilenameCheckBox})
        relinks->addWidget(box);
    relinks->addItem(aafVerticalSpacer());
    return relinkFrame;
}

void AafImportDialog::AafImportDialogPrivate::buildProgressAndButtons(QVBoxLayout* layout)
{
    progress_label = aafFormWidget<QLabel>(q, "progress_label", "Progress");
    layout->addWidget(progress_label);
    auto* barRow = new QHBoxLayout;
    barRow->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    progressBar = new QProgressBar(q);
    progressBar->setObjectName(QStringLiteral("importProgress"));
    progressBar->setMinimumHeight(20);
    barRow->addWidget(progressBar);
    layout->addLayout(barRow);

    auto* buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ok_button = aafFormWidget<QPushButton>(q, "ok_button", "Import");
    // In a dialog, an auto-default button becomes the one that Enter presses as soon as it has the
    // focus. With this off for both buttons, Enter keeps meaning Import even after the user has
    // tabbed to Cancel.
    ok_button->setAutoDefault(false);
    ok_button->setDefault(true);
    cancel_button = aafFormWidget<QPushButton>(q, "cancel_button", "Cancel");
    cancel_button->setAutoDefault(false);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
}

void AafImportDialog::AafImportDialogPrivate::explainControls()
{
    // The form's controls as a screen reader says them, with their tool tips: the markers' and the log
    // entries' Append and Replace read alike.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {summary_treeView,
         {QT_TRANSLATE_NOOP("AafImportDialog", "Import summary"),
          QT_TRANSLATE_NOOP("AafImportDialog", "What the file holds and what the import makes of it")}},
        {newfolder_checkBox,
         {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Put what is imported into a new folder of the project")}},
        {folder_lineEdit, {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "The name of the new folder")}},
        {showMarkersCheckBox, {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Import the file's markers")}},
        {append_radioButton,
         {QT_TRANSLATE_NOOP("AafImportDialog", "Append markers"),
          QT_TRANSLATE_NOOP("AafImportDialog", "Add the markers to those already there")}},
        {replace_radioButton,
         {QT_TRANSLATE_NOOP("AafImportDialog", "Replace markers"),
          QT_TRANSLATE_NOOP("AafImportDialog", "Put the markers in the place of those already there")}},
        {addToClipCheckBox,
         {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Put the markers on the clips the sequences are made of")}},
        {addToSeqCheckBox, {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Put the markers on the sequences")}},
        {showLogEntriesCheckBox, {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Import the file's log entries")}},
        {logappend_radioButton,
         {QT_TRANSLATE_NOOP("AafImportDialog", "Append log entries"),
          QT_TRANSLATE_NOOP("AafImportDialog", "Add the log entries to those already there")}},
        {logreplace_radioButton,
         {QT_TRANSLATE_NOOP("AafImportDialog", "Replace log entries"),
          QT_TRANSLATE_NOOP("AafImportDialog", "Put the log entries in the place of those already there")}},
        {relinkToMasterCheckBox,
         {nullptr,
          QT_TRANSLATE_NOOP("AafImportDialog",
                            "Link the file's clips to master clips already in the "
                            "library")}},
        {relinkOnClipnameCheckBox,
         {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Find the master clips by the clips' names")}},
        {relinkOnFilenameCheckBox,
         {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Find the master clips by the clips' file names")}},
        {showClipsCheckBox, {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Import the file's clips")}},
        {showSequencesCheckBox, {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Import the file's sequences")}},
        {showMetadataCheckBox, {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Import the file's metadata")}},
        {ok_button, {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Import what the summary shows into the project")}},
        {cancel_button,
         {nullptr, QT_TRANSLATE_NOOP("AafImportDialog", "Close the dialog; during the import, stop it")}},
    };
    // QT_TRANSLATE_NOOP only marks the strings and leaves them untranslated, so the context passed
    // here has to be the one named in the macros for the lookup to find them.
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "AafImportDialog", texts);
}

void AafImportDialog::AafImportDialogPrivate::readOptions()
{
    const AafImport::OptionKeys& keys = AafImport::optionKeys();
    Settings* settings = Settings::instance();
    // What to import and where markers go default to on, the relink options to off.
    const auto read = [settings](Key key, bool fallback) {
        return settings->value(key, fallback, Settings::Level::Current).toBool();
    };
    append_radioButton->setChecked(read(keys.appendMarkers, true));
    // One stored flag sets both buttons. If it is false, Append stays unchecked and Replace is
    // checked, so exactly one of the pair is on after reading.
    replace_radioButton->setChecked(!append_radioButton->isChecked());
    logappend_radioButton->setChecked(read(keys.appendLogs, true));
    logreplace_radioButton->setChecked(!logappend_radioButton->isChecked());
    addToClipCheckBox->setChecked(read(keys.addMarkersClips, true));
    addToSeqCheckBox->setChecked(read(keys.addMarkersSeqs, true));
    showClipsCheckBox->setChecked(read(keys.showClips, true));
    showMarkersCheckBox->setChecked(read(keys.showMarkers, true));
    showMetadataCheckBox->setChecked(read(keys.showMetadata, true));
    showSequencesCheckBox->setChecked(read(keys.showSequences, true));
    showLogEntriesCheckBox->setChecked(read(keys.showLogEntries, true));
    relinkToMasterCheckBox->setChecked(read(keys.relink, false));
    relinkOnClipnameCheckBox->setChecked(read(keys.relinkOnClipname, false));
    relinkOnFilenameCheckBox->setChecked(read(keys.relinkOnFilename, false));
    // onViewOptionChanged keeps this dependency after a click, but it does not run for values set
    // in code, so the first state has to be set here.
    relinkOnClipnameCheckBox->setEnabled(relinkToMasterCheckBox->isChecked());
    relinkOnFilenameCheckBox->setEnabled(relinkToMasterCheckBox->isChecked());
    // The box is hidden but still read and written, so its stored value survives a run of the
    // dialog.
    relinkOnFilenameCheckBox->hide();
}

// The counterpart of readOptions: a key added to one has to be added to the other, or the choice
// is not carried over to the next run. Replace has no key, being the opposite of Append. The final
// OK calls this, while onCancel closes without it.
void AafImportDialog::AafImportDialogPrivate::writeOptions()
{
    const AafImport::OptionKeys& keys = AafImport::optionKeys();
    Settings* settings = Settings::instance();
    const QList<QPair<Key, bool>> values{{keys.appendMarkers, append_radioButton->isChecked()},
                                         {keys.appendLogs, logappend_radioButton->isChecked()},
                                         {keys.addMarkersClips, addToClipCheckBox->isChecked()},
                                         {keys.addMarkersSeqs, addToSeqCheckBox->isChecked()},
                                         {keys.showClips, showClipsCheckBox->isChecked()},
                                         {keys.showMarkers, showMarkersCheckBox->isChecked()},
                                         {keys.showMetadata, showMetadataCheckBox->isChecked()},
                                         {keys.showSequences, showSequencesCheckBox->isChecked()},
                                         {keys.showLogEntries, showLogEntriesCheckBox->isChecked()},
                                         {keys.relink, relinkToMasterCheckBox->isChecked()},
                                         {keys.relinkOnClipname, relinkOnClipnameCheckBox->isChecked()},
                                         {keys.relinkOnFilename, relinkOnFilenameCheckBox->isChecked()}};
    for (const auto& value : values)
        settings->setValue(value.first, value.second, Settings::Level::Current, Settings::Mode::Plain);
}

void AafImportDialog::AafImportDialogPrivate::setFile(const QString& path, const Quarn::ProjectData& target)
{
    filePath = path;
    project = target;
    progress_label->setText(filePath);
    // Deleting a null pointer does nothing, so this line suits the first call too, and a repeated
    // call does not leak the earlier updater.
    delete progressUpdater;
    progressUpdater
        = new ProgressUpdater(progressBar, progress_label, filePath, SystemMessageHandler::systemMessages());
    // At 1 the next press of OK starts the import; at 0 it would start a parse.
    step = 1;
    // The delay, in milliseconds, lets the caller reach exec() and the dialog appear before the
    // work begins. With this as the timer's context, the call is dropped if the object is gone by
    // then.
    QTimer::singleShot(500, this, &AafImportDialogPrivate::onOpenFileAndParse);
}

void AafImportDialog::AafImportDialogPrivate::onNewFolderClicked(bool enabled)
{
    folder_lineEdit->setEnabled(enabled);
}

void AafImportDialog::AafImportDialogPrivate::onViewOptionChanged(bool)
{
    // Without data there is nothing to rebuild, and buildModel would replace the progress text
    // with its failure message while the parse is still running.
    if (!aafData)
        return;
    relinkOnClipnameCheckBox->setEnabled(relinkToMasterCheckBox->isChecked());
    relinkOnFilenameCheckBox->setEnabled(relinkToMasterCheckBox->isChecked());
    buildModel();
}

void AafImportDialog::AafImportDialogPrivate::onOpenFileAndParse()
{
    progressBar->show();
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    // A non-null parseThread means that a parse is running. Starting another would assign over the
    // pointer and destroy a running thread.
    if (filePath.isEmpty() || parseThread)
        return;
    // The file travels whole in one request: refuse what would not fit in memory.
    const qint64 sizeBytes = QFileInfo(filePath).size();
    // size() gives 0 for a file that does not exist, so that case passes this check.
    const qint64 maxBytes = AafImport::maxFileBytes();
    if (sizeBytes > maxBytes) {
        parseFailure = tr("the file is %1 bytes, above the limit of %2 bytes").arg(sizeBytes).arg(maxBytes);
        ok_button->setText(tr("Import"));
        // No thread is started on this path, so no finished signal will follow. Called directly
        // and without data, buildModel shows parseFailure and enables Cancel.
        buildModel();
        return;
    }
    parseFailure.clear();
    // The thread gets the limit as well, since the file can grow after the check above.
    parseThread = std::make_unique<AafImportThreadRemote>(filePath, maxBytes);
    // Connected before the start, so that even a thread that ends at once is noticed.
    connect(parseThread.get(), &QThread::finished, this, &AafImportDialogPrivate::onFileParseFinished);
    parseThread->start(QThread::InheritPriority);
}

void AafImportDialog::AafImportDialogPrivate::onFileParseFinished()
{
    ok_button->setText(tr("Import"));
    if (!parseThread)
        return;
    // finished is emitted by the worker just before it ends, and this slot runs later on the
    // dialog's thread as a queued call. The wait makes sure the thread is over before its object
    // is destroyed.
    parseThread->wait();
    std::unique_ptr<AafQuarnData> result = parseThread->takeResult();
    const QString readFailure = parseThread->readFailure();
    // The result and the failure text are taken out before this, as they go with the thread
    // object. The empty pointer also lets onOpenFileAndParse start a new parse.
    parseThread.reset();
    // A read failure takes precedence, because it says more than the missing result it leads to.
    // Otherwise unusableReason judges the result, a null one included, and an empty text means
    // that it can be imported.
    parseFailure = readFailure.isEmpty() ? AafImport::unusableReason(result.get()) : readFailure;
    if (!parseFailure.isEmpty())
        result.reset();
    // Data that failed the check was dropped above, so a non-null aafData stands for a parse that
    // can be imported.
    aafData = std::move(result);
    buildModel();
}

// Runs after a parse and again after each click on a view option. It reads the current state of
// the boxes, so callers only have to make sure that aafData and parseFailure are up to date.
void AafImportDialog::AafImportDialogPrivate::buildModel()
{
    if (!aafData) {
        qCWarning(Browser::lcAafImport) << "No data returned from Aaf Parser:" << parseFailure;
        progress_label->setText(parseFailure.isEmpty()
                                    ? QStringLiteral("No data returned from Aaf Parser")
                                    : QStringLiteral("No data returned from Aaf Parser: %1").arg(parseFailure));
        // With nothing to import, Cancel is the one button left to press.
        ok_button->setEnabled(false);
        cancel_button->setEnabled(true);
        return;
    }
    // The fields and the relinking are worked out anew on each rebuild, so a click on an option
    // repeats these calls to the client.
    customFields = client.getAllCustomMetaDataFields();
    relink = AafImport::relinkClips(*aafData, relinkToMasterCheckBox->isChecked(),
                                    relinkOnClipnameCheckBox->isChecked(), client);
    AafImport::SummaryOptions options;
    options.showLogEntries = showLogEntriesCheckBox->isChecked();
    options.showSequences = showSequencesCheckBox->isChecked();
    options.showClips = showClipsCheckBox->isChecked();
    options.showMarkers = showMarkersCheckBox->isChecked();
    options.showMetadata = showMetadataCheckBox->isChecked();
    options.relink = relinkToMasterCheckBox->isChecked();
    // The callback below holds a pointer to the member client, so it must not be called after this
    // object is gone.
    Metadata::JSONClient* thumbnails = &client;
    AafImport::SummaryItems built
        = AafImport::buildSummary(*aafData, options, relink, customFields, [thumbnails](const Quarn::ClipData& clip) {
              const QString name = clip.assetData().thumbnail();
              // A clip without a thumbnail name gets an empty pixmap and causes no request.
              return name.isEmpty() ? QPixmap() : QPixmap::fromImage(thumbnails->getThumbnail(name));
          });
    ok_button->setEnabled(true);
    // The view does not own its model. It is switched to the new one first, because the assignment
    // to summary below releases the old one, which the view would otherwise still be showing.
    summary_treeView->setModel(built.model.get());
    summary = std::move(built);
    QHeaderView* header = summary_treeView->header();
    header->setStretchLastSection(false);
    // Modes for single sections need the columns to exist, so this follows setModel. The first
    // column takes the spare width and the others fit their contents. built has been moved from,
    // hence the column count comes from summary.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int section = 1; section < summary.model->columnCount(); ++section)
        header->setSectionResizeMode(section, QHeaderView::ResizeToContents);
    cancel_button->setEnabled(true);
    // A newly set model starts collapsed, so this is needed after each rebuild.
    summary_treeView->expandAll();
}

// progress has to lie in the range of 0 to 100 set in onOpenFileAndParse, as QProgressBar ignores
// a value outside it.
void AafImportDialog::AafImportDialogPrivate::onProgressUpdated(int progress, const QString& msg)
{
    progressBar->setValue(progress);
    progress_label->setText(msg);
}

// One button serves all stages, and step says what a press means: 0 parses the file, 1 starts the
// import, and a higher value stores the options and closes. step moves on before the work is
// started, so the next press already has its new meaning.
void AafImportDialog::AafImportDialogPrivate::onOK()
{
    qCDebug(Browser::lcAafImport) << "OK";
    // Both buttons go off at once, so a second press cannot start the same stage twice.
    ok_button->setEnabled(false);
    cancel_button->setEnabled(false);
    switch (step) {
    case 0:
        step = 1;
        QTimer::singleShot(0, this, &AafImportDialogPrivate::onOpenFileAndParse);
        break;
    case 1:
        step = 2;
        // The zero delay returns to the event loop first, so the disabled buttons are drawn before
        // the import begins.
        QTimer::singleShot(0, this, &AafImportDialogPrivate::onImportToQuarn);
        break;
    default:
        writeOptions();
        q->accept();
        break;
    }
}

void AafImportDialog::AafImportDialogPrivate::onCancel()
{
    qCDebug(Browser::lcAafImport) << "Cancel";
    // Frees the parsed data right away rather than with the dialog.
    aafData.reset();
    q->reject();
}

// Ends the import early: clearing the queue keeps the remaining steps from running, and the bar is
// filled to show that nothing more will happen. onOK has already set step to 2, so the button now
// labelled Done stores the options and closes the dialog.
void AafImportDialog::AafImportDialogPrivate::finishImportWithError(const QString& msg)
{
    m_importSteps.clear();
    progress_label->setText(QStringLiteral("Import of %1 failed: %2").arg(filePath, msg));
    progressBar->setValue(100);
    ok_button->setEnabled(true);
    ok_button->setText(tr("Done"));
}

// Searches for one candidate at a time until a name is free. With "Cut" and "Cut.1" taken, it
// makes three searches and returns "Cut.2". Each candidate costs a search, and the calling thread
// waits for it.
QString AafImportDialog::AafImportDialogPrivate::createUniqueSequenceName(int projectId, const QString& projectName,
                                                                          const QString& baseName)
{
    Search::JSONClient search(Assets::CurrentUser::record());
    QString candidate = baseName;
    for (int i = 1;; ++i) {
        Search::Description description;
        description.root.rule = Search::MATCH_ALL;
        description.root.filters << Search::Filter(Search::SEQUENCE_NAME, Search::EQUAL_TO, candidate)
                                 << Search::Filter(Search::PROJECT, Search::EQUAL_TO, projectName);
        const QList<Search::Result> hits = search.search(description);
        // The search matches on the project's name, which several projects may share, so the hits
        // are narrowed down to this project's ID. Hits without a positive sequence ID are not
        // counted.
        const bool taken = std::any_of(hits.cbegin(), hits.cend(), [projectId](const Search::Result& hit) {
            return hit.projectID == projectId && hit.sequenceID > 0;
        });
        if (!taken)
            return candidate;
        // Bounds the loop: i is 1 for the base name and 51 for the name ending in ".50", so at
        // most 51 searches are made.
        if (i > 50) {
            qCWarning(Browser::lcAafImport) << "createUniqueSequenceName: too many searches" << baseName;
            return candidate;
        }
        // The number is added to baseName and not to the last candidate, which gives "Cut.2"
        // rather than "Cut.1.2".
        candidate = QStringLiteral("%1.%2").arg(baseName).arg(i);
    }
}
