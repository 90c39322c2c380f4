/*
 * Builds an export dialog and turns the state of its controls into the bytes of a file. The
 * setters store the lists and pick one of two modes; refresh() then settles a base name, loads the
 * choices stored for that mode and fills the preview. exportData() is the one source of output for
 * both updatePreview() and accept(), so preview and file come from the same lists and options. The
 * checked radio button is the only record of the format: suffix, visible boxes, options and output
 * ask selectedFormat(). Check boxes are stored at a click, format and path only after a successful
 * write.
 */
#include "browser/metadata/MetaDataExportDialog.h"

#include "assetio/AssetCsv.h"
#include "assetio/AssetXml.h"
#include "assetio/LogEntryExport.h"
#include "assets/custom/CustomUI.h"
#include "browser/BrowserLogging.h"
#include "core/files/DefaultFolders.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "records/assetio/ImportExportFormat.h"
#include "records/clip/ClipData.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace {

// One row for each format button. buildForm() creates the radio buttons in this order, so index i
// in formatRadios and index i in formatButtons stand for the same format; selectedFormat() and
// rebuildOptions() rely on that. A radio button appended to formatRadios from elsewhere would
// break the pairing.
struct FormatButton
{
    AssetIO::ImportExportFormat format;
    const char* objectName;
    // Still untranslated: QT_TRANSLATE_NOOP only marks the literal, and buildForm() looks it up in
    // the "LoggingExport" context when a dialog is made.
    const char* text;
    const char* toolTip;
};

// In the order the form shows them and the selected format is looked for.
const FormatButton formatButtons[] = {
    {AssetIO::ImportExportHTML, "radioButton_HTML", QT_TRANSLATE_NOOP("LoggingExport", "HTML"),
     QT_TRANSLATE_NOOP("LoggingExport", "Write an HTML page with a table, for a web browser")},
    {AssetIO::ImportExportXML, "radioButton_XML", QT_TRANSLATE_NOOP("LoggingExport", "XML"),
     QT_TRANSLATE_NOOP("LoggingExport", "Write XML, which this program imports again")},
    {AssetIO::ImportExportCSV, "radioButton_CSV", QT_TRANSLATE_NOOP("LoggingExport", "CSV"),
     QT_TRANSLATE_NOOP("LoggingExport", "Write comma-separated values, for a spreadsheet")},
    {AssetIO::ImportExportTranscript, "radioButton_Transcript", QT_TRANSLATE_NOOP("LoggingExport", "Transcript"),
     QT_TRANSLATE_NOOP("LoggingExport", "Write a transcript: each timecode followed by its text")},
    {AssetIO::ImportExportAvidSubtitle, "radioButton_avidSubtitle", QT_TRANSLATE_NOOP("LoggingExport", "Avid Subtitle"),
     QT_TRANSLATE_NOOP("LoggingExport", "Write subtitles that Avid imports")},
    {AssetIO::ImportExportAvidMarkers, "radioButton_avidMarkers", QT_TRANSLATE_NOOP("LoggingExport", "Avid Markers"),
     QT_TRANSLATE_NOOP("LoggingExport", "Write markers that Avid imports")},
};

// A name proposed from a clip or file must not leave the chosen folder or hide the file.
QString safeExportBaseName(const QString& name)
{
    // The separators go first, then the leading dots: "../take.1" becomes ".._take.1" and then
    // "___take.1". The loop ends at the first character that is not a dot, so dots inside the name
    // stay. The length never changes, and an empty name stays empty.
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    for (int i = 0; i < safe.size() && safe.at(i) == QLatin1Char('.'); ++i)
        safe[i] = QLatin1Char('_');
    return safe;
}

} // namespace

// Holds the controls, the lists and the choices of one dialog. Being a QObject, it can be the
// receiver of connections, which end when it is destroyed. The controls have the dialog as their
// parent, not this object.
class MetaDataExportDialog::MetaDataExportDialogPrivate : public QObject
{
public:
    // Decides which formats are offered, which settings group is used and which lists exportData()
    // reads. The setter called last decides the mode.
    enum class Mode { LogEntries = 0, Assets = 2 };

    explicit MetaDataExportDialogPrivate(MetaDataExportDialog* dialog);

    void buildForm();
    QList<AssetIO::ImportExportFormat> offeredFormats() const;
    AssetIO::ImportExportFormat selectedFormat() const;
    QString selectedSuffix() const { return AssetIO::formatSuffix(selectedFormat()); }
    Key key(const char* name) const;
    QString defaultPath() const;
    void setBaseName(const QString& name);
    void rebuildOptions();
    void applyVisibility();
    AssetIO::ExportOptions exportOptions() const;
    QByteArray exportData() const;
    void updatePreview();
    void showError(const QString& text);

    void onExportFormatChanged();
    void onExportOptionsChanged();
    void onSelectExportPath();

    QVBoxLayout* verticalLayout = nullptr;
    QLabel* exportAsLabel = nullptr;
    QList<QRadioButton*> formatRadios;
    QLabel* previewLabel = nullptr;
    QPlainTextEdit* preview = nullptr;
    QGridLayout* gridLayout = nullptr;
    QCheckBox* customMetadata = nullptr;
    QCheckBox* markers = nullptr;
    QCheckBox* logEntriesBox = nullptr;
    QCheckBox* csvComments = nullptr;
    QCheckBox* csvFrameRates = nullptr;
    QCheckBox* csvBom = nullptr;
    QLabel* exportToLabel = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLineEdit* exportPath = nullptr;
    QPushButton* folderButton = nullptr;
    QLabel* errorLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    MetaDataExportDialog* q;
    // Holds just the buttons offered in the current mode; rebuildOptions() empties and refills it.
    QButtonGroup* formatGroup = nullptr;
    Mode mode = Mode::LogEntries;
    // The lists of the mode not in use are kept, not cleared. exportData() looks at the mode first
    // and so ignores them.
    QList<Quarn::LogEntryData> logEntries;
    QList<AssetIO::ClipBundle> clips;
    QList<Quarn::ImageEssenceData> images;
    QList<Quarn::FileLocationData> files;
    // The file name without folder and suffix, already passed through safeExportBaseName(). It is
    // empty until setFileName() or refresh() gives it a value.
    QString baseName;
    // Set once rebuildOptions() has made its connections, so that another refresh() does not
    // connect the same slots again and run them twice for one click.
    bool connected = false;
};

MetaDataExportDialog::MetaDataExportDialogPrivate::MetaDataExportDialogPrivate(MetaDataExportDialog* dialog)
    : QObject(dialog)
    , q(dialog)
{}

// Creates the controls from top to bottom and connects the button box. It checks no format and
// reads no settings; rebuildOptions() does that once the mode is known.
void MetaDataExportDialog::MetaDataExportDialogPrivate::buildForm()
{
    if (q->objectName().isEmpty())
        q->setObjectName(QStringLiteral("LoggingExport"));
    q->resize(418, 483);
    q->setWindowTitle(QCoreApplication::translate("LoggingExport", "Dialog"));
    verticalLayout = new QVBoxLayout(q);
    verticalLayout->setObjectName(QStringLiteral("dialogLayout"));
    exportAsLabel = new QLabel(QCoreApplication::translate("LoggingExport", "Export as:"), q);
    exportAsLabel->setObjectName(QStringLiteral("exportAsLabel"));
    verticalLayout->addWidget(exportAsLabel);
    // Each table row gets a button here, whatever the mode, because the setters have not run yet.
    // rebuildOptions() later hides those the mode does not offer.
    for (const FormatButton& button : formatButtons) {
        auto* radio = new QRadioButton(QCoreApplication::translate("LoggingExport", button.text), q);
        radio->setObjectName(QLatin1String(button.objectName));
        radio->setToolTip(QCoreApplication::translate("LoggingExport", button.toolTip));
        verticalLayout->addWidget(radio);
        formatRadios.append(radio);
    }
    previewLabel = new QLabel(QCoreApplication::translate("LoggingExport", "Preview:"), q);
    previewLabel->setObjectName(QStringLiteral("previewLabel"));
    verticalLayout->addWidget(previewLabel);
    preview = new QPlainTextEdit(q);
    preview->setObjectName(QStringLiteral("exportPreview"));
    preview->setMinimumSize(400, 150);
    preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview->setReadOnly(true);
    verticalLayout->addWidget(preview);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("fieldsLayout"));
    // Makes a check box at the given grid cell. The text reaches translate() through a variable,
    // where the translation tools cannot find it, so the calls wrap their literals in
    // QT_TRANSLATE_NOOP.
    const auto box = [this](const char* objectName, const char* text, int row, int column) {
        auto* check = new QCheckBox(QCoreApplication::translate("LoggingExport", text), q);
        check->setObjectName(QLatin1String(objectName));
        gridLayout->addWidget(check, row, column);
        return check;
    };
    customMetadata
        = box("checkBox_custommetadata", QT_TRANSLATE_NOOP("LoggingExport", "Include custom metadata"), 0, 0);
    markers = box("checkBox_markers", QT_TRANSLATE_NOOP("LoggingExport", "Include markers"), 0, 1);
    logEntriesBox = box("checkBox_logentries", QT_TRANSLATE_NOOP("LoggingExport", "Include log entries"), 1, 0);
    csvComments = box("checkBox_csv_comments", QT_TRANSLATE_NOOP("LoggingExport", "Include CSV comments"), 1, 1);
    csvFrameRates
        = box("checkBox_csv_framerates", QT_TRANSLATE_NOOP("LoggingExport", "Include Frame Rate in Timecodes"), 2, 0);
    csvBom = box("checkBox_csv_bom", QT_TRANSLATE_NOOP("LoggingExport", "Include CSV BOM"), 2, 1);
    verticalLayout->addLayout(gridLayout);
    exportToLabel = new QLabel(QCoreApplication::translate("LoggingExport", "Export to:"), q);
    exportToLabel->setObjectName(QStringLiteral("exportToLabel"));
    verticalLayout->addWidget(exportToLabel);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("exportPathLayout"));
    exportPath = new QLineEdit(q);
    exportPath->setObjectName(QStringLiteral("lineEdit_ExportPath"));
    horizontalLayout->addWidget(exportPath);
    folderButton = new QPushButton(QCoreApplication::translate("LoggingExport", "Folder"), q);
    folderButton->setObjectName(QStringLiteral("pushButton_ExportPath"));
    horizontalLayout->addWidget(folderButton);
    verticalLayout->addLayout(horizontalLayout);
    // Why the last export could not be written; hidden until one fails.
    errorLabel = new QLabel(q);
    errorLabel->setObjectName(QStringLiteral("label_ExportError"));
    errorLabel->setWordWrap(true);
    errorLabel->setStyleSheet(QStringLiteral("color: #c0392b;"));
    errorLabel->hide();
    verticalLayout->addWidget(errorLabel);
    buttonBox = new QDialogButtonBox(Qt::Horizontal, q);
    buttonBox->setObjectName(QStringLiteral("dialogButtons"));
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    // Only the caption changes. The button keeps its accept role, so pressing it still makes the
    // button box emit accepted().
    buttonBox->button(QDialogButtonBox::Ok)
        ->setText(QCoreApplication::translate("MetaDataExportDialog::MetaDataExportDialogPrivate", "Export"));
    verticalLayout->addWidget(buttonBox);
    previewLabel->setBuddy(preview);
    exportToLabel->setBuddy(exportPath);

    // The form's controls with their tool tips, in the form's context.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {preview, {nullptr, QT_TRANSLATE_NOOP("LoggingExport", "The start of what the export writes")}},
        {customMetadata, {nullptr, QT_TRANSLATE_NOOP("LoggingExport", "Write the custom fields too")}},
        {markers, {nullptr, QT_TRANSLATE_NOOP("LoggingExport", "Write the markers of the clips too")}},
        {logEntriesBox, {nullptr, QT_TRANSLATE_NOOP("LoggingExport", "Write the log entries of the clips too")}},
        {csvComments,
         {nullptr, QT_TRANSLATE_NOOP("LoggingExport", "Begin the CSV file with comment lines that say what it holds")}},
        {csvFrameRates,
         {nullptr, QT_TRANSLATE_NOOP("LoggingExport", "Write each timecode with its frame rate, as 10:00:00:00:25/1")}},
        {csvBom,
         {nullptr,
          QT_TRANSLATE_NOOP("LoggingExport",
                            "Begin the file with a byte order mark, so that spreadsheets "
                            "read it as UTF-8")}},
        {exportPath, {nullptr, QT_TRANSLATE_NOOP("LoggingExport", "The file the export is written to")}},
        {folderButton, {nullptr, QT_TRANSLATE_NOOP("LoggingExport", "Choose the file the export is written to")}},
        {buttonBox->button(QDialogButtonBox::Ok),
         {nullptr, QT_TRANSLATE_NOOP("LoggingExport", "Write the export to the file")}},
    };
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "LoggingExport", texts);

    // The button box does not close the dialog by itself. Closing is left to accept(), which can
    // therefore return early and keep the dialog open after a failed write.
    connect(buttonBox, &QDialogButtonBox::accepted, q, &MetaDataExportDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, q, &MetaDataExportDialog::reject);
    formatGroup = new QButtonGroup(this);
    formatGroup->setExclusive(true);
}

// The order matters only for the first entry, which rebuildOptions() falls back to: XML for
// assets, HTML for log entries. The order on screen comes from formatButtons. A format added here
// also needs a branch in exportData(), or its output is empty.
QList<AssetIO::ImportExportFormat> MetaDataExportDialog::MetaDataExportDialogPrivate::offeredFormats() const
{
    if (mode == Mode::Assets)
        return {AssetIO::ImportExportXML, AssetIO::ImportExportCSV};
    return {AssetIO::ImportExportHTML,        AssetIO::ImportExportXML,        AssetIO::ImportExportCSV,
            AssetIO::ImportExportAvidMarkers, AssetIO::ImportExportTranscript, AssetIO::ImportExportAvidSubtitle};
}

// Asks the radio buttons directly and returns the format of the first checked one. Before the
// first refresh() none has been checked by the code, so a call at that point logs the warning and
// answers HTML.
AssetIO::ImportExportFormat MetaDataExportDialog::MetaDataExportDialogPrivate::selectedFormat() const
{
    for (int i = 0; i < formatRadios.size(); ++i) {
        if (formatRadios.at(i)->isChecked())
            return formatButtons[i].format;
    }
    qCWarning(Browser::lcMetadataDialogs) << "unknown export option";
    return AssetIO::ImportExportHTML;
}

// Joins "export", the group of the mode and the name, so that each mode remembers its own choices:
// in assets mode "folder" lies under "export" and "assets". Because the result depends on the
// mode, a setter has to run before settings are read or written.
Key MetaDataExportDialog::MetaDataExportDialogPrivate::key(const char* name) const
{
    const Key group
        = Key::join(registerSettingsKey("export"), registerSettingsKey(mode == Mode::Assets ? "assets" : "logentries"));
    return Key::join(group, registerSettingsKey(name));
}

// Needs a base name and a checked format. With base name "clip1" and suffix "xml" the result is
// "clip1.xml" in the default save folder.
QString MetaDataExportDialog::MetaDataExportDialogPrivate::defaultPath() const
{
    return Core::defaultSaveFolder() + QDir::separator() + baseName + QLatin1Char('.') + selectedSuffix();
}

// Stores the cleaned name and, if the field holds a path with another suffix, rebuilds that path
// in the same folder. With "/out/" in the field, the name "clip1" and the suffix "xml", the field
// becomes "/out/clip1.xml". An empty name changes nothing, and a path that already has the
// selected suffix is left as it is.
void MetaDataExportDialog::MetaDataExportDialogPrivate::setBaseName(const QString& name)
{
    if (name.isEmpty())
        return;
    baseName = safeExportBaseName(name);
    const QString path = exportPath->text().trimmed();
    // The test for an empty path has to come first. Before refresh() the field is empty, and the
    // short circuit keeps selectedSuffix() from being asked while no format is checked.
    if (!path.isEmpty() && QFileInfo(path).suffix() != selectedSuffix())
        exportPath->setText(QFileInfo(path).absolutePath() + QDir::separator() + baseName + QLatin1Char('.')
                            + selectedSuffix());
}

// Brings the controls in line with the mode and then with the stored choices. A format must be
// checked before the path is built, since the suffix comes from it, and applyVisibility() runs
// last because it reads the format too.
void MetaDataExportDialog::MetaDataExportDialogPrivate::rebuildOptions()
{
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop.
    for (QAbstractButton* button : formatGroup->buttons())
        formatGroup->removeButton(button);
    const QList<AssetIO::ImportExportFormat> offered = offeredFormats();
    for (int i = 0; i < formatRadios.size(); ++i) {
        const bool shown = offered.contains(formatButtons[i].format);
        if (shown)
            formatGroup->addButton(formatRadios.at(i), formatButtons[i].format);
        formatRadios.at(i)->setVisible(shown);
    }
    logEntriesBox->hide();
    logEntriesBox->setChecked(false);
    // The clicked signal follows a user's click but not setChecked(). Loading the settings below
    // therefore neither writes them back nor rebuilds the preview for each box.
    if (!connected) {
        for (QCheckBox* box : {customMetadata, markers, csvComments, csvFrameRates, csvBom})
            connect(box, &QCheckBox::clicked, this, &MetaDataExportDialogPrivate::onExportOptionsChanged);
    }
    Settings* settings = Settings::instance();
    // A box without a stored value starts checked.
    customMetadata->setChecked(settings->value(key("export-custom-metadata"), true).toBool());
    markers->setChecked(settings->value(key("export-markers"), true).toBool());
    csvComments->setChecked(settings->value(key("export-csv-comments"), true).toBool());
    csvFrameRates->setChecked(settings->value(key("export-csv-framerates"), true).toBool());
    csvBom->setChecked(settings->value(key("export-csv-bom"), true).toBool());

    // A stored text that names no format counts as XML. A valid format that the mode does not
    // offer, such as HTML for assets, is replaced by the first one offered, which is XML in that
    // case.
    const AssetIO::OptionalFormat stored = AssetIO::formatFromString(
        settings->value(key("format_as_string"), QStringLiteral("ImportExportXML")).toString());
    AssetIO::ImportExportFormat format = stored.valid ? stored.format : AssetIO::ImportExportXML;
    if (!offered.contains(format))
        format = offered.first();
    // The formats in the table all differ, and by now the wanted one is among those offered, so
    // the loop passes true to exactly one button, a visible one.
    for (int i = 0; i < formatRadios.size(); ++i)
        formatRadios.at(i)->setChecked(formatButtons[i].format == format);

    const QString folder = settings->value(key("folder"), QString()).toString();
    // The stored value is the full path of the last exported file, as accept() writes it.
    // absolutePath() drops the file name, so "/out/old.xml" leaves "/out/". That text has no
    // suffix, which makes setBaseName() append the current name and suffix.
    if (!folder.isEmpty()) {
        exportPath->setText(QFileInfo(folder).absolutePath() + QDir::separator());
        const QString name = baseName;
        baseName.clear();
        setBaseName(name);
    } else {
        exportPath->setText(defaultPath());
    }
    if (!connected) {
        // The connection belongs to the group, not to its buttons, so it survives the emptying and
        // refilling above and is needed just once.
        connect(formatGroup, &QButtonGroup::idClicked, this, &MetaDataExportDialogPrivate::onExportFormatChanged);
        connect(folderButton, &QPushButton::clicked, this, &MetaDataExportDialogPrivate::onSelectExportPath);
        connected = true;
    }
    applyVisibility();
}

// The three CSV boxes show for CSV only. The marker box needs assets mode, at least one clip and a
// format other than CSV, which leaves XML. Hiding a box does not change its check mark, so it
// comes back as it was.
void MetaDataExportDialog::MetaDataExportDialogPrivate::applyVisibility()
{
    const bool csv = selectedFormat() == AssetIO::ImportExportCSV;
    csvComments->setVisible(csv);
    csvFrameRates->setVisible(csv);
    csvBom->setVisible(csv);
    markers->setVisible(mode == Mode::Assets && !clips.isEmpty() && !csv);
    customMetadata->setVisible(true);
}

AssetIO::ExportOptions MetaDataExportDialog::MetaDataExportDialogPrivate::exportOptions() const
{
    AssetIO::ExportOptions options;
    // Takes the two marks out of the source name wherever they occur. The base name
    // "clip1_markers" gives the source name "clip1", while the file itself keeps the longer name.
    options.sourceName = baseName;
    options.sourceName.remove(QStringLiteral("_logentries"));
    options.sourceName.remove(QStringLiteral("_markers"));
    options.includeCustomMetadata = customMetadata->isChecked();
    // Hidden CSV boxes keep their check marks, so they may count only when CSV is selected. For
    // the other formats the byte order mark option is on whatever its box says, and the other two
    // options keep the defaults of ExportOptions.
    if (selectedFormat() == AssetIO::ImportExportCSV) {
        options.includeCsvComments = csvComments->isChecked();
        options.includeFrameRates = csvFrameRates->isChecked();
        options.includeCsvBom = csvBom->isChecked();
    } else {
        options.includeCsvBom = true;
    }
    CustomUI* custom = CustomUI::instance();
    // Log entries need just their own field names. Assets mode passes three lists, taken from
    // CustomUI by number: 0 for assets, 1 for log entries and 2 for markers.
    if (mode == Mode::LogEntries) {
        options.logEntryFieldNames = custom->fieldNames(1);
    } else {
        options.includeMarkers = markers->isChecked();
        options.assetFieldNames = custom->fieldNames(0);
        options.logEntryFieldNames = custom->fieldNames(1);
        options.markerFieldNames = custom->fieldNames(2);
    }
    return options;
}

// Builds the complete output in memory and changes no state, so it can run as often as the preview
// needs it. An empty array means that the mode and format give no output.
QByteArray MetaDataExportDialog::MetaDataExportDialogPrivate::exportData() const
{
    const AssetIO::ImportExportFormat format = selectedFormat();
    const AssetIO::ExportOptions options = exportOptions();
    if (mode == Mode::LogEntries) {
        switch (format) {
        case AssetIO::ImportExportHTML:
            return AssetIO::logEntriesToHtmlData(logEntries, options);
        case AssetIO::ImportExportXML:
            return AssetIO::logEntriesToXMLData(logEntries, options);
        case AssetIO::ImportExportCSV:
            return AssetIO::logEntriesToCSVData(logEntries, options);
        case AssetIO::ImportExportTranscript:
            return AssetIO::logEntriesToTranscriptData(logEntries, options);
        case AssetIO::ImportExportAvidSubtitle:
            return AssetIO::logEntriesToAvidSubtitleData(logEntries, options);
        case AssetIO::ImportExportAvidMarkers:
            return AssetIO::logEntriesToAvidMarkersData(logEntries, options);
        default:
            return QByteArray();
        }
    }
    // With all three lists empty the result is an empty array, which the preview turns into its
    // "Nothing to export" message.
    if (format == AssetIO::ImportExportXML) {
        if (clips.isEmpty() && images.isEmpty() && files.isEmpty())
            return QByteArray();
        return AssetIO::assetsToXML(clips, images, files, {}, options);
    }
    if (format == AssetIO::ImportExportCSV)
        return AssetIO::assetsToCSV(clips, images, files, options);
    return QByteArray();
}

// Runs the whole export again and shows all of it, decoded as UTF-8, so the cost of one click on a
// format or option grows with the size of the selection.
void MetaDataExportDialog::MetaDataExportDialogPrivate::updatePreview()
{
    const QByteArray data = exportData();
    preview->setPlainText(data.isEmpty() ? QCoreApplication::translate("MetaDataExportDialog", "Nothing to export")
                                         : QString::fromUtf8(data));
}

// An empty text hides the label; accept() uses that to clear an earlier failure.
void MetaDataExportDialog::MetaDataExportDialogPrivate::showError(const QString& text)
{
    errorLabel->setText(text);
    errorLabel->setVisible(!text.isEmpty());
}

// Runs when the user clicks a format, not when rebuildOptions() checks one. The boxes and preview
// follow first, then the suffix in the path field.
void MetaDataExportDialog::MetaDataExportDialogPrivate::onExportFormatChanged()
{
    applyVisibility();
    updatePreview();
    const QString path = exportPath->text().trimmed();
    const QFileInfo info(path);
    const QString suffix = selectedSuffix();
    // A field without a file name, such as "/out/", is left alone, and so is a path that already
    // has the right suffix.
    if (info.baseName().isEmpty() || info.suffix() == suffix)
        return;
    // With the new suffix "csv", "/out/clip.xml" becomes "/out/clip.csv". A path without a suffix,
    // such as "/out/clip", just gets one appended.
    if (!info.suffix().isEmpty())
        exportPath->setText(info.absolutePath() + QDir::separator() + info.baseName() + QLatin1Char('.') + suffix);
    else
        exportPath->setText(path + QLatin1Char('.') + suffix);
}

// One click on any of the connected boxes stores all five under the keys of the current mode;
// hidden ones are written with the state they still have. Format and path are not stored here but
// in accept().
void MetaDataExportDialog::MetaDataExportDialogPrivate::onExportOptionsChanged()
{
    updatePreview();
    Settings* settings = Settings::instance();
    settings->setValue(key("export-custom-metadata"), customMetadata->isChecked());
    settings->setValue(key("export-markers"), markers->isChecked());
    settings->setValue(key("export-csv-comments"), csvComments->isChecked());
    settings->setValue(key("export-csv-framerates"), csvFrameRates->isChecked());
    settings->setValue(key("export-csv-bom"), csvBom->isChecked());
}

void MetaDataExportDialog::MetaDataExportDialogPrivate::onSelectExportPath()
{
    QString start = exportPath->text().trimmed();
    if (start.isEmpty())
        start = defaultPath();
    const QString chosen = QFileDialog::getSaveFileName(
        nullptr, QCoreApplication::translate("MetaDataExportDialog::MetaDataExportDialogPrivate", "Export"), start,
        QStringLiteral("*.%1").arg(selectedSuffix()));
    // Cancelling the file dialog returns an empty string, and the field then keeps its path. The
    // preview needs no update, because exportData() does not use the path.
    if (!chosen.isEmpty())
        exportPath->setText(chosen);
}

MetaDataExportDialog::MetaDataExportDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(new MetaDataExportDialogPrivate(this))
{
    d->buildForm();
    // Replaces the size set in buildForm() by one that fits the contents. All format buttons and
    // check boxes still count here, since only the error label has been hidden so far.
    adjustSize();
}

MetaDataExportDialog::~MetaDataExportDialog() = default;

void MetaDataExportDialog::setLogEntries(const QList<Quarn::LogEntryData>& entries)
{
    setWindowTitle(tr("Markers Export"));
    d->mode = MetaDataExportDialogPrivate::Mode::LogEntries;
    d->logEntries = entries;
}

// May be combined with setImages() and setFiles(): in assets mode exportData() passes the three
// lists on together.
void MetaDataExportDialog::setClips(const QList<AssetIO::ClipBundle>& clips)
{
    setWindowTitle(tr("Asset Export"));
    d->mode = MetaDataExportDialogPrivate::Mode::Assets;
    d->clips = clips;
}

void MetaDataExportDialog::setImages(const QList<Quarn::ImageEssenceData>& images)
{
    setWindowTitle(tr("Asset Export"));
    d->mode = MetaDataExportDialogPrivate::Mode::Assets;
    d->images = images;
}

void MetaDataExportDialog::setFiles(const QList<Quarn::FileLocationData>& files)
{
    setWindowTitle(tr("Asset Export"));
    d->mode = MetaDataExportDialogPrivate::Mode::Assets;
    d->files = files;
}

// Called before refresh(), this keeps refresh() from proposing a name. The path field is still
// empty then, and rebuildOptions() puts the name into it later.
void MetaDataExportDialog::setFileName(const QString& name)
{
    d->setBaseName(name);
}

// The name is settled first because rebuildOptions() builds the path from it. The preview comes
// last because it reads the format and the boxes that rebuildOptions() has set.
void MetaDataExportDialog::refresh()
{
    if (d->baseName.isEmpty()) {
        QString name;
        // Only a single asset lends its name; with several, or with log entries alone, the
        // translated "export" is used. A single file "a.jpg" keeps its suffix in the base name, so
        // the XML export is proposed as "a.jpg.xml".
        if (d->clips.size() + d->images.size() + d->files.size() == 1) {
            if (!d->clips.isEmpty())
                name = d->clips.first().clip.metadata().clipName();
            else if (!d->images.isEmpty())
                name = d->images.first().fileLocation().fileName();
            else
                name = d->files.first().fileName();
        }
        if (name.isEmpty())
            name = QCoreApplication::translate("MetaDataExportDialog::MetaDataExportDialogPrivate", "export");
        d->setBaseName(name);
    }
    d->rebuildOptions();
    d->updatePreview();
}

void MetaDataExportDialog::accept()
{
    const QString path = d->exportPath->text().trimmed();
    const QByteArray data = d->exportData();
    // Written beside the old file and renamed over it only when whole.
    QSaveFile file(path);
    // An empty path is caught before open() is tried, and the message then says "no path" because
    // the file has no error of its own to report.
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        d->showError(tr("Cannot write %1: %2").arg(path, path.isEmpty() ? tr("no path") : file.errorString()));
        return;
    }
    // After a short write or a failed commit the file at the path stays as it was. The error text
    // has to be read before cancelWriting(), which sets an error of its own.
    if (file.write(data) != data.size() || !file.commit()) {
        d->showError(tr("Cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return;
    }
    d->showError(QString());
    Settings* settings = Settings::instance();
    // Reached only after the commit, so a format or path whose export failed is not proposed next
    // time.
    settings->setValue(d->key("format_as_string"), AssetIO::formatToString(d->selectedFormat()));
    settings->setValue(d->key("folder"), path);
    QDialog::accept();
}
