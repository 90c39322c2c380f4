/*
 * Lets the user pick a file and a format, reads the file into log entry records and shows in a
 * summary what was found. setImportType() has to come first: it fills the button group with the
 * formats of the chosen kind, restores that kind's settings and connects the controls. From then
 * on a change of path or format runs read() again, which refills readRecords and answers the text
 * of the summary. accept() copies those records to acceptedRecords, where entries() finds them,
 * and stores the settings; cancelling does neither.
 */
#include "browser/logging/view/LoggingImportDialog.h"

#include "assetio/LogEntryImport.h"
#include "assetio/TimedTextImport.h"
#include "assetio/sidecar/MetaDataImport.h"
#include "assets/custom/CustomUI.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/LoggingSettings.h"
#include "core/settings/Settings.h"
#include "records/assetio/ImportExportFormat.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

namespace {

QString logImportDesktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QDir::separator();
}

// Looks the form's own texts up in the context "LoggingImport", whereas tr() uses the class names.
// The context has to match the one in the translation files, or the text appears untranslated.
QString importText(const char* text)
{
    return QCoreApplication::translate("LoggingImport", text);
}

} // namespace

// Holds the controls and the state of the dialog. The dialog is its QObject parent and deletes it,
// which is why nothing deletes it by hand; being a QObject also lets setImportType() disconnect
// its slots by receiver.
class LoggingImportDialog::LoggingImportDialogPrivate : public QObject
{
    Q_OBJECT

public:
    explicit LoggingImportDialogPrivate(LoggingImportDialog* dialog);

    Key settingsGroup() const;
    Key settingsKey(Key key) const { return Key::join(settingsGroup(), key); }
    void checkFormat(int code);
    QString read();
    // The records of the content in the chosen format, into readRecords.
    void readFormat(const QByteArray& content, AssetIO::XmlParseError& parseError, QStringList& warnings);
    void readAndShow() { plainTextEdit->setPlainText(read()); }

public slots:
    void onImportFormatChanged();
    void onSelectImportPath();
    void onImportPathEdited(const QString& text);

public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLineEdit* lineEdit_ImportPath = nullptr;
    QPushButton* pushButton_ImportPath = nullptr;
    QLabel* importAsLabel = nullptr;
    QRadioButton* radioButton_HTML = nullptr;
    QRadioButton* radioButton_XML = nullptr;
    QRadioButton* radioButton_CSV = nullptr;
    QRadioButton* radioButton_Transcript = nullptr;
    QRadioButton* radioButton_avidSubtitle = nullptr;
    QRadioButton* radioButton_avidMarkers = nullptr;
    QRadioButton* radioButton_avidLogExchange = nullptr;
    QLabel* summaryLabel = nullptr;
    QPlainTextEdit* plainTextEdit = nullptr;
    QLabel* optionsLabel = nullptr;
    QCheckBox* checkBox_replaceExisting = nullptr;
    QCheckBox* checkBox_absolute = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    LoggingImportDialog* q;
    // The ids of its buttons are the AssetIO format codes, so checkedId() is both the format to
    // read and the value stored in the settings. Once setImportType() has run, it holds the
    // formats of the current kind only.
    QButtonGroup* group;
    Kind importType = LogEntries;
    // The result of the latest read(), which empties it first, so it changes with the path or
    // format tried.
    QList<Quarn::LogEntryData> readRecords;
    // Filled by accept() alone, so it is empty as long as the dialog has not been accepted.
    QList<Quarn::LogEntryData> acceptedRecords;
};

LoggingImportDialog::LoggingImportDialogPrivate::LoggingImportDialogPrivate(LoggingImportDialog* dialog)
    : QObject(dialog)
    , q(dialog)
    , group(new QButtonGroup(dialog))
{
    q->setObjectName(QStringLiteral("LoggingImport"));
    q->setWindowTitle(importText("Dialog"));
    q->resize(418, 419);
    verticalLayout = new QVBoxLayout(q);
    verticalLayout->setObjectName(QStringLiteral("dialogLayout"));
    // These helpers add each control to the layout as they make it, so the order of the calls
    // below is the order on the screen.
    const auto addLabel = [&](const char* name, const char* text) {
        auto* made = new QLabel(importText(text), q);
        made->setObjectName(QLatin1String(name));
        verticalLayout->addWidget(made);
        return made;
    };
    const auto addRadio = [&](const char* name, const char* text) {
        auto* made = new QRadioButton(importText(text), q);
        made->setObjectName(QLatin1String(name));
        verticalLayout->addWidget(made);
        return made;
    };
    label = addLabel("label", "Import from:");
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("importPathLayout"));
    lineEdit_ImportPath = new QLineEdit(q);
    lineEdit_ImportPath->setObjectName(QStringLiteral("lineEdit_ImportPath"));
    pushButton_ImportPath = new QPushButton(importText("Folder"), q);
    pushButton_ImportPath->setObjectName(QStringLiteral("pushButton_ImportPath"));
    horizontalLayout->addWidget(lineEdit_ImportPath);
    horizontalLayout->addWidget(pushButton_ImportPath);
    verticalLayout->addLayout(horizontalLayout);
    importAsLabel = addLabel("importAsLabel", "Import as:");
    radioButton_HTML = addRadio("radioButton_HTML", "HTML");
    radioButton_XML = addRadio("radioButton_XML", "XML");
    radioButton_CSV = addRadio("radioButton_CSV", "CSV");
    radioButton_Transcript = addRadio("radioButton_Transcript", "Transcript");
    radioButton_avidSubtitle = addRadio("radioButton_avidSubtitle", "Avid Subtitle ");
    radioButton_avidMarkers = addRadio("radioButton_avidMarkers", "Avid Markers ");
    radioButton_avidLogExchange = addRadio("radioButton_avidLogExchange", "Avid Log Exchange (ALE)");
    summaryLabel = addLabel("summaryLabel", "Summary:");
    plainTextEdit = new QPlainTextEdit(q);
    plainTextEdit->setObjectName(QStringLiteral("importSummary"));
    plainTextEdit->setReadOnly(true);
    plainTextEdit->setMinimumSize(400, 150);
    verticalLayout->addWidget(plainTextEdit);
    optionsLabel = addLabel("optionsLabel", "Options:");
    checkBox_replaceExisting = new QCheckBox(importText("Replace existing entries with matching timecode"), q);
    checkBox_replaceExisting->setObjectName(QStringLiteral("checkBox_replaceExisting"));
    verticalLayout->addWidget(checkBox_replaceExisting);
    checkBox_absolute = new QCheckBox(importText("Treat timecodes as absolute values"), q);
    checkBox_absolute->setObjectName(QStringLiteral("checkBox_absolute"));
    checkBox_absolute->setToolTip(importText(
        "Uncheck this option if the timecodes in the file being imported are relative to the start of the clip"));
    verticalLayout->addWidget(checkBox_absolute);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, q);
    buttonBox->setObjectName(QStringLiteral("dialogButtons"));
    verticalLayout->addWidget(buttonBox);
    label->setBuddy(lineEdit_ImportPath);
    summaryLabel->setBuddy(plainTextEdit);

    // The form's controls with their tool tips; the absolute box's is its own.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {lineEdit_ImportPath, {nullptr, QT_TRANSLATE_NOOP("LoggingImportDialog", "The file to import from")}},
        {pushButton_ImportPath, {nullptr, QT_TRANSLATE_NOOP("LoggingImportDialog", "Choose the file to import from")}},
        {radioButton_HTML, {nullptr, QT_TRANSLATE_NOOP("LoggingImportDialog", "Read the file as an HTML page")}},
        {radioButton_XML, {nullptr, QT_TRANSLATE_NOOP("LoggingImportDialog", "Read the file as XML")}},
        {radioButton_CSV,
         {nullptr,
          QT_TRANSLATE_NOOP("LoggingImportDialog",
                            "Read the file as comma-separated values, a heading "
                            "line first")}},
        {radioButton_Transcript,
         {nullptr,
          QT_TRANSLATE_NOOP("LoggingImportDialog",
                            "Read the file as a transcript: timecodes, each followed "
                            "by its text")}},
        {radioButton_avidSubtitle,
         {nullptr, QT_TRANSLATE_NOOP("LoggingImportDialog", "Read the file as subtitles exported by Avid")}},
        {radioButton_avidMarkers,
         {nullptr, QT_TRANSLATE_NOOP("LoggingImportDialog", "Read the file as markers exported by Avid")}},
        {radioButton_avidLogExchange,
         {nullptr, QT_TRANSLATE_NOOP("LoggingImportDialog", "Read the file as an Avid Log Exchange file")}},
        {plainTextEdit,
         {nullptr, QT_TRANSLATE_NOOP("LoggingImportDialog", "What the file holds that will be imported")}},
        {checkBox_replaceExisting,
         {nullptr,
          QT_TRANSLATE_NOOP("LoggingImportDialog",
                            "Replace the entries already there whose timecodes "
                            "match imported ones")}},
        {buttonBox->button(QDialogButtonBox::Ok),
         {nullptr, QT_TRANSLATE_NOOP("LoggingImportDialog", "Import what the summary lists")}},
    };
    // The table is built after the button box because it asks that for its Ok button.
    // QT_TRANSLATE_NOOP only marks the texts; the lookup needs the same context, passed here by
    // name.
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "LoggingImportDialog", texts);

    connect(buttonBox, &QDialogButtonBox::accepted, q, &LoggingImportDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, q, &LoggingImportDialog::reject);
    group->setExclusive(true);
}

Key LoggingImportDialog::LoggingImportDialogPrivate::settingsGroup() const
{
    // Each kind has a settings group of its own, so the last format, path and options of a marker
    // import do not replace those of a log entry import.
    if (importType == LogEntries)
        return Key::join(Logging::SettingsKeys::logImport(), registerSettingsKey("logentries"));
    if (importType == Markers)
        return Key::join(Logging::SettingsKeys::logImport(), registerSettingsKey("markers"));
    return Logging::SettingsKeys::logImport();
}

// button() answers null for a code that is not in the group, so asking for a format the current
// kind does not offer leaves the choice as it was. For example, an "ale" file chosen while
// importing markers keeps the format checked before.
void LoggingImportDialog::LoggingImportDialogPrivate::checkFormat(int code)
{
    if (QAbstractButton* button = group->button(code))
        button->setChecked(true);
}

void LoggingImportDialog::LoggingImportDialogPrivate::readFormat(const QByteArray& content,
                                                                 AssetIO::XmlParseError& parseError,
                                                                 QStringList& warnings)
{
    // checkedId() is -1 when no button is checked; that ends in the default case, and readRecords
    // stays empty as read() left it. Only the XML reader reports a parse error, and only the CSV
    // reader gives warnings.
    switch (group->checkedId()) {
    case AssetIO::ImportExportXML:
        if (importType == LogEntries)
            readRecords = AssetIO::logEntriesFromXMLData(content, &parseError);
        break;
    case AssetIO::ImportExportCSV:
        if (importType == LogEntries)
            readRecords = AssetIO::logEntriesFromCSVData(content, &warnings);
        break;
    case AssetIO::ImportExportTranscript:
        readRecords = AssetIO::logEntriesFromTranscript(content);
        break;
    case AssetIO::ImportExportAvidSubtitle:
        readRecords = AssetIO::logEntriesFromAvidSubtitles(content);
        break;
    case AssetIO::ImportExportAvidLogExchange:
        readRecords = AssetIO::logEntriesFromAvidLogExchange(content);
        break;
    case AssetIO::ImportExportAvidMarkers:
        readRecords = AssetIO::markerListFromAvidMarkers(content);
        break;
    default:
        break;
    }
}

// Each way out before the readers run answers a message in place of the summary and leaves
// readRecords empty, so that nothing of a file tried earlier can be accepted. The checks go from
// the path alone to the file's content, the cheap ones first.
QString LoggingImportDialog::LoggingImportDialogPrivate::read()
{
    readRecords.clear();
    const QString path = lineEdit_ImportPath->text().trimmed();
    if (path.isEmpty())
        return tr("No import file specified.");
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return tr("The file %1 does not exist.").arg(path);
    // The suffix is compared in lower case, so "Notes.DOCX" is turned down as well. This goes by
    // the name alone, before the file is opened.
    const QString suffix = info.suffix().toLower();
    if (QStringList{"doc", "docx", "pdf", "rtf", "odf"}.contains(suffix))
        return tr("The file %1 looks like a document.\n\nTry putting the document contents into a txt file and "
                  "re-importing.")
            .arg(path);
    if (QStringList{"xls", "xlsx", "ods"}.contains(suffix))
        return tr("The file %1 looks like a spreadsheet.\n\nTry exporting the contents into a csv file and "
                  "re-importing.")
            .arg(path);
    if (info.size() > AssetIO::maximumSidecarBytes)
        return tr("The file %1 is too large to import: %2 bytes, at most %3 are read.")
            .arg(path)
            .arg(info.size())
            .arg(AssetIO::maximumSidecarBytes);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tr("The file %1 could not be opened.").arg(path);
    if (file.size() == 0)
        return tr("The file %1 was empty.").arg(path);
    // Read no more than the limit, also when the file grew since it was looked at.
    const QByteArray content = file.read(AssetIO::maximumSidecarBytes + 1);
    // The one byte more tells a file of exactly the limit, which is accepted, from a longer one.
    // If the limit were 1000, a file of 1000 bytes would give 1000 and pass, while one of 5000
    // would give 1001 and be refused.
    if (content.size() > AssetIO::maximumSidecarBytes)
        return tr("The file %1 is too large to import: more than %2 bytes.")
            .arg(path)
            .arg(AssetIO::maximumSidecarBytes);
    // The size was not 0 above, yet QFile::read() also answers an empty array when reading fails
    // or the file was cut short since.
    if (content.isEmpty())
        return tr("The file %1 was empty.").arg(path);

    AssetIO::XmlParseError parseError;
    QStringList warnings;
    // A reader that runs out of memory on a hostile file fails this reading, not the program.
    try {
        readFormat(content, parseError, warnings);
    } catch (const std::exception& error) {
        qCWarning(Browser::lcLogging) << "LoggingImportDialog::read:" << path << error.what();
        readRecords.clear();
        return tr("The file %1 could not be read.").arg(path);
    }
    // A file the reader could not parse says why, rather than that it held nothing.
    if (!parseError.isNull())
        return tr("The file %1 could not be read: %2 (line %3, column %4).")
            .arg(path, parseError.message)
            .arg(parseError.line)
            .arg(parseError.column);

    // The readers key custom values by the field's name, while the record is to hold them under
    // the field's dbKey(). With a field named "Camera" whose dbKey() is "custom3", the value under
    // "Camera" moves to "custom3". A value whose name matches no field is not carried over and
    // adds a warning for each record that has it; the names are compared exactly, upper and lower
    // case included.
    if (!readRecords.isEmpty()) {
        const QList<Quarn::CustomMetaDataFieldData> fields = CustomUI::instance()->currentConfiguration().fields(1);
        for (Quarn::LogEntryData& record : readRecords) {
            QVariantMap mapped;
            const QVariantMap values = record.custom();
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                qCDebug(Browser::lcLogging) << "checking mapping for:" << it.key();
                bool matched = false;
                for (const Quarn::CustomMetaDataFieldData& field : fields) {
                    if (field.name() == it.key()) {
                        mapped.insert(field.dbKey(), it.value());
                        matched = true;
                    }
                }
                if (!matched)
                    warnings.append(tr("No import mapping for field '%1' to Quarn custom log entry meta data field.")
                                        .arg(it.key()));
            }
            record.setCustom(mapped);
        }
    }
    QString countLine;
    if (importType == LogEntries)
        countLine = tr("Read %n log entries", "%n is the number of log entries (0 or more)", readRecords.size());
    else if (importType == Markers)
        countLine = tr("Read %n marker(s)", "%n is the number of markers (0 or more)", readRecords.size());
    QString text = tr("Summary of results for ") + path + QStringLiteral("\n\n") + countLine + QStringLiteral("\n\n");
    if (!warnings.isEmpty()) {
        text += QStringLiteral("\n") + tr("Import warnings:\n");
        for (const QString& warning : qAsConst(warnings))
            text += warning + QStringLiteral("\n");
    }
    return text;
}

void LoggingImportDialog::LoggingImportDialogPrivate::onImportFormatChanged()
{
    // buttonClicked comes from the user's clicks, not from setChecked(), so checkFormat() does not
    // lead here and cause a second reading. A click on the format already checked reads the file
    // again.
    readAndShow();
}

void LoggingImportDialog::LoggingImportDialogPrivate::onSelectImportPath()
{
    QString start = lineEdit_ImportPath->text().trimmed();
    if (start.isEmpty())
        start = logImportDesktopFolder();
    const QString chosen = QFileDialog::getOpenFileName(q, tr("Import"), start, QStringLiteral("*.*"));
    // The path is empty when the chooser was cancelled: field and summary then stay as they are.
    if (!chosen.isEmpty())
        q->setImportPath(chosen);
}

// Runs on each change typed, so the file is looked up and read again with every keystroke, and a
// half-typed path may show for a moment that the file does not exist.
void LoggingImportDialog::LoggingImportDialogPrivate::onImportPathEdited(const QString& text)
{
    q->setImportPath(text.trimmed());
}

LoggingImportDialog::LoggingImportDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(new LoggingImportDialogPrivate(this))
{
    // The HTML button joins no group, as readFormat() has no case for that format, and is kept out
    // of sight.
    d->radioButton_HTML->hide();
    d->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Import"));
    adjustSize();
}

LoggingImportDialog::~LoggingImportDialog() = default;

std::optional<LoggingImportDialog::Accepted> LoggingImportDialog::ask(Kind kind, const QString& filePath)
{
    qCDebug(Browser::lcLogging) << "Import";
    LoggingImportDialog dialog;
    // The kind goes before the path: setImportType() fills the group that setImportPath() chooses
    // from, and it also sets the remembered path, which would otherwise replace the one given.
    dialog.setImportType(kind);
    if (!filePath.isEmpty())
        dialog.setImportPath(filePath);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The records are taken out by value, since the dialog ends with this function.
    return Accepted{dialog.entries(), dialog.options()};
}

void LoggingImportDialog::setImportType(Kind kind)
{
    // One title for both kinds, as the house has always had it.
    setWindowTitle(tr("Markers Import"));
    // Has to be set before any settingsKey() below, which builds the key from it.
    d->importType = kind;
    // Emptied first, so that a second call with another kind leaves no format of the former kind
    // to be checked.
    for (QAbstractButton* button : d->group->buttons())
        d->group->removeButton(button);
    d->group->addButton(d->radioButton_XML, AssetIO::ImportExportXML);
    d->group->addButton(d->radioButton_CSV, AssetIO::ImportExportCSV);
    if (kind == LogEntries) {
        d->group->addButton(d->radioButton_Transcript, AssetIO::ImportExportTranscript);
        d->group->addButton(d->radioButton_avidSubtitle, AssetIO::ImportExportAvidSubtitle);
        d->group->addButton(d->radioButton_avidLogExchange, AssetIO::ImportExportAvidLogExchange);
    } else if (kind == Markers) {
        d->group->addButton(d->radioButton_avidMarkers, AssetIO::ImportExportAvidMarkers);
    }
    for (QRadioButton* button :
         {d->radioButton_Transcript, d->radioButton_avidSubtitle, d->radioButton_avidLogExchange}) {
        button->setVisible(kind == LogEntries);
        button->setEnabled(kind == LogEntries);
    }
    d->radioButton_avidMarkers->setVisible(kind == Markers);
    d->radioButton_avidMarkers->setEnabled(kind == Markers);
    d->group->setExclusive(true);

    Settings* settings = Settings::instance();
    // The stored format may be one this kind has no button for; XML is offered for both and serves
    // instead. The result is only a starting point: setImportPath() below may change it by the
    // suffix, so a stored CSV format with a stored path ending in ".xml" ends up as XML.
    const int format = settings->value(d->settingsKey(Logging::SettingsKeys::format()), 2).toInt();
    if (!d->group->button(format)) {
        qCWarning(Browser::lcLogging) << "ImportFormat" << format
                                      << "not available.  Falling back to default:" << int(AssetIO::ImportExportXML);
        d->checkFormat(AssetIO::ImportExportXML);
    } else {
        d->checkFormat(format);
    }
    d->checkBox_replaceExisting->setChecked(
        settings->value(d->settingsKey(Logging::SettingsKeys::replaceExisting()), false).toBool());
    d->checkBox_absolute->setChecked(settings->value(d->settingsKey(Logging::SettingsKeys::absolute()), true).toBool());
    // Although the key is called folder, accept() stores the full text of the path field there,
    // file name included. With nothing stored, the desktop folder is only shown and nothing is
    // read.
    const QString path = settings->value(d->settingsKey(Logging::SettingsKeys::folder())).toString();
    if (!path.isEmpty())
        setImportPath(path);
    else
        d->lineEdit_ImportPath->setText(logImportDesktopFolder());

    // A second call would otherwise connect the same slots again, and one click would then read
    // the file twice.
    d->group->disconnect(d);
    d->pushButton_ImportPath->disconnect(d);
    d->lineEdit_ImportPath->disconnect(d);
    connect(d->group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), d,
            &LoggingImportDialogPrivate::onImportFormatChanged);
    connect(d->pushButton_ImportPath, &QPushButton::clicked, d, &LoggingImportDialogPrivate::onSelectImportPath);
    connect(d->lineEdit_ImportPath, &QLineEdit::textEdited, d, &LoggingImportDialogPrivate::onImportPathEdited);
}

// Takes the format from the suffix, then reads the file once. A suffix not listed here keeps the
// format chosen before, and so does one whose format the current kind lacks.
void LoggingImportDialog::setImportPath(const QString& path)
{
    // setText() moves the cursor to the end. Leaving equal text alone lets the user type in the
    // middle of a path, since each keystroke comes through here.
    if (d->lineEdit_ImportPath->text() != path)
        d->lineEdit_ImportPath->setText(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) {
        d->checkFormat(AssetIO::ImportExportCSV);
    } else if (suffix == QLatin1String("xml")) {
        d->checkFormat(AssetIO::ImportExportXML);
    } else if (suffix == QLatin1String("ale")) {
        d->checkFormat(AssetIO::ImportExportAvidLogExchange);
    } else if (suffix == QLatin1String("txt") && d->radioButton_Transcript->isEnabled()) {
        // Transcripts and Avid subtitles can both come as "txt". Transcript is checked first and
        // stays if the file cannot be opened; the words "begin subtitles", in upper or lower case,
        // within the first 1024 bytes change it to subtitles, so a heading "<Begin Subtitles>" is
        // enough. The transcript button is enabled for log entries only, so markers skip this.
        d->checkFormat(AssetIO::ImportExportTranscript);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray head = file.read(1024);
            if (!head.isEmpty() && QString::fromUtf8(head).toLower().contains(QLatin1String("begin subtitles")))
                d->checkFormat(AssetIO::ImportExportAvidSubtitle);
        }
    }
    // Comes last, because read() goes by the checked format.
    d->readAndShow();
}

LogImportOptions LoggingImportDialog::options() const
{
    LogImportOptions options;
    options.replaceExisting = d->checkBox_replaceExisting->isChecked();
    options.absoluteTimes = d->checkBox_absolute->isChecked();
    return options;
}

QList<Quarn::LogEntryData> LoggingImportDialog::entries() const
{
    return d->acceptedRecords;
}

// What the summary stands for at the moment, accepted or not.
QList<Quarn::LogEntryData> LoggingImportDialog::readEntries() const
{
    return d->readRecords;
}

QPlainTextEdit* LoggingImportDialog::summary() const
{
    return d->plainTextEdit;
}

void LoggingImportDialog::accept()
{
    // Takes the records of the latest read; the file is not opened again, so what is imported is
    // what the summary reported, even if the file has changed since.
    d->acceptedRecords = d->readRecords;
    Settings* settings = Settings::instance();
    settings->setValue(d->settingsKey(Logging::SettingsKeys::format()), d->group->checkedId());
    settings->setValue(d->settingsKey(Logging::SettingsKeys::folder()), d->lineEdit_ImportPath->text().trimmed());
    settings->setValue(d->settingsKey(Logging::SettingsKeys::replaceExisting()),
                       d->checkBox_replaceExisting->isChecked());
    settings->setValue(d->settingsKey(Logging::SettingsKeys::absolute()), d->checkBox_absolute->isChecked());
    QDialog::accept();
}

#include "LoggingImportDialog.moc"
