/*
 * Lets a user pick a sidecar metadata file, reads it for a list of assets and shows what was read,
 * without writing to the assets. A path, whether typed, chosen or set by the caller, takes one
 * route: its format is detected, the mappings are narrowed to that format, the combo box is
 * refilled and the import runs. Choosing another mapping repeats only the last step. The outcome
 * is a shared result object that the caller takes after the dialog is accepted. The assets must be
 * set before the path, because a run uses the list as it stands then.
 */
#include "browser/metadata/MetaDataImportDialog.h"

#include "assets/custom/CustomUI.h"
#include "browser/BrowserLogging.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "widgets/general/ControlTexts.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QJsonDocument>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace {

// Looks texts up in the form's own context. tr() in the private class would search under that
// class's name, where texts marked for "MetaDataImport" are not listed.
QString formTr(const char* text)
{
    return QCoreApplication::translate("MetaDataImport", text);
}

Key importKey(const char* name)
{
    return Key::join(registerSettingsKey("metadata-import"), registerSettingsKey(name));
}

// The trailing separator lets a file name be typed straight after the folder.
QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QDir::separator();
}

// Runs the import off the main thread so the dialog can show that it is busy; a wait of more than a
// second shows a progress dialog.
QString runImportWithProgress(QWidget* parent, const std::function<QString()>& work)
{
    // The signal is connected before the future is set, so that a very short import cannot finish
    // unheard.
    QFutureWatcher<QString> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(work));
    // A null cancel text gives a dialog without a cancel button, and the range 0 to 0 shows a busy
    // bar instead of a percentage.
    QProgressDialog progress(QCoreApplication::translate("MetaDataImportDialog", "Reading the metadata file..."),
                             QString(), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    progress.setValue(0);
    // Events may already have been handled since the future was set. A finish reported by then has
    // called quit() on a loop that was not running, which does nothing, and exec() would wait for
    // ever. User input is held back during the wait, so the form cannot start a second import
    // meanwhile.
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The result is taken only after the work has finished, so this does not block the main
    // thread.
    return watcher.result();
}

} // namespace

// Holds the form's widgets, the mappings and the last import. It is a child object of the dialog,
// which frees it; the widgets belong to the dialog too, so the plain pointers here own nothing.
class MetaDataImportDialog::MetaDataImportDialogPrivate : public QObject
{
    Q_OBJECT

public:
    explicit MetaDataImportDialogPrivate(MetaDataImportDialog* dialog);

    void buildForm();
    void fillFormatList();
    // The offered mapping at the current index; false when there is none.
    bool chosenMapping(Quarn::MetadataMapping& mapping) const;
    void setImportPath(const QString& path);
    void runImport();

public slots:
    void onImportFormatChanged();
    void onSelectImportPath();
    void onImportPathEdited(const QString& text);

public:
    QLineEdit* importPath = nullptr;
    QPushButton* importPathButton = nullptr;
    QComboBox* comboBox = nullptr;
    QPlainTextEdit* summary = nullptr;
    QCheckBox* replaceExisting = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Filled once by the constructor. setImportPath() filters from this full list, so an offer
    // narrowed for one file can widen again for the next.
    QList<Quarn::MetadataMapping> allMappings;
    // Entry i is row i of the combo box. A change here needs fillFormatList() straight after, or
    // the chosen index would name another mapping.
    QList<Quarn::MetadataMapping> offeredMappings;
    MetaDataImportDialog* dialog;
    QList<AssetEntry> assets;
    // Null until an import has run, and again after a path that leaves no mapping to choose.
    QSharedPointer<AssetIO::MetaDataImport> result;
};

// Puts a built-in mapping in front for Quarn XML and for AAF where none is registered. With
// nothing registered the list is Quarn XML, Avid AAF; with a single AAF mapping registered it is
// Quarn XML, then that mapping.
MetaDataImportDialog::MetaDataImportDialogPrivate::MetaDataImportDialogPrivate(MetaDataImportDialog* owner)
    : QObject(owner)
    , dialog(owner)
{
    buildForm();
    buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Import"));
    const QList<Quarn::MetadataMapping> registered = CustomUI::instance()->mappings();
    auto hasFormat = [&registered](AssetIO::ImportExportFormat format) {
        return std::any_of(registered.cbegin(), registered.cend(),
                           [format](const Quarn::MetadataMapping& m) { return m.baseFormat() == format; });
    };
    if (!hasFormat(AssetIO::ImportExportQuarnXML)) {
        Quarn::MetadataMapping own;
        own.setBaseFormat(AssetIO::ImportExportQuarnXML);
        own.setName(QStringLiteral("Quarn XML"));
        own.setImportUnmappedFields(true);
        allMappings.append(own);
    }
    if (!hasFormat(AssetIO::ImportExportAAF)) {
        Quarn::MetadataMapping aaf;
        aaf.setBaseFormat(AssetIO::ImportExportAAF);
        aaf.setName(QStringLiteral("Avid AAF"));
        allMappings.append(aaf);
    }
    allMappings.append(registered);
    offeredMappings = allMappings;
    fillFormatList();
    const QString folder = Settings::instance()->value(importKey("folder"), QString()).toString();
    importPath->setText(folder.isEmpty() ? desktopFolder() : folder);
    // Connected last, so that setting up the form runs no import. textEdited comes from typing and
    // not from setText(), which keeps setImportPath() from calling itself through
    // onImportPathEdited().
    connect(comboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(onImportFormatChanged()));
    connect(importPathButton, SIGNAL(clicked(bool)), this, SLOT(onSelectImportPath()));
    connect(importPath, SIGNAL(textEdited(QString)), this, SLOT(onImportPathEdited(QString)));
}

void MetaDataImportDialog::MetaDataImportDialogPrivate::buildForm()
{
    dialog->setObjectName(QStringLiteral("MetaDataImport"));
    dialog->resize(418, 465);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(formTr("Import from:"), dialog);
    label->setObjectName(QStringLiteral("importFromLabel"));
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    importPath = new QLineEdit(dialog);
    importPath->setObjectName(QStringLiteral("lineEdit_ImportPath"));
    importPathButton = new QPushButton(formTr("Folder"), dialog);
    importPathButton->setObjectName(QStringLiteral("pushButton_ImportPath"));
    row->addWidget(importPath);
    row->addWidget(importPathButton);
    layout->addLayout(row);
    auto* importAsLabel = new QLabel(formTr("Import as:"), dialog);
    importAsLabel->setObjectName(QStringLiteral("importAsLabel"));
    layout->addWidget(importAsLabel);
    comboBox = new QComboBox(dialog);
    comboBox->setObjectName(QStringLiteral("importAsBox"));
    layout->addWidget(comboBox);
    auto* summaryLabel = new QLabel(formTr("Summary:"), dialog);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    layout->addWidget(summaryLabel);
    summary = new QPlainTextEdit(dialog);
    summary->setObjectName(QStringLiteral("importSummary"));
    summary->setReadOnly(true);
    summary->setLineWrapMode(QPlainTextEdit::NoWrap);
    summary->setMinimumSize(400, 150);
    layout->addWidget(summary);
    auto* optionsLabel = new QLabel(formTr("Options:"), dialog);
    optionsLabel->setObjectName(QStringLiteral("optionsLabel"));
    layout->addWidget(optionsLabel);
    replaceExisting = new QCheckBox(formTr("Replace existing entries with matching timecode"), dialog);
    replaceExisting->setObjectName(QStringLiteral("checkBox_replaceExisting"));
    layout->addWidget(replaceExisting);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("dialogButtons"));
    layout->addWidget(buttonBox);
    label->setBuddy(importPath);
    importAsLabel->setBuddy(comboBox);
    summaryLabel->setBuddy(summary);

    // The form's controls with their tool tips, in the form's context.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {importPath, {nullptr, QT_TRANSLATE_NOOP("MetaDataImport", "The file to import the metadata from")}},
        {importPathButton,
         {nullptr, QT_TRANSLATE_NOOP("MetaDataImport", "Choose the file to import the metadata from")}},
        {comboBox,
         {nullptr,
          QT_TRANSLATE_NOOP("MetaDataImport",
                            "How the file is read: its format and the mapping of its "
                            "columns to fields")}},
        {summary, {nullptr, QT_TRANSLATE_NOOP("MetaDataImport", "What the file holds that will be imported")}},
        {replaceExisting,
         {nullptr,
          QT_TRANSLATE_NOOP("MetaDataImport",
                            "Replace the entries already there whose timecodes match "
                            "imported ones")}},
        {buttonBox->button(QDialogButtonBox::Ok),
         {nullptr, QT_TRANSLATE_NOOP("MetaDataImport", "Import what the summary lists")}},
    };
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "MetaDataImport", texts);

    // accept() is virtual, so the button reaches the dialog's own override, which saves the
    // settings before closing.
    connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Nothing to import until an import has run.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
}

void MetaDataImportDialog::MetaDataImportDialogPrivate::fillFormatList()
{
    // Clearing the box and inserting its first row can both change the current index. Unblocked,
    // each change would run an import on a half-filled list. Afterwards the first row is the
    // chosen one.
    const QSignalBlocker blocker(comboBox);
    comboBox->clear();
    for (int i = 0; i < offeredMappings.size(); ++i)
        comboBox->insertItem(i, QIcon(), offeredMappings.at(i).name(), QVariant());
}

// When this returns false, mapping is left as the caller passed it.
bool MetaDataImportDialog::MetaDataImportDialogPrivate::chosenMapping(Quarn::MetadataMapping& mapping) const
{
    const int index = comboBox->currentIndex();
    if (comboBox->count() == 0 || offeredMappings.isEmpty() || index < 0 || index >= offeredMappings.size())
        return false;
    mapping = offeredMappings.at(index);
    return true;
}

void MetaDataImportDialog::MetaDataImportDialogPrivate::setImportPath(const QString& path)
{
    importPath->setText(path);
    // A detected format keeps only its own mappings, while -1 keeps the full list. A format that
    // no mapping has leaves the list empty, and runImport() then drops the old result.
    const int format = MetaDataImportDialog::detectImportFormat(path);
    offeredMappings.clear();
    for (const Quarn::MetadataMapping& mapping : qAsConst(allMappings)) {
        if (format < 0 || int(mapping.baseFormat()) == format)
            offeredMappings.append(mapping);
    }
    fillFormatList();
    // Refilling the box sends no signal, so the import is started here; it uses the first offered
    // mapping.
    runImport();
}

// Reads the file at the shown path with the chosen mapping and replaces the last result. Changes
// of path and of mapping both end here, which keeps the summary in step with the form.
void MetaDataImportDialog::MetaDataImportDialogPrivate::runImport()
{
    Quarn::MetadataMapping mapping;
    if (!chosenMapping(mapping)) {
        qCWarning(Browser::lcMetadataDialogs) << "MetadataImportDialog: No mapping!";
        summary->setPlainText(QString());
        // An earlier file's result must never be applied for this one.
        result.reset();
        buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
        return;
    }
    qCDebug(Browser::lcMetadataDialogs).noquote()
        << "MetadataImportDialog - mapping:"
        << QJsonDocument::fromVariant(mapping.toJSON(0)).toJson(QJsonDocument::Indented);
    CustomUI* registry = CustomUI::instance();
    // The import gets the registry's fields, hands definitions back through updateFields, and has
    // its reading done behind the progress dialog through runImport.
    AssetIO::MetaDataImportTemplate importTemplate;
    importTemplate.fields = registry->allFields();
    importTemplate.updateFields
        = [registry](const QList<Quarn::CustomMetaDataFieldData>& fields) { registry->updateFields(fields); };
    importTemplate.runImport
        = [this](const std::function<QString()>& work) { return runImportWithProgress(dialog, work); };
    // The asset list goes in as it is now; a later setAssets() has no effect until the next run.
    result = AssetIO::MetaDataImportDefault::create(importPath->text().trimmed(), mapping, assets, importTemplate);
    summary->setPlainText(result->summary());
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}

// The offered mappings stay as they are, since the file has not changed; only the reading is
// repeated.
void MetaDataImportDialog::MetaDataImportDialogPrivate::onImportFormatChanged()
{
    runImport();
}

void MetaDataImportDialog::MetaDataImportDialogPrivate::onSelectImportPath()
{
    QString start = importPath->text().trimmed();
    if (start.isEmpty())
        start = desktopFolder();
    const QString path = QFileDialog::getOpenFileName(nullptr, tr("Import"), start, QStringLiteral("*.*"));
    // An empty path means that the file dialog was cancelled: the old path and result then stay.
    if (!path.isEmpty())
        setImportPath(path);
}

// Runs for each change typed, so detection and import follow the text as it grows. A partial path
// that names nothing gives -1, and the full list of mappings is offered meanwhile.
void MetaDataImportDialog::MetaDataImportDialogPrivate::onImportPathEdited(const QString&)
{
    setImportPath(importPath->text().trimmed());
}

MetaDataImportDialog::MetaDataImportDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(new MetaDataImportDialogPrivate(this))
{
    adjustSize();
    setWindowTitle(tr("Metadata Import"));
}

// d is not deleted here: as a child object it is freed by the QObject base.
MetaDataImportDialog::~MetaDataImportDialog() = default;

void MetaDataImportDialog::setAssets(const QList<AssetEntry>& assets)
{
    d->assets = assets;
}

void MetaDataImportDialog::setImportPath(const QString& path)
{
    d->setImportPath(path);
}

QSharedPointer<AssetIO::MetaDataImport> MetaDataImportDialog::importResult() const
{
    return d->result;
}

int MetaDataImportDialog::detectImportFormat(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return -1;
    // AAF is recognised by its ending, without opening the file. section() returns the whole name
    // when there is no dot, so a file just called "aaf" is kept out by the second test, while
    // "Reel.01.AAF" gives "aaf" and passes.
    if (info.fileName().section(QLatin1Char('.'), -1).toLower() == QLatin1String("aaf")
        && info.fileName().contains('.'))
        return AssetIO::ImportExportAAF;
    // Only regular files are read: a FIFO would block the dialog.
    if (!info.isFile())
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QByteArray head = file.read(1024);
    if (head.isEmpty())
        return -1;
    // Whatever follows a zero byte is ignored. A head that begins with one becomes empty, matches
    // no signature and gives -1.
    const int zero = head.indexOf('\0');
    if (zero >= 0)
        head.truncate(zero);
    // The head is lowered before the search, so signatures must be written in lower case. Their
    // order decides when two occur: a head with both "catdv" and "xmeml" counts as CatDV.
    const QString text = QString::fromUtf8(head).toLower();
    static const QList<QPair<QString, int>> signatures{
        {QStringLiteral("squarebox"), AssetIO::ImportExportCatDVXML},
        {QStringLiteral("catdv"), AssetIO::ImportExportCatDVXML},
        {QStringLiteral("xmeml"), AssetIO::ImportExportFCPXML},
        {QStringLiteral("evs_metadata"), AssetIO::ImportExportEVSXML},
        {QStringLiteral("all_instances"), AssetIO::ImportExportSportsCodeXML},
        {QStringLiteral("<quarn"), AssetIO::ImportExportQuarnXML}};
    for (const auto& signature : signatures) {
        if (text.contains(signature.first))
            return signature.second;
    }
    return -1;
}

void MetaDataImportDialog::accept()
{
    Quarn::MetadataMapping mapping;
    // With no mapping to choose, an empty name is stored.
    const QString name = d->chosenMapping(mapping) ? mapping.name() : QString();
    Settings* settings = Settings::instance();
    settings->setValue(importKey("format"), name);
    // Stores the folder without the file name: /media/in/clip.xml is kept as /media/in, which the
    // next dialog puts into its path field.
    settings->setValue(importKey("folder"), QFileInfo(d->importPath->text().trimmed()).absolutePath());
    QDialog::accept();
}

#include "MetaDataImportDialog.moc"
