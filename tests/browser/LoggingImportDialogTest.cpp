/*
 * Each case works on a dialog that is never shown: it sets the kind of import, then a path, and
 * reads back the checked format button, the entries and the text of the summary box. Most cases
 * write the file themselves into a temporary folder, so the name and the bytes are the whole
 * input. One settings object, made before the first case, serves the whole run, so what one
 * accepted dialog stores is there for the dialogs made after it. The last case depends on that and
 * then overwrites the stored values to test the fallback.
 */
#include "browser/logging/view/LoggingImportDialog.h"

#include "LoggingFixture.h"
#include "SearchWidgetsFixture.h"
#include "assetio/sidecar/MetaDataImport.h"
#include "browser/logging/LoggingSettings.h"
#include "core/settings/Settings.h"
#include "records/assetio/ImportExportFormat.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

namespace {

// Compares by object name, so the wording on the buttons does not matter. The result is empty when
// no button is checked.
QString checkedFormatName(const LoggingImportDialog& dialog)
{
    // The search goes through nested widgets as well, and the first checked button wins.
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
        if (button->isChecked())
            return button->objectName();
    return QString();
}

// Builds the key in three levels: the log import key, the kind, then the setting itself. With
// "logentries" and the format key it addresses the format kept for log entries alone.
Key logImportSetting(const char* type, Key key)
{
    return Key::join(Key::join(Logging::SettingsKeys::logImport(), registerSettingsKey(type)), key);
}

} // namespace

// The log import dialog offscreen: the format a file's name and first kilobyte choose, the summary of
// each reading (errors, counts, custom fields without a mapping), the sidecar size limit, and the
// settings it keeps per kind of import.
class LoggingImportDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Made here and held by the member, so the same settings stay in place across all cases of
        // the class.
        m_settings.reset(new Testing::TemporarySettings);
        // The custom-metadata registry reads its template once, on first use.
        SearchWidgetsTest::ensureRegistry();
    }

    // The type column is the dialog's kind as a number: rows with 0 expect a summary about log
    // entries, rows with 1 one about markers. Values must follow the order and the exact types of
    // the columns, or Qt Test stops the run. The summary is a fragment that must occur in the
    // text, not the whole text.
    void readings_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("summary");
        // The second record has an in time but neither out time nor comment, and still counts,
        // which makes two entries.
        const QByteArray csv = "Name,In,Out,Comment\nTake,10:00:00:00,10:00:01:00,hi\nNext,10:00:02:00,,\n";
        QTest::newRow("csv") << 0 << "log.csv" << csv << "radioButton_CSV" << 2 << "Read 2 log entries";
        // A quote left open on line 4 refuses that line alone, and the summary names it.
        QByteArray unclosed = "Name,In,Out,Comment\n";
        for (int second = 1; second <= 10; ++second)
            unclosed += QStringLiteral("Take %1,10:00:%2:00,,%3\n")
                            .arg(second)
                            .arg(second, 2, 10, QLatin1Char('0'))
                            .arg(second == 3 ? QStringLiteral("\"open") : QStringLiteral("c"))
                            .toUtf8();
        QTest::newRow("csv with a quote left open")
            << 0 << "log.csv" << unclosed << "radioButton_CSV" << 9 << "Line: 4. Quote not closed";
        // The .txt ending names no format, so the content has to choose this one.
        QTest::newRow("subtitles in capitals")
            << 0 << "subs.txt"
            << QByteArray("@ This file written with the Avid Caption plugin\n<BEGIN SUBTITLES>\n"
                          "10:00:00:00 10:00:02:00\nHello\n\n<END SUBTITLES>\n")
            << "radioButton_avidSubtitle" << 1 << "Read 1 log entries";
        // Subtitle text again, now with lower-case tags and for markers: the choice must stay on
        // XML and no marker may come out.
        QTest::newRow("subtitles in the markers dialog")
            << 1 << "subs.txt" << QByteArray("<begin subtitles>\n10:00:00:00 10:00:02:00\nHello\n") << "radioButton_XML"
            << 0 << "Read 0 marker(s)";
        QTest::newRow("ale in the markers dialog")
            << 1 << "log.ale" << QByteArray("Heading\n") << "radioButton_XML" << 0 << "Read 0 marker(s)";
        QTest::newRow("markers from csv read nothing")
            << 1 << "log.csv" << csv << "radioButton_CSV" << 0 << "Read 0 marker(s)";
        // The two bytes are the start of a ZIP container, which an .xlsx file is.
        QTest::newRow("spreadsheet") << 0 << "sheet.xlsx" << QByteArray("PK") << "radioButton_XML" << 0
                                     << "looks like a spreadsheet";
        QTest::newRow("document in capitals")
            << 0 << "NOTES.PDF" << QByteArray("%PDF") << "radioButton_XML" << 0 << "looks like a document";
        // With no content to look at, the .csv ending alone selects the format.
        QTest::newRow("empty") << 0 << "empty.csv" << QByteArray() << "radioButton_CSV" << 0 << "was empty";
        // Neither element is closed, so the XML is not well formed.
        QTest::newRow("broken xml") << 0 << "broken.xml" << QByteArray("<quarn version=\"2\"><logentries>")
                                    << "radioButton_XML" << 0 << "could not be read";
        // One entity of 5 000 characters used 5 000 times: 6 kB of file, 25 million characters read.
        QTest::newRow("entity expansion") << 0 << "wide.xml"
                                          << "<!DOCTYPE quarn [<!ENTITY w \"" + QByteArray(5000, 'w')
                + "\">]>\n<quarn version=\"2\"><markers><marker><in>01:00:00:00</in><comment>"
                + QByteArray("&w;").repeated(5000) + "</comment></marker></markers></quarn>"
                                          << "radioButton_XML" << 0 << "entity declarations are not accepted (line 1";
    }
    void readings()
    {
        QFETCH(int, type);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, format);
        QFETCH(int, records);
        QFETCH(QString, summary);
        // Each row gets its own folder. The dialog is declared later and so is destroyed before
        // the folder is removed.
        QTemporaryDir folder;
        const QString path = folder.filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered bytes before the dialog is given the path.
        file.close();
        LoggingImportDialog dialog;
        dialog.setImportType(LoggingImportDialog::Kind(type));
        dialog.setImportPath(path);
        // Checked before any entry is read, so setting the path must be enough to choose the
        // format.
        QCOMPARE(checkedFormatName(dialog), format);
        QCOMPARE(dialog.readEntries().size(), records);
        const QString text = dialog.summary()->toPlainText();
        QVERIFY2(text.contains(summary), qPrintable(text));
        // Guards rows that expect entries: "Read 0" may appear in the summary only where the
        // expected count is 0.
        QVERIFY2(!text.contains(QLatin1String("Read 0")) || records == 0, qPrintable(text));
        // A failed reading must not also be reported as a successful one that found nothing.
        if (summary == QLatin1String("could not be read"))
            QVERIFY2(!text.contains(QLatin1String("Read 0 log entries")), qPrintable(text));
    }

    // A file above the sidecar limit is refused without being read.
    void oversizedFileRefused()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("huge.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is a well-formed header and record, like those of the "csv" row, so the size
        // is what sets this file apart. One byte over the limit is the smallest size that must be
        // refused.
        file.write("Name,In,Out\nTake,10:00:00:00,10:00:01:00\n");
        // Sparse: the size costs no disk.
        QVERIFY(file.resize(AssetIO::maximumSidecarBytes + 1));
        file.close();
        LoggingImportDialog dialog;
        dialog.setImportType(LoggingImportDialog::LogEntries);
        dialog.setImportPath(path);
        QVERIFY(dialog.readEntries().isEmpty());
        const QString text = dialog.summary()->toPlainText();
        QVERIFY2(text.contains(QLatin1String("too large")), qPrintable(text));
        // The message has to give the limit itself, in bytes.
        QVERIFY2(text.contains(QString::number(AssetIO::maximumSidecarBytes)), qPrintable(text));
    }

    // A custom value named as a template field goes under its database key; another is dropped with a
    // warning that names it.
    void customValuesMapped()
    {
        // Supplies the template that knows "cf_log", and outlives the dialog because it is
        // declared first.
        LoggingTest::Fixture f;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("custom.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,In,Out,Log note,Mood\nTake,10:00:00:00,10:00:01:00,noted,happy\n");
        file.close();
        LoggingImportDialog dialog;
        dialog.setImportType(LoggingImportDialog::LogEntries);
        dialog.setImportPath(path);
        // The entries are read again on the next line, and the second reading must still give the
        // entry.
        QCOMPARE(dialog.readEntries().size(), 1);
        QCOMPARE(dialog.readEntries().first().custom(), (QVariantMap{{"cf_log", "noted"}}));
        const QString text = dialog.summary()->toPlainText();
        // Matching the end of the text from the heading on proves that "Mood" caused the only
        // warning and "Log note" none.
        QVERIFY2(text.endsWith(QStringLiteral("Import warnings:\nNo import mapping for field 'Mood' to Quarn custom "
                                              "log entry meta data field.\n")),
                 qPrintable(text));
    }

    // Accepting stores the choices for the kind; a stored format the kind does not offer falls back to XML.
    void settingsPerKind()
    {
        QTemporaryDir folder;
        // The file is never created, so the format can come only from the .ale ending.
        const QString path = folder.filePath(QStringLiteral("missing.ale"));
        {
            // The block destroys this dialog before the next one is made, so choices can pass
            // between them only through the settings.
            LoggingImportDialog dialog;
            dialog.setImportType(LoggingImportDialog::LogEntries);
            dialog.setImportPath(path);
            QVERIFY(dialog.summary()->toPlainText().contains(QLatin1String("does not exist")));
            dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_replaceExisting"))->setChecked(true);
            dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_absolute"))->setChecked(false);
            // Accepting works without a readable file: there are no entries, but the choices are
            // stored.
            dialog.accept();
            QVERIFY(dialog.entries().isEmpty());
            QVERIFY(dialog.options().replaceExisting);
            QVERIFY(!dialog.options().absoluteTimes);
        }
        Settings* settings = Settings::instance();
        QCOMPARE(settings->value(logImportSetting("logentries", Logging::SettingsKeys::format())).toInt(),
                 int(AssetIO::ImportExportAvidLogExchange));
        // The value under the folder key is the full path, file name included.
        QCOMPARE(settings->value(logImportSetting("logentries", Logging::SettingsKeys::folder())).toString(), path);
        QVERIFY(m_settings->fileBytes().contains("replace-existing"));
        {
            // No path is set by the test here, so format and check boxes must come back from what
            // was stored.
            LoggingImportDialog dialog;
            dialog.setImportType(LoggingImportDialog::LogEntries);
            QCOMPARE(checkedFormatName(dialog), QStringLiteral("radioButton_avidLogExchange"));
            QVERIFY(dialog.options().replaceExisting);
            QVERIFY(!dialog.options().absoluteTimes);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Markers Import"));
        }
        // Stores a format that this kind does not offer; the warning expected below names it by
        // its number, 22.
        settings->setValue(logImportSetting("logentries", Logging::SettingsKeys::format()),
                           int(AssetIO::ImportExportAvidMarkers));
        settings->setValue(logImportSetting("logentries", Logging::SettingsKeys::folder()), QString());
        LoggingImportDialog dialog;
        // Has to come before the call that warns. Qt Test also fails the case if the message never
        // arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ImportFormat 22 not available"));
        dialog.setImportType(LoggingImportDialog::LogEntries);
        QCOMPARE(checkedFormatName(dialog), QStringLiteral("radioButton_XML"));
        // In a dialog that was never shown no child is visible, so only isHidden() tells a button
        // that was hidden on purpose from the others.
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("radioButton_HTML"))->isHidden());
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("radioButton_avidMarkers"))->isHidden());
    }

private:
    std::unique_ptr<Testing::TemporarySettings> m_settings;
};

// A class with Q_OBJECT in a source file needs its moc output included after the full class.
RIZIVE_TEST(LoggingImportDialogTest)
#include "LoggingImportDialogTest.moc"
