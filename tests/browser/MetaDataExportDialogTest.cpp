/*
 * Drives the metadata export dialog through its named child widgets and checks the offered
 * formats, proposed paths, previews, remembered choices and written files. The helpers build
 * predictable log entries and clips. A test hands them to a dialog, calls refresh() after the
 * setters, and only then reads the widgets back or clicks them. initTestCase() puts settings and
 * the metadata service under test control before the first dialog is built. Settings are shared by
 * the whole process, so the two tests that accept a dialog reset the keys they touched before they
 * end.
 */
#include "browser/metadata/MetaDataExportDialog.h"

#include "core/settings/Settings.h"
#include "records/clip/ClipData.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInCustomMetadata.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <optional>

namespace {

// Frames run from 0 to 24 at this rate, so the frame value 12 used below lies about half a second
// in.
Media::Timecode at25(int hours, int minutes, int seconds, int frames)
{
    return Media::Timecode(hours, minutes, seconds, frames, Media::FrameRate(25, 1, false));
}

// Each value follows from n, so a test can work out any row. For n = 4 that is "Goal", 10:04:00:00
// to 10:04:05:12, green, "comment 5", rating 5 and "Player 8".
QList<Quarn::LogEntryData> tenEntries()
{
    QList<Quarn::LogEntryData> entries;
    // The loop below indexes this list with n, so it has to hold as many names as there are
    // entries.
    const QStringList names
        = {"Kick-off", "Shot", "Corner", "Foul", "Goal", "Save", "Offside", "Card", "Sub", "Whistle"};
    for (int n = 0; n < 10; ++n) {
        Quarn::LogEntryData entry(at25(10, n, 0, 0), at25(10, n, 5, 12), names.at(n),
                                  QStringLiteral("comment %1").arg(n + 1), n % 2 ? QColor(Qt::red) : QColor(Qt::green));
        // Ratings cycle through 1 to 5: n = 4 gives 5 and n = 5 starts again at 1.
        entry.setRating(1 + n % 5);
        // The key has to equal the one initTestCase() registers, or the value would not appear
        // under the "Player" column.
        entry.setCustomValue(QStringLiteral("cf_player"), QStringLiteral("Player %1").arg(n + 4));
        entries.append(entry);
    }
    return entries;
}

// The bundle carries just a clip name and the first two entries, "Kick-off" and "Shot"; the rest
// keeps its defaults.
AssetIO::ClipBundle clipNamed(const QString& name)
{
    AssetIO::ClipBundle bundle;
    bundle.clip.metadata().setClipName(name);
    bundle.logEntries = tenEntries().mid(0, 2);
    return bundle;
}

// These dialogs are never shown, so isVisible() would be false for every button. isHidden() tells
// whether the dialog hid a button explicitly. The names come in object-tree order, which the list
// comparisons in formatsOfEachMode() depend on.
QStringList visibleFormats(const MetaDataExportDialog& dialog)
{
    QStringList names;
    for (QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
        if (!radio->isHidden())
            names.append(radio->text());
    }
    return names;
}

// Both object name and widget type must match, otherwise the result is null. Callers use the
// pointer at once, so the dialog's object names are part of what these tests rely on.
template <typename Widget> Widget* child(const MetaDataExportDialog& dialog, const char* name)
{
    return dialog.findChild<Widget*>(QLatin1String(name));
}

// click() acts like a user and emits the button's clicked signal, which setting the checked state
// directly would not do. It has no effect on a disabled button.
void choose(const MetaDataExportDialog& dialog, const char* radioName)
{
    child<QRadioButton>(dialog, radioName)->click();
}

QString pathOf(const MetaDataExportDialog& dialog)
{
    return child<QLineEdit>(dialog, "lineEdit_ExportPath")->text();
}

} // namespace

// Qt Test runs initTestCase() first, then the private slots in declared order, and
// cleanupTestCase() last. A slot whose name ends in _data supplies the rows for the slot without
// that ending.
class MetaDataExportDialogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Testing::TemporarySettings> m_settings;
    // Has to stay declared before m_custom, which is built on it: members are destroyed in reverse
    // order, so the service outlives its user.
    std::unique_ptr<Testing::StandInMetadataService> m_service;
    std::unique_ptr<Testing::StandInCustomMetadata> m_custom;
    // Optional because it can be built only once the service's address and port are known, and
    // because cleanupTestCase() ends it explicitly.
    std::optional<Testing::ServicePlacement> m_metadataPlacement;

private slots:
    // The custom-field names come from the registry, which reads the current template from a
    // stand-in metadata service.
    void initTestCase()
    {
        m_settings = std::make_unique<Testing::TemporarySettings>();
        m_service = std::make_unique<Testing::StandInMetadataService>();
        m_custom = std::make_unique<Testing::StandInCustomMetadata>(*m_service);
        // Of these two fields only Player turns up among the log-entry columns;
        // titleDropsTheEnding() expects the CSV header to end right after it.
        m_custom->setFields({Testing::StandInCustomMetadata::field(1, "cf_player", "Player", "QString", 1),
                             Testing::StandInCustomMetadata::field(2, "cf_genre", "Genre", "QString", 0)});
        m_custom->setTemplates({Testing::StandInCustomMetadata::summary(5, "Sport", true)}, {{1, 2}});
        m_metadataPlacement.emplace(Quarn::Service::Metadata, m_service->address(), m_service->port());
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    }

    // Ends the placement while the service it points to still exists.
    void cleanupTestCase() { m_metadataPlacement.reset(); }

    void formatsOfEachMode()
    {
        MetaDataExportDialog entries;
        entries.setLogEntries(tenEntries());
        entries.refresh();
        QCOMPARE(entries.windowTitle(), QStringLiteral("Markers Export"));
        // The comparison covers the order as well as the set. Log entries offer six formats,
        // whereas clips below are left with XML and CSV.
        QCOMPARE(visibleFormats(entries),
                 (QStringList{"HTML", "XML", "CSV", "Transcript", "Avid Subtitle", "Avid Markers"}));
        QVERIFY(child<QCheckBox>(entries, "checkBox_logentries")->isHidden());
        QVERIFY(child<QCheckBox>(entries, "checkBox_markers")->isHidden());

        MetaDataExportDialog assets;
        assets.setClips({clipNamed(QStringLiteral("A001"))});
        assets.refresh();
        QCOMPARE(assets.windowTitle(), QStringLiteral("Asset Export"));
        QCOMPARE(visibleFormats(assets), (QStringList{"XML", "CSV"}));
        QVERIFY(!child<QCheckBox>(assets, "checkBox_markers")->isHidden());
        QCOMPARE(child<QDialogButtonBox>(assets, "dialogButtons")->button(QDialogButtonBox::Ok)->text(),
                 QStringLiteral("Export"));
    }

    void proposedNames_data()
    {
        QTest::addColumn<QStringList>("clipNames");
        QTest::addColumn<QString>("callerName");
        QTest::addColumn<QString>("fileName");
        // A null caller name leaves the choice to the clips: a single clip lends its own name,
        // several fall back to "export".
        QTest::newRow("one clip") << QStringList{"A001"} << QString() << "A001.xml";
        QTest::newRow("two clips") << QStringList{"A001", "A002"} << QString() << "export.xml";
        // Each leading dot and each separator becomes one underscore, so "../" turns into "___"
        // and the name cannot lead out of the folder. The doubled backslash is a single character
        // in the string.
        QTest::newRow("clip name with separators and leading dots")
            << QStringList{"../up/and\\away"} << QString() << "___up_and_away.xml";
        QTest::newRow("caller's name keeps its ending") << QStringList{"A001"} << "A001_logentries"
                                                        << "A001_logentries.xml";
    }
    void proposedNames()
    {
        QFETCH(QStringList, clipNames);
        QFETCH(QString, callerName);
        QFETCH(QString, fileName);
        MetaDataExportDialog dialog;
        QList<AssetIO::ClipBundle> clips;
        for (const QString& name : clipNames)
            clips.append(clipNamed(name));
        dialog.setClips(clips);
        dialog.setFileName(callerName);
        dialog.refresh();
        // Only the last path component is compared, because the folder in front of it does not
        // come from the row.
        QCOMPARE(QFileInfo(pathOf(dialog)).fileName(), fileName);
    }

    // The caller's "_logentries" ending is cut from the title inside the export but stays in the
    // file name.
    void titleDropsTheEnding()
    {
        MetaDataExportDialog dialog;
        dialog.setLogEntries(tenEntries());
        dialog.setFileName(QStringLiteral("A001_logentries"));
        dialog.refresh();
        choose(dialog, "radioButton_CSV");
        const QString preview = child<QPlainTextEdit>(dialog, "exportPreview")->toPlainText();
        // The line break in the expected text matters: a title that still had its ending would not
        // match.
        QVERIFY(preview.contains(QStringLiteral("# QUARN Export of Markers from A001\n")));
        // The log-entry field names come from the current template.
        QVERIFY(preview.contains(QStringLiteral("In,Out,Name,Comment,Rating,Color,Player\n")));
        // "Player 4" belongs to the first entry, n = 0. The comma before it and the line break
        // after it pin it to the last column.
        QVERIFY(preview.contains(QStringLiteral(",Player 4\n")));
        QCOMPARE(QFileInfo(pathOf(dialog)).fileName(), QStringLiteral("A001_logentries.csv"));
    }

    void switchingFormatChangesSuffixAndBoxes()
    {
        MetaDataExportDialog dialog;
        dialog.setClips({clipNamed(QStringLiteral("A001"))});
        dialog.refresh();
        // The leading slash pins the whole file name, so a suffix that was appended instead of
        // replaced, as in "A001.xml.csv", would fail below.
        QVERIFY(pathOf(dialog).endsWith(QLatin1String("/A001.xml")));
        QVERIFY(child<QCheckBox>(dialog, "checkBox_csv_bom")->isHidden());
        choose(dialog, "radioButton_CSV");
        QVERIFY(pathOf(dialog).endsWith(QLatin1String("/A001.csv")));
        QVERIFY(!child<QCheckBox>(dialog, "checkBox_csv_bom")->isHidden());
        QVERIFY(!child<QCheckBox>(dialog, "checkBox_csv_comments")->isHidden());
        // The markers box goes away with CSV, while formatsOfEachMode() sees it for clips before
        // any format is clicked.
        QVERIFY(child<QCheckBox>(dialog, "checkBox_markers")->isHidden());
        QVERIFY(
            child<QPlainTextEdit>(dialog, "exportPreview")->toPlainText().contains(QLatin1String("Clipname,Project")));
    }

    void nothingToExport()
    {
        MetaDataExportDialog dialog;
        // An empty list still selects a mode; the preview then holds a message instead of export
        // text.
        dialog.setFiles({});
        dialog.refresh();
        QCOMPARE(child<QPlainTextEdit>(dialog, "exportPreview")->toPlainText(), QStringLiteral("Nothing to export"));
    }

    // Each mode remembers its own choices; a format the mode does not offer falls back.
    void rememberedChoices()
    {
        Testing::TemporaryFolder folder;
        Settings* settings = Settings::instance();
        // Transcript is a format for log entries but not for clips, so the clip dialog below has
        // to fall back to XML.
        settings->setValue(registerSettingsKey("export/assets/format_as_string"),
                           QStringLiteral("ImportExportTranscript"));
        settings->setValue(registerSettingsKey("export/logentries/format_as_string"),
                           QStringLiteral("ImportExportCSV"));
        // The key holds a file path, not a bare folder. The dialog keeps its directory and swaps
        // the file name, so "old.csv" leads to "match_markers.csv" in the same folder.
        settings->setValue(registerSettingsKey("export/logentries/folder"), folder.filePath(QStringLiteral("old.csv")));
        settings->setValue(registerSettingsKey("export/logentries/export-csv-bom"), false);

        MetaDataExportDialog assets;
        assets.setClips({clipNamed(QStringLiteral("A001"))});
        assets.refresh();
        QVERIFY(child<QRadioButton>(assets, "radioButton_XML")->isChecked());

        MetaDataExportDialog entries;
        entries.setLogEntries(tenEntries());
        entries.setFileName(QStringLiteral("match_markers"));
        entries.refresh();
        QVERIFY(child<QRadioButton>(entries, "radioButton_CSV")->isChecked());
        QCOMPARE(pathOf(entries), folder.filePath(QStringLiteral("match_markers.csv")));
        QVERIFY(!child<QCheckBox>(entries, "checkBox_csv_bom")->isChecked());
        // The new state is stored on the click itself, before accept(). The clip mode's key stays
        // untouched, which the "unset" default proves: it comes back only if nothing is stored.
        child<QCheckBox>(entries, "checkBox_csv_bom")->click();
        QCOMPARE(settings->value(registerSettingsKey("export/logentries/export-csv-bom")).toBool(), true);
        QCOMPARE(
            settings->value(registerSettingsKey("export/assets/export-csv-bom"), QStringLiteral("unset")).toString(),
            QStringLiteral("unset"));

        QVERIFY(child<QCheckBox>(entries, "checkBox_csv_bom")->isChecked());
        choose(entries, "radioButton_avidMarkers");
        entries.accept();
        QCOMPARE(entries.result(), int(QDialog::Accepted));
        QCOMPARE(settings->value(registerSettingsKey("export/logentries/format_as_string")).toString(),
                 QStringLiteral("ImportExportAvidMarkers"));
        // The full path of the written file is stored, in the same form as the "old.csv" value
        // above. Avid markers change the suffix to .txt.
        QCOMPARE(settings->value(registerSettingsKey("export/logentries/folder")).toString(),
                 folder.filePath(QStringLiteral("match_markers.txt")));
        QFile written(folder.filePath(QStringLiteral("match_markers.txt")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // This is the entry for n = 4. Name, start, colour and comment are in the line; its end
        // timecode and player are not.
        QVERIFY(written.readAll().contains("Goal\t10:04:00:00\tV1\tgreen\tcomment 5\t1\n"));
        // Clears the stored choices so that later dialogs in this process do not start from them.
        for (const char* name : {"export/assets/format_as_string", "export/logentries/format_as_string",
                                 "export/logentries/folder", "export/logentries/export-csv-bom"})
            settings->setValue(registerSettingsKey(name), QVariant());
    }

    // A path that cannot be written shows why and keeps the dialog open; an old file is never left
    // half-written.
    void unwritablePath()
    {
        Testing::TemporaryFolder folder;
        // A plain file stands where the path needs a directory. Opening a file below it fails for
        // any user, which permission bits would not guarantee.
        QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("x");
        blocker.close();
        MetaDataExportDialog dialog;
        dialog.setLogEntries(tenEntries());
        dialog.refresh();
        const QString path = folder.filePath(QStringLiteral("not-a-folder/export.xml"));
        child<QLineEdit>(dialog, "lineEdit_ExportPath")->setText(path);
        // A fixed starting value makes the check after accept() meaningful: the result may change
        // only if the dialog really closes.
        dialog.setResult(QDialog::Rejected);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QLabel* error = child<QLabel>(dialog, "label_ExportError");
        QVERIFY(!error->isHidden());
        QVERIFY(error->text().startsWith(QStringLiteral("Cannot write ") + path + QStringLiteral(": ")));
        // The 2 counts the colon and space, so the text must go on with a reason. With a path of
        // 20 characters, 13 + 20 + 2 = 35 and at least 36 are needed.
        QVERIFY(error->text().size() > QStringLiteral("Cannot write ").size() + path.size() + 2);

        // The same dialog is used again, so the second attempt must also take down the error left
        // by the first.
        child<QLineEdit>(dialog, "lineEdit_ExportPath")->setText(folder.filePath(QStringLiteral("export.xml")));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(error->isHidden());
        QFile written(folder.filePath(QStringLiteral("export.xml")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quarn version=\"2\">"));
        // The successful accept() stored these two keys.
        Settings::instance()->setValue(registerSettingsKey("export/logentries/folder"), QVariant());
        Settings::instance()->setValue(registerSettingsKey("export/logentries/format_as_string"), QVariant());
    }
};

// The .moc include has to follow the class: a Q_OBJECT class declared in a .cpp file gets its
// meta-object code from there.
RIZIVE_TEST(MetaDataExportDialogTest)
#include "MetaDataExportDialogTest.moc"
