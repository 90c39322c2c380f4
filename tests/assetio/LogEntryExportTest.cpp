/*
 * Exports small lists of log entries as CSV, tab-separated marker lists, XML, HTML, subtitle text
 * and a transcript, and checks the bytes that come out. Many tests start from the same three
 * sample entries and options, change one aspect, and hand the result to an outside reader through
 * OutsideTools, so a mistake shared by exporter and importer still shows. The XML, subtitle and
 * CSV tests also read exports back through the importers. CSV expectations rest on five rows
 * before the first entry and on a fixed column order, and many literals repeat the sample values,
 * so a change to either has to be carried through the tests.
 */
#include "assetio/LogEntryExport.h"

#include "OutsideTools.h"
#include "assetio/CellText.h"
#include "assetio/LogEntryImport.h"
#include "assetio/TimedTextImport.h"
#include "core/text/CSVReader.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>

using OutsideTools::at25;

namespace {

// Each entry stands for other cases, and the expected texts below depend on them: the first has a
// comma, quotes and a line feed in its comment, the second a tab and no out time, the third no
// name and a color that the marker list can't name.
QList<Quarn::LogEntryData> threeEntries()
{
    Quarn::LogEntryData first = OutsideTools::entry(at25(10, 0, 1, 0), at25(10, 0, 2, 12), QStringLiteral("Goal"),
                                                    QStringLiteral("left, then \"right\"\nand in"), QColor(Qt::red), 5);
    // A list value: it becomes "a,b" in the CSV and "a, b" in the page.
    first.setCustomValue(QStringLiteral("k1"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    first.setCaptureID(42);
    // The default Timecode is the missing out time. It is written as dashes in CSV and XML, and it
    // keeps this entry out of the subtitles altogether.
    Quarn::LogEntryData second = OutsideTools::entry(at25(10, 0, 3, 0), Media::Timecode(), QStringLiteral("Corner"),
                                                     QStringLiteral("tab\there"), QColor(Qt::darkMagenta), 2);
    Quarn::LogEntryData third = OutsideTools::entry(at25(10, 0, 5, 0), at25(10, 0, 6, 0), QString(),
                                                    QStringLiteral("no name"), QColor(QStringLiteral("orange")), 3);
    return {first, second, third};
}

AssetIO::ExportOptions logOptions()
{
    AssetIO::ExportOptions options;
    options.sourceName = QStringLiteral("A001");
    // Maps the key that the entries store to the title users see. "Players" is the CSV column
    // title and the XML username, and the importers return the value under "Players", not under
    // "k1".
    options.logEntryFieldNames = {{QStringLiteral("k1"), QStringLiteral("Players")}};
    return options;
}

} // namespace

// QtTest runs the slots in order and calls a slot once for each row that the slot of the same name
// with _data adds. QFETCH takes the columns by name, so a name and its type must agree in both
// places.
class LogEntryExportTest : public QObject
{
    Q_OBJECT

private slots:
    void gatedFiles_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty list") << true;
        QTest::newRow("markers left out") << false;
    }
    void gatedFiles()
    {
        QFETCH(bool, empty);
        AssetIO::ExportOptions options = logOptions();
        // Off for both rows. The second row still hands over three entries, so there it is the
        // option alone that empties the files.
        options.includeMarkers = false;
        const QList<Quarn::LogEntryData> entries = empty ? QList<Quarn::LogEntryData>() : threeEntries();
        QCOMPARE(AssetIO::logEntriesToCSVData(entries, options), QByteArray());
        QCOMPARE(AssetIO::logEntriesToAvidMarkersData(entries, options), QByteArray());
        // Without entries the XML is still a complete document with its root element, whereas the
        // CSV and the marker list have no bytes at all, not even column titles.
        QCOMPARE(AssetIO::logEntriesToXMLData(entries, options),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quarn version=\"2\"/>\n"));
        const QStringList html = OutsideTools::pythonHtmlEvents(AssetIO::logEntriesToHtmlData(entries, options));
        // On a string list, contains compares whole items. The blank at the end belongs to the
        // event: attributes would follow it, so "start tr " is a row tag without attributes.
        QVERIFY(!html.contains(QStringLiteral("start title ")));
        QVERIFY(!html.contains(QStringLiteral("start th ")));
        QVERIFY(html.contains(QStringLiteral("start table ")));
        QVERIFY(!html.contains(QStringLiteral("start tr ")));
        // Subtitles and transcript are compared for the empty list only; the row with markers left
        // out doesn't reach these checks.
        if (empty) {
            QCOMPARE(AssetIO::logEntriesToAvidSubtitleData(entries, options),
                     QByteArray("<begin subtitles>\n\n<end subtitles>"));
            const QByteArray transcript = AssetIO::logEntriesToTranscriptData(entries, options);
            // The line after "Generated " changes with each run, so only the fixed text around it
            // is compared. The heading doesn't name the source here, although the options set one.
            QVERIFY(transcript.startsWith("QUARN Export of Markers\nGenerated "));
            QVERIFY(transcript.endsWith("Z\n\n"));
            // One line feed ends the heading, one ends the "Generated" line, and one makes the
            // blank line after it.
            QCOMPARE(transcript.count('\n'), 3);
        }
    }

    // Python's csv module reads back exactly the cells written.
    void csvCells_data()
    {
        QTest::addColumn<bool>("rates");
        QTest::newRow("rate form") << true;
        QTest::newRow("short form") << false;
    }
    void csvCells()
    {
        QFETCH(bool, rates);
        AssetIO::ExportOptions options = logOptions();
        options.includeFrameRates = rates;
        const QByteArray text = AssetIO::logEntriesToCSVData(threeEntries(), options);
        QString error;
        const QList<QStringList> rows = OutsideTools::pythonCsvRows(text, QStringLiteral(","), &error);
        // Five rows precede the entries, with the column titles in row 4, and three entries
        // follow. The line feed inside the first comment must not add a row, which it would if the
        // cell weren't quoted.
        QVERIFY2(rows.size() == 8, qPrintable(error));
        QCOMPARE(rows.at(1), QStringList{QStringLiteral("# QUARN Export of Markers from A001")});
        QCOMPARE(rows.at(4), (QStringList{"In", "Out", "Name", "Comment", "Rating", "Color", "Players"}));
        // The joined list "a,b" holds the separator itself, so it arrives as one cell only if the
        // exporter quotes it.
        QCOMPARE(rows.at(5),
                 (QStringList{rates ? "10:00:01:00:25/1" : "10:00:01:00", rates ? "10:00:02:12:25/1" : "10:00:02:12",
                              "Goal", "left, then \"right\"\nand in", "5", "red", "a,b"}));
        // The placeholder has as many groups as a time in the same form: five with the rate, four
        // without.
        QCOMPARE(rows.at(6).at(1), rates ? QStringLiteral("--:--:--:--:--") : QStringLiteral("--:--:--:--"));
        // The second entry's dark magenta is "purple" here but "magenta" in the marker list; each
        // format has its own color names.
        QCOMPARE(rows.at(6).at(5), QStringLiteral("purple"));
        // A missing name stays empty in the CSV, without the "Marker 3" that the marker list puts
        // in its place.
        QCOMPARE(rows.at(7).at(2), QString());
    }

    void avidMarkerList()
    {
        // Must come before the export, since it applies to a message still to be issued. It also
        // acts as a check: QtTest fails the test if the warning for the color never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^unexpected marker color:")));
        AssetIO::ExportOptions options = logOptions();
        options.includeCsvBom = true;
        const QByteArray text = AssetIO::logEntriesToAvidMarkersData(threeEntries(), options);
        QVERIFY(text.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = OutsideTools::pythonCsvRows(text, QStringLiteral("\t"));
        // This list has no heading or title rows, so row 0 is already the first entry. Its times
        // lack the rate, although options without an explicit rate setting give the long form in
        // the page.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), (QStringList{"Goal", "10:00:01:00", "V1", "red", "left, then \"right\"\nand in", "1"}));
        QCOMPARE(rows.at(1), (QStringList{"Corner", "10:00:03:00", "V1", "magenta", "tab\there", "1"}));
        // Unnamed, the third entry is "Marker 3"; orange has no name in this list.
        QCOMPARE(rows.at(2), (QStringList{"Marker 3", "10:00:05:00", "V1", "", "no name", "1"}));
        // Doubled quotes are right only inside a quoted cell. Here the text would follow the tab
        // directly, without an opening quote, and a reader would then keep both quotes.
        QVERIFY(text.contains("\tleft, then \"\"right") == false);
        // A tab is the separator in this format, so a cell that holds one must be quoted, while
        // the plain "no name" below stays bare.
        QVERIFY(text.contains("\"tab\there\""));
        QVERIFY(!text.contains("\"no name\""));
    }

    void xmlDocument()
    {
        const QByteArray bytes = AssetIO::logEntriesToXMLData(threeEntries(), logOptions());
        QString error;
        QVERIFY2(OutsideTools::xmllintAccepts(bytes, &error), qPrintable(error));
        const QString text = QString::fromUtf8(bytes);
        // The capture ID is written once, as the first child of the markers element, not with each
        // entry. The eight blanks are the indent of the second level, so this check also depends
        // on the formatting.
        QVERIFY(text.contains(QStringLiteral("<markers>\n        <capture>42</capture>")));
        QVERIFY(text.contains(QStringLiteral("<in>10:00:01:00:25/1</in>")));
        QVERIFY(text.contains(QStringLiteral("<out>--:--:--:--:--</out>")));
        // Three entries, three colors: orange is written here too, unlike in the marker list.
        QCOMPARE(text.count(QStringLiteral("<color>")), 3);
        // XML gives the order of attributes no meaning, so either order passes.
        QVERIFY(text.contains(QStringLiteral("<customfield id=\"k1\" username=\"Players\">"))
                || text.contains(QStringLiteral("<customfield username=\"Players\" id=\"k1\">")));
        // With 0 in the first entry, the 9 in the last one isn't taken instead and the element is
        // left out.
        QList<Quarn::LogEntryData> noCapture = threeEntries();
        noCapture.first().setCaptureID(0);
        noCapture.last().setCaptureID(9);
        QVERIFY(!AssetIO::logEntriesToXMLData(noCapture, logOptions()).contains("<capture>"));
    }

    // The export of 100 000 log entries (twelve elements each, a custom field of several values among
    // them) reads back whole: the reader's bound on elements grows with the bytes, and what the exporter
    // writes stays within it however many entries there are, also entries of empty fields.
    void largeExportsReadBack_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("100 000 entries") << false;
        QTest::newRow("100 000 entries of empty fields") << true;
    }
    void largeExportsReadBack()
    {
        QFETCH(bool, empty);
        constexpr int count = 100000;
        QList<Quarn::LogEntryData> entries;
        entries.reserve(count);
        for (int i = 0; i < count; ++i) {
            // Starts at one hour (90000 frames at 25 per second) and moves on 10 frames per entry.
            // The last entry is at frame 1089990, which is 12:06:39:15, so the times don't pass
            // midnight. The out time 5 frames later stays before the next entry.
            const Media::Timecode in = Media::Timecode::fromFrameCount(90000 + i * 10, OutsideTools::rate25());
            Quarn::LogEntryData logged = empty
                ? OutsideTools::entry(in, Media::Timecode(), QString(), QString())
                : OutsideTools::entry(in, in.addFrames(5), QStringLiteral("Goal %1").arg(i),
                                      QStringLiteral("shot, left"), QColor(Qt::red));
            // The empty case has three empty strings, not an empty list, so the field still has
            // values to write and the elements are as short as they can be.
            logged.setCustomValue(QStringLiteral("k1"),
                                  empty ? QStringList{QString(), QString(), QString()}
                                        : QStringList{QStringLiteral("a"), QStringLiteral("b")});
            entries.append(logged);
        }
        AssetIO::ExportOptions options = logOptions();
        options.includeCustomMetadata = true;
        const QByteArray bytes = AssetIO::logEntriesToXMLData(entries, options);
        QXmlStreamReader counter(bytes);
        qint64 elements = 0;
        // Counts start tags independently of the importer. The loop also ends at a parse error,
        // since atEnd is true then, and a document that breaks early would fall short of the count
        // below.
        while (!counter.atEnd())
            elements += counter.readNext() == QXmlStreamReader::StartElement ? 1 : 0;
        // The first condition makes sure the document is really large, more than ten elements per
        // entry. The second holds the exporter to an average of 30 bytes per element: 1200000
        // elements need at least 36000000 bytes. Shorter tags or less indentation would lower that
        // average.
        QVERIFY2(elements > 1000000 && bytes.size() >= 30 * elements,
                 qPrintable(QStringLiteral("%1 elements in %2 bytes").arg(elements).arg(bytes.size())));
        AssetIO::XmlParseError error;
        const QList<Quarn::LogEntryData> back = AssetIO::logEntriesFromXMLData(bytes, &error);
        QVERIFY2(error.isNull(), qPrintable(error.message));
        QCOMPARE(int(back.size()), count);
        QCOMPARE(back.last().inTime(), entries.last().inTime());
        QCOMPARE(back.last().name(), entries.last().name());
        // Custom values come back under the field's name.
        QVERIFY(back.last().custom().contains(QStringLiteral("Players")));
        // For empty fields only the presence of the field is checked, not the form its values come
        // back in.
        if (!empty)
            QCOMPARE(back.last().custom().value(QStringLiteral("Players")).toStringList(),
                     (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // Names and comments are text in the page: markup in them is shown, never obeyed.
    void htmlPage()
    {
        QList<Quarn::LogEntryData> entries = threeEntries();
        QString comment = QStringLiteral("<!-- hidden? --> <b>bold?</b> ");
        // XML 1.0 doesn't allow this control character, not even as a character reference, so
        // escaping can't save it. The page must drop it, and the text expected below runs straight
        // on to "ctl".
        comment.append(QChar(1));
        comment.append(QStringLiteral("ctl"));
        entries.first().setComment(comment);
        entries.first().setThumbnailName(QStringLiteral("thumb-1234.png"));
        const QByteArray page = AssetIO::logEntriesToHtmlData(entries, logOptions());
        QString error;
        // The page has to be well-formed XML as well as HTML, so an unclosed tag or a bare
        // ampersand would fail here.
        QVERIFY2(OutsideTools::xmllintAccepts(page, &error), qPrintable(error));
        const QStringList events = OutsideTools::pythonHtmlEvents(page, &error);
        QVERIFY2(!events.isEmpty(), qPrintable(error));
        // The whole comment must arrive as a single piece of text. If its markup were taken as
        // tags, the parser would split it into several events.
        QVERIFY2(events.contains(QStringLiteral("data '<!-- hidden? --> <b>bold?</b> ctl'")),
                 qPrintable(events.filter(QStringLiteral("bold")).join(QLatin1Char(' '))));
        // Joined first, because a comment event would carry its text after the word, and contains
        // on the list finds only whole items.
        QVERIFY(!events.join(QLatin1Char('\n')).contains(QLatin1String("comment ")));
        QVERIFY(!events.contains(QStringLiteral("start b ")));
        QVERIFY(events.contains(QStringLiteral("data 'QUARN Export of Markers from A001'")));
        QVERIFY(events.contains(QStringLiteral("data 'a, b'")));
        QVERIFY(events.contains(QStringLiteral("data '10:00:02:12:25/1'")));
        const QStringList images = events.filter(QRegularExpression(QStringLiteral("^start img src=http://.*images/")));
        // Only the first entry has a thumbnail name; the other two must not produce an image.
        QCOMPARE(images.size(), 1);
        // One more than the seven columns of the CSV.
        QCOMPARE(events.filter(QStringLiteral("start th ")).size(), 8);
    }

    void subtitles()
    {
        const QByteArray text = AssetIO::logEntriesToAvidSubtitleData(threeEntries(), logOptions());
        // The title is the comment, not the name, and the times have no rate. The second entry is
        // absent because it has no out time.
        QCOMPARE(text,
                 QByteArray("<begin subtitles>\n\n10:00:01:00 10:00:02:12\nleft, then \"right\"\nand in\n\n"
                            "10:00:05:00 10:00:06:00\nno name\n\n<end subtitles>"));
    }

    // A title keeps the subtitle layout, so that the text reads back into the same entries: blank
    // lines go, and a line that begins like a timecode is set in by a blank.
    void subtitleTitles_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QString>("readBack");
        // The line of two blanks counts as blank, the CRLF after "second" goes too, and one line
        // feed remains between the two lines.
        QTest::newRow("blank lines") << "first\n\n  \nsecond\r\n\r\n" << QByteArray("first\nsecond") << "first\nsecond";
        // Only a timecode at the start of a line matters, so the middle line stays as it is. On
        // reading, the first line loses the added blank again but the third keeps it, which is why
        // the text read back differs from the comment.
        QTest::newRow("timecode-like lines") << "10:00:00 kick-off\nat 10:00:00\n10:00:02:00 10:00:03:00"
                                             << QByteArray(" 10:00:00 kick-off\nat 10:00:00\n 10:00:02:00 10:00:03:00")
                                             << "10:00:00 kick-off\nat 10:00:00\n 10:00:02:00 10:00:03:00";
        // Nothing is left of this title, so its entry is dropped, times included, and only the
        // entry after it is read back.
        QTest::newRow("blank lines only") << "\n \n\t" << QByteArray() << QString();
    }
    void subtitleTitles()
    {
        QFETCH(QString, comment);
        QFETCH(QByteArray, title);
        QFETCH(QString, readBack);
        // The second entry shows that whatever the first title holds, the entry after it is still
        // found with its own times and text.
        const QList<Quarn::LogEntryData> entries
            = {OutsideTools::entry(at25(10, 0, 1, 0), at25(10, 0, 2, 0), QString(), comment),
               OutsideTools::entry(at25(10, 0, 5, 0), at25(10, 0, 6, 0), QString(), QStringLiteral("after"))};
        const QByteArray text = AssetIO::logEntriesToAvidSubtitleData(entries, logOptions());
        const QByteArray firstTitle = title.isEmpty() ? QByteArray() : "10:00:01:00 10:00:02:00\n" + title + "\n\n";
        QCOMPARE(text, "<begin subtitles>\n\n" + firstTitle + "10:00:05:00 10:00:06:00\nafter\n\n<end subtitles>");

        const QList<Quarn::LogEntryData> read = AssetIO::logEntriesFromAvidSubtitles(text);
        QCOMPARE(read.size(), readBack.isEmpty() ? 1 : 2);
        // The subtitle text holds no frame rate, so the times are compared as text.
        QCOMPARE(read.last().inTime().toString(), QStringLiteral("10:00:05:00"));
        QCOMPARE(read.last().comment(), QStringLiteral("after"));
        if (!readBack.isEmpty()) {
            QCOMPARE(read.first().inTime().toString(), QStringLiteral("10:00:01:00"));
            QCOMPARE(read.first().outTime().toString(), QStringLiteral("10:00:02:00"));
            QCOMPARE(read.first().comment(), readBack);
        }
    }

    // Cells and a source name that other writers get wrong: Python's csv reads the comment block as
    // its own rows and every cell as written, and the import gives back exactly what was written.
    void csvHostileCells()
    {
        AssetIO::ExportOptions options = logOptions();
        // The source name goes into the comment block. Unquoted, its line feed would begin a row
        // that lacks the "#" sign.
        options.sourceName = QStringLiteral("Reel \"7\",\nline two");
        // These would suffer from an import that trims cells, guesses the separator from the
        // semicolons, or takes a title word or a "#" inside a row for structure. Names and
        // comments are paired by index, so both lists need the same length.
        const QStringList names = {QStringLiteral("Timecode"), QStringLiteral(" padded\t"), QStringLiteral("a;b;c;d"),
                                   QStringLiteral("\tx"), QStringLiteral("#1")};
        const QStringList comments = {QStringLiteral("  two blanks  "), QStringLiteral("x,\"y\""),
                                      QStringLiteral("semi;colon;s"), QStringLiteral("\n"), QStringLiteral(" ")};
        QList<Quarn::LogEntryData> entries;
        for (int i = 0; i < names.size(); ++i)
            entries.append(OutsideTools::entry(at25(10, 0, i, 0), at25(10, 0, i, 10), names.at(i), comments.at(i)));
        const QByteArray text = AssetIO::logEntriesToCSVData(entries, options);

        QString error;
        const QList<QStringList> rows = OutsideTools::pythonCsvRows(text, QStringLiteral(","), &error);
        QVERIFY2(rows.size() == 5 + names.size(), qPrintable(error + QString::fromUtf8(text)));
        QCOMPARE(rows.at(1), QStringList{QStringLiteral("# QUARN Export of Markers from ") + options.sourceName});
        // The blank after the sign must survive, although nothing follows it.
        QCOMPARE(rows.at(3), QStringList{QStringLiteral("# ")});
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(rows.at(5 + i).at(2), names.at(i));
            QCOMPARE(rows.at(5 + i).at(3), comments.at(i));
        }

        QStringList refused;
        const QList<Quarn::LogEntryData> read = AssetIO::logEntriesFromCSVData(text, &refused);
        // Without this check, a refused row would show only as a wrong count, not as the text that
        // was refused.
        QCOMPARE(refused, QStringList());
        QCOMPARE(read.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(read.at(i).name(), names.at(i));
            QCOMPARE(read.at(i).comment(), comments.at(i));
            QCOMPARE(read.at(i).inTime(), entries.at(i).inTime());
            QCOMPARE(read.at(i).outTime(), entries.at(i).outTime());
        }
    }

    // The CSV text is written straight, without a table of lines: byte for byte what the table of
    // the same records writes, on cells that test the escaping and the encoding; Python's csv and the
    // import read the same cells from it.
    void csvTextMatchesTable_data()
    {
        QTest::addColumn<QString>("cell");
        // Together these halves make one character: 0x10000 + 0x3C * 0x400 + 0x3AC = 0x1F3AC. The
        // rows below also use them apart and in the wrong order, where no valid UTF-8 exists for
        // them.
        const QChar high(0xD83C);
        const QChar low(0xDFAC);
        QTest::newRow("quotes") << QStringLiteral("say \"hi\", \"\"twice\"\"");
        // Written as four quotes: the opening one, the doubled one from the cell, and the closing
        // one.
        QTest::newRow("only a quote") << QStringLiteral("\"");
        QTest::newRow("line feeds") << QStringLiteral("one\ntwo\n");
        QTest::newRow("carriage returns") << QStringLiteral("a\rb\r\nc");
        QTest::newRow("separators") << QStringLiteral(",a,;b;");
        QTest::newRow("blanks around") << QStringLiteral(" \tpadded\t ");
        QTest::newRow("comment sign") << QStringLiteral("# not a comment");
        QTest::newRow("pair of surrogates") << QString(high) + low + QStringLiteral(" clapper");
        // What follows the half in the file is the exporter's own quote or separator, so encoding
        // the text piece by piece has to agree with encoding it whole at that seam.
        QTest::newRow("lone high surrogate at the end") << QStringLiteral("cut ") + high;
        QTest::newRow("lone low surrogate first") << low + QStringLiteral(" cut");
        QTest::newRow("swapped pair") << QString(low) + high;
        QTest::newRow("nul and byte-order mark")
            << QStringLiteral("a") + QChar(0) + QChar(0xFEFF) + QStringLiteral("b");
        // The characters that call for quoting come only after 5000 plain ones, so the whole cell
        // has to be looked at.
        QTest::newRow("long") << QString(5000, QLatin1Char('x')) + QStringLiteral(",\"");
    }
    void csvTextMatchesTable()
    {
        QFETCH(QString, cell);
        AssetIO::ExportOptions options = logOptions();
        options.sourceName = cell;
        QList<Quarn::LogEntryData> entries = threeEntries();
        entries[1].setName(cell);
        entries[2].setComment(cell);
        // The two items are joined by a comma, so this cell needs quoting whatever the row's text
        // is.
        entries[0].setCustomValue(QStringLiteral("k1"), QStringList{cell, cell});
        // The order matters after the loop: the option is left on, so the text read back further
        // down begins with the byte-order mark and both readers have to cope with it.
        for (const bool bom : {false, true}) {
            options.includeCsvBom = bom;
            // A new table for each pass, so that no rows from the pass before can get into the
            // comparison.
            CSVReader table;
            table.setSeparator(QLatin1Char(','));
            AssetIO::logEntriesToCSV(table, entries, options);
            const QByteArray text = AssetIO::logEntriesToCSVData(entries, options);
            QCOMPARE(text, table.toByteArray(bom));
        }

        const QByteArray text = AssetIO::logEntriesToCSVData(entries, options);
        QString error;
        const QList<QStringList> rows = OutsideTools::pythonCsvRows(text, QStringLiteral(","), &error);
        QVERIFY2(rows.size() == 8, qPrintable(error));
        const QList<Quarn::LogEntryData> read = AssetIO::logEntriesFromCSVData(text);
        QCOMPARE(read.size(), 3);
        // A broken pair is encoded as what the text's whole encoding gives for it: both readers read
        // that back alike, the import taking every line end for a line feed.
        const auto lineFeeds = [](QString text) {
            // The pair must go first. "a\rb\r\nc" then becomes "a\nb\nc"; with single carriage
            // returns replaced first, the pair would turn into two line feeds.
            return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        };
        QCOMPARE(read.at(1).name(), lineFeeds(rows.at(6).at(2)));
        QCOMPARE(read.at(2).comment(), lineFeeds(rows.at(7).at(3)));
        QCOMPARE(read.at(0).customValue(QStringLiteral("Players")).toString(), lineFeeds(rows.at(5).at(6)));
        // A lone half can't survive the encoding, so only well-formed text is compared with the
        // original. For the others it is enough that both readers agree.
        if (QStringView(cell).isValidUtf16()) {
            QCOMPARE(rows.at(6).at(2), cell);
            QCOMPARE(read.at(2).comment(), lineFeeds(cell));
        }
    }

    // Runs of entries at one rate share the rate's text: every time cell is still what timecodeText
    // gives for it, across changes of rate, drop frame or not, and times without a rate.
    void csvTimeCellsAcrossRates()
    {
        // The order is the test. The second and third rates differ only in the drop-frame flag,
        // the third and fourth are equal and form a run, and the default one has no rate, so text
        // kept from the run must not leak into it or into the 24 that follows.
        const Media::FrameRate rates[] = {Media::FrameRate(25, 1, false),
                                          Media::FrameRate(30000, 1001, true),
                                          Media::FrameRate(30000, 1001, false),
                                          Media::FrameRate(30000, 1001, false),
                                          Media::FrameRate(),
                                          Media::FrameRate(24, 1, false)};
        QList<Quarn::LogEntryData> entries;
        for (const Media::FrameRate& rate : rates)
            entries.append(OutsideTools::entry(Media::Timecode(10, 0, 1, 2, rate), Media::Timecode(),
                                               QStringLiteral("n"), QStringLiteral("c")));
        // A negative field has the placeholder; a frame number wider than two digits is written whole.
        entries.append(OutsideTools::entry(Media::Timecode(-1, 0, 1, 2, rates[0]),
                                           Media::Timecode(10, 0, 1, 999, Media::FrameRate(1000, 1, false)),
                                           QStringLiteral("n"), QStringLiteral("c")));
        for (const bool withRates : {true, false}) {
            AssetIO::ExportOptions options = logOptions();
            options.includeFrameRates = withRates;
            const QList<QStringList> rows
                = OutsideTools::pythonCsvRows(AssetIO::logEntriesToCSVData(entries, options), QStringLiteral(","));
            // Six entries from the rates and one with odd fields, so 5 + 7 = 12 rows.
            QCOMPARE(rows.size(), 5 + entries.size());
            for (int i = 0; i < entries.size(); ++i) {
                // The expected text is worked out for each time on its own, so a rate text wrongly
                // carried over from an earlier cell shows as a difference.
                QCOMPARE(rows.at(5 + i).at(0), AssetIO::timecodeText(entries.at(i).inTime(), withRates));
                QCOMPARE(rows.at(5 + i).at(1), AssetIO::timecodeText(entries.at(i).outTime(), withRates));
            }
        }
    }

    // A custom cell is what customValueText gives for the value, list items joined by ",", as Python
    // reads it back.
    void csvCustomCells_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("text") << QVariant(QStringLiteral("x, \"y\"")) << QStringLiteral("x, \"y\"");
        QTest::newRow("empty list") << QVariant(QStringList()) << QString();
        QTest::newRow("one item") << QVariant(QStringList{QStringLiteral("a")}) << QStringLiteral("a");
        // Items are joined without any escaping: "a", "b,c" and an empty item give "a,b,c,". The
        // cell can't be split back into the same items with certainty, and the last comma is the
        // only trace of the empty one.
        QTest::newRow("items holding the separator")
            << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b,c"), QString()}) << QStringLiteral("a,b,c,");
        QTest::newRow("variant list") << QVariant(QVariantList{1, QStringLiteral("b")}) << QStringLiteral("1,b");
        QTest::newRow("number") << QVariant(7) << QStringLiteral("7");
        // An invalid value gives the same empty cell as an empty list.
        QTest::newRow("no value") << QVariant() << QString();
    }
    void csvCustomCells()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, cell);
        // Checked on its own first, so a failure here points to the conversion and one further
        // down to the writing of the cell.
        QCOMPARE(AssetIO::customValueText(value, QStringLiteral(",")), cell);
        // Between a list and a missing value, so that a text reused from one entry to the next shows.
        QList<Quarn::LogEntryData> entries = threeEntries();
        entries[1].setCustomValue(QStringLiteral("k1"), value);
        const QList<QStringList> rows
            = OutsideTools::pythonCsvRows(AssetIO::logEntriesToCSVData(entries, logOptions()), QStringLiteral(","));
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows.at(5).at(6), QStringLiteral("a,b"));
        QCOMPARE(rows.at(6).at(6), cell);
        // The third entry never had the field, so neither the list nor the tested value may be
        // repeated here.
        QCOMPARE(rows.at(7).at(6), QString());
    }

    void transcript()
    {
        const QByteArray text = AssetIO::logEntriesToTranscriptData(threeEntries(), logOptions());
        // Skips the heading, whose time of creation differs from run to run. Should the blank line
        // be absent, indexOf gives -1 and body is 1, so the comparison fails instead of passing by
        // chance.
        const int body = text.indexOf("\n\n") + 2;
        // Times go down to seconds only: 10:00:02:12 is written as 10:00:02. The brackets vanish
        // with a missing name, and without an out time the second entry ends after its comment.
        QCOMPARE(text.mid(body),
                 QByteArray("10:00:01 [Goal]\n\nleft, then \"right\"\nand in\n\n10:00:02\n\n"
                            "10:00:03 [Corner]\n\ntab\there\n\n"
                            "10:00:05\n\nno name\n\n10:00:06\n\n"));
    }
};

// The moc output has to be included after the class, because Q_OBJECT stands in a source file and
// not in a header. Without it the meta-object that QtTest needs to find the slots would be
// undefined when linking.
RIZIVE_TEST(LogEntryExportTest)
#include "LogEntryExportTest.moc"
