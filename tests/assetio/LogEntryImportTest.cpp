/*
 * Feeds small ALE, CSV, XML and tab-separated marker texts to the AssetIO import functions and
 * compares the entries that come back with expected values. The table-driven tests take their rows
 * from a _data method, and QtTest runs the test once for a row. Three round trips write entries
 * with the export functions first and then read the result back. One test reads the same CSV bytes
 * by two routes, straight from the text and through a CSVReader table, and requires equal entries
 * and equal refused lines.
 */
#include "assetio/LogEntryImport.h"

#include "OutsideTools.h"
#include "assetio/LogEntryExport.h"
#include "assetio/TimecodeText.h"
#include "core/text/CSVReader.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using OutsideTools::at100;
using OutsideTools::at25;

namespace {

// The three data rows cover a full row, an empty Comments field and an unreadable Start with an
// empty End. The heading gives FPS 25, yet the times read from the rows are expected as at100
// values, so the heading does not set their rate.
const QByteArray aleFile = "Heading\nFIELD_DELIM\tTABS\nVIDEO_FORMAT\t1080\nFPS\t25\n\n"
                           "Column\nName\tTracks\tStart\tEnd\tComments\tTape\n\n"
                           "Data\n"
                           "#1 goal\tV\t10:00:01:00\t10:00:02:00\tleft foot\tT1\n"
                           "Save\tV\t10:00:05:00\t10:00:06:10\t\tT1\n"
                           "Odd\tV\tnot a time\t\tno times\tT1\n";

} // namespace

// QtTest finds the tests through the meta-object: a private slot is run as a test, and a slot with
// the same name plus _data fills its table. Renaming one of such a pair without the other leaves
// the test without its rows.
class LogEntryImportTest : public QObject
{
    Q_OBJECT

private slots:
    void avidLogExchange()
    {
        // The "Odd" row has no readable time and must still count, so the size is 3. The marker
        // list reader, in contrast, drops a row whose time cannot be read.
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromAvidLogExchange(aleFile);
        QCOMPARE(entries.size(), 3);
        // ALE has no comment lines: a name starting with "#" is read.
        QCOMPARE(entries.at(0).name(), QStringLiteral("#1 goal"));
        QCOMPARE(entries.at(0).comment(), QStringLiteral("left foot"));
        QCOMPARE(entries.at(0).inTime(), at100(10, 0, 1, 0));
        QCOMPARE(entries.at(1).outTime(), at100(10, 0, 6, 10));
        // QString compares null and empty as equal, so this accepts either for the empty field.
        QCOMPARE(entries.at(1).comment(), QString());
        QVERIFY(entries.at(2).inTime().isNull());
        // The text has no rating column, so 3 is the rating an entry gets when none is given.
        QCOMPARE(entries.at(2).rating(), 3);
    }

    void avidLogExchangeHeadings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("entries");
        // An empty warning means that no message is expected. The column is a QString because
        // QtTest stores a string literal streamed into a row as a QString; the texts are wrapped
        // in QByteArray for the same reason.
        QTest::addColumn<QString>("warning");
        QTest::newRow("no Column line: read whole")
            << QByteArray("Name\tStart\tEnd\tX\nA\t01:00:00:00\t01:00:01:00\tx\n") << 1 << QString();
        // Comments is optional, and so is the Data line: the row directly below the headings is
        // read as an entry.
        QTest::newRow("no Comments column")
            << QByteArray("Column\nName\tStart\tEnd\tX\nA\t01:00:00:00\t01:00:01:00\tx\n") << 1 << QString();
        // One missing required heading refuses the whole text, even though the row itself holds
        // two good times.
        QTest::newRow("no Start column") << QByteArray("Column\nName\tBegin\tEnd\tX\nA\t01:00:00:00\t01:00:01:00\tx\n")
                                         << 0 << "^logEntriesFromAvidLogExchange: no column Start";
        // Missing headings are collected into one warning, here Name and End, instead of stopping
        // at the first.
        QTest::newRow("no Name and no End")
            << QByteArray("Column\nTitle\tStart\tStop\tX\nA\t01:00:00:00\t01:00:01:00\tx\n") << 0
            << "^logEntriesFromAvidLogExchange: no column Name, End";
        QTest::newRow("too few fields") << QByteArray("Column\nName\tStart\tEnd\n") << 0
                                        << "^logEntriesFromAvidSubtitle: not enough values at line 2";
    }
    void avidLogExchangeHeadings()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, entries);
        QFETCH(QString, warning);
        // The expectation has to be registered before the import runs. QtTest fails the test if
        // the message then never arrives, so this also proves that the warning is given.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QCOMPARE(AssetIO::logEntriesFromAvidLogExchange(text).size(), entries);
    }

    void csvLayouts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<Media::Timecode>("in");
        QTest::addColumn<Media::Timecode>("out");
        QTest::addColumn<QVariantMap>("custom");
        // The heading line is split at semicolons, so the comma in "fast,left" stays inside one
        // cell. Comments fills the entry's comment, while the unknown heading Keywords becomes a
        // custom field.
        QTest::newRow("forscene with semicolons")
            << QByteArray("Start;End;Comments;Keywords\n00:00:01:00;00:00:02:00;nice;fast,left\n") << 1 << QString()
            << "nice" << at100(0, 0, 1, 0) << at100(0, 0, 2, 0)
            << QVariantMap{{QStringLiteral("Keywords"), QStringLiteral("fast,left")}};
        // TCDIN and TCDOUT are taken as in and out times. Note is not taken as a comment: the
        // comment stays empty and the cell goes to the custom fields.
        QTest::newRow("filemaker") << QByteArray("TCDIN,TCDOUT,Note\n01:00:00:00,01:00:01:00,n\n") << 1 << QString()
                                   << QString() << at100(1, 0, 0, 0) << at100(1, 0, 1, 0)
                                   << QVariantMap{{QStringLiteral("Note"), QStringLiteral("n")}};
        // The first cell is a timecode and not a heading, so the columns count as in, out, name,
        // comment and rating, and the first line is an entry too: two lines give two entries.
        QTest::newRow("by position, first line is data")
            << QByteArray("01:00:00:00,01:00:01:00,First,c1,4\n02:00:00:00,02:00:01:00,Second,c2,2\n") << 2 << "First"
            << "c1" << at100(1, 0, 0, 0) << at100(1, 0, 1, 0) << QVariantMap();
        // Without a time column there is nothing to import. The values after the count only fill
        // the columns, since a row must supply them all; csvLayouts returns before it compares
        // them.
        QTest::newRow("only name and comment headings")
            << QByteArray("Name,Comment\na,b\n") << 0 << QString() << QString() << Media::Timecode()
            << Media::Timecode() << QVariantMap();
        // The line starting with "#" is skipped before the headings are looked for. The suffix
        // ":25/1" carries the rate, so these times equal at25 values, where times without it equal
        // at100 values.
        QTest::newRow("own layout with rate form") << QByteArray("# comment\nIn,Out,Name,Comment,Rating,Color,Extra\n"
                                                                 "10:00:00:00:25/1,10:00:01:00:25/1,N,C,4,Purple,e\n")
                                                   << 1 << "N"
                                                   << "C" << at25(10, 0, 0, 0) << at25(10, 0, 1, 0)
                                                   << QVariantMap{{QStringLiteral("Extra"), QStringLiteral("e")}};
        // With both headings filled, Comment wins and the Comments cell is kept as a custom field,
        // so neither text is lost. The empty Out cell gives a null out time.
        QTest::newRow("Comment kept, Comments becomes custom")
            << QByteArray("In,Out,Comment,Comments\n01:00:00:00,,mine,theirs\n") << 1 << QString() << "mine"
            << at100(1, 0, 0, 0) << Media::Timecode()
            << QVariantMap{{QStringLiteral("Comments"), QStringLiteral("theirs")}};
        // Here the Comment cell is empty, so Comments supplies the comment and must not show up a
        // second time among the custom fields.
        QTest::newRow("empty Comment takes Comments")
            << QByteArray("In,Out,Comment,Comments\n01:00:00:00,,,theirs\n") << 1 << QString() << "theirs"
            << at100(1, 0, 0, 0) << Media::Timecode() << QVariantMap();
        // The TimeCode heading selects the marker layout, where the time becomes the in time. The
        // second row has no time and is dropped, hence a count of 1.
        QTest::newRow("a timecode cell: marker layout")
            << QByteArray("Comment,Color,TimeCode\nkick,green,00:10:00:00\nnone,red,\n") << 1 << QString() << "kick"
            << at100(0, 10, 0, 0) << Media::Timecode() << QVariantMap();
    }
    void csvLayouts()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        QFETCH(QString, name);
        QFETCH(QString, comment);
        QFETCH(Media::Timecode, in);
        QFETCH(Media::Timecode, out);
        QFETCH(QVariantMap, custom);
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromCSVData(text);
        QCOMPARE(entries.size(), count);
        // Calling first() on an empty list is not allowed, so the rows that expect no entries end
        // here.
        if (count == 0)
            return;
        const Quarn::LogEntryData& first = entries.first();
        QCOMPARE(first.name(), name);
        QCOMPARE(first.comment(), comment);
        QCOMPARE(first.inTime(), in);
        QCOMPARE(first.outTime(), out);
        QCOMPARE(first.custom(), custom);
    }

    // Ratings are held to the range 1 to 5: 7 becomes 5 and 0 becomes 1. Text that is no number
    // gives 3, the same as an empty cell. The long number does not fit an int, so it counts as
    // unreadable and gives 3, not the upper limit 5.
    void csvRatings_data()
    {
        QTest::addColumn<QString>("rating");
        QTest::addColumn<int>("expected");
        QTest::newRow("seven") << "7" << 5;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("letter") << "x" << 3;
        QTest::newRow("empty") << "" << 3;
        QTest::newRow("beyond int") << "99999999999999" << 3;
    }
    void csvRatings()
    {
        QFETCH(QString, rating);
        QFETCH(int, expected);
        // For the row "seven" the data line becomes "01:00:00:00,,7": the in time makes it an
        // entry, and the out time is left empty.
        const QByteArray text = "In,Out,Rating\n01:00:00:00,," + rating.toUtf8() + "\n";
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromCSVData(text);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().rating(), expected);
    }

    // Rows written by Python's csv module (quotes, separators and line feeds in cells) read back
    // into the same entries, with and without a byte-order mark.
    void readsPythonsCsv_data()
    {
        QTest::addColumn<bool>("bom");
        QTest::newRow("plain") << false;
        QTest::newRow("byte-order mark") << true;
    }
    void readsPythonsCsv()
    {
        QFETCH(bool, bom);
        const QList<QStringList> rows
            = {{"In", "Out", "Name", "Comment", "Rating", "Color", "Players"},
               {"10:00:01:00:25/1", "10:00:02:00:25/1", "Goal, \"top\"", "line\nbreak", "5", "pink", "a,b"},
               {"10:00:03:00:25/1", "", "#2", "", "1", "", ""}};
        QString error;
        // An empty result means that the text could not be produced. The check below then fails
        // with the reported error, before the import could be blamed for it.
        QByteArray text = OutsideTools::pythonCsvText(rows, QStringLiteral(","), &error);
        QVERIFY2(!text.isEmpty(), qPrintable(error));
        // The mark stands directly before the first heading. If the import kept it as part of the
        // cell, that heading would no longer read "In" and the in times would be lost.
        if (bom)
            text.prepend("\xEF\xBB\xBF");
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromCSVData(text);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).name(), QStringLiteral("Goal, \"top\""));
        QCOMPARE(entries.at(0).comment(), QStringLiteral("line\nbreak"));
        QCOMPARE(entries.at(0).inTime(), at25(10, 0, 1, 0));
        // The name "pink" is mapped to Qt::magenta, which is not the colour that QColor itself
        // gives to that name.
        QCOMPARE(entries.at(0).color(), QColor(Qt::magenta));
        QCOMPARE(entries.at(0).rating(), 5);
        QCOMPARE(entries.at(0).customValue(QStringLiteral("Players")).toString(), QStringLiteral("a,b"));
        // The "#" stands in the third cell, not at the start of the line, so the record is not
        // taken for a comment.
        QCOMPARE(entries.at(1).name(), QStringLiteral("#2"));
        QCOMPARE(entries.at(1).rating(), 1);
        // An empty colour cell leaves the colour invalid; no default colour is put in its place.
        QVERIFY(!entries.at(1).color().isValid());
    }

    // The import reads records straight from the text: every edge of the text gives the entries, and
    // the refused lines, that the table of the same bytes gives.
    void csvRecordsReadAsTheTable_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("refused");
        // Player and Zone are unknown headings and so become custom fields. A full record under
        // this heading needs eight cells.
        const QByteArray heading = "In,Out,Name,Comment,Rating,Color,Player,Zone\n";
        // Line ends inside quotes belong to the cell: the first record runs over four lines, and
        // the whole text still gives two entries. Doubled quotes stand for one quote.
        QTest::newRow("quoted cells over lines") << heading
                + "10:00:01:00:25/1,,\"two\nlines\",\"a \"\"b\"\"\r\nc\",2,red,p,\"left,\nbox\"\n"
                  "10:00:02:00:25/1,,n,c,3,,p,z\n"
                                                 << 2 << QStringList();
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + heading + "10:00:01:00,,n,c,1,,p,z\n"
                                         << 1 << QStringList();
        QTest::newRow("last line without a line end") << heading + "10:00:01:00,,n,c,1,,p,z" << 1 << QStringList();
        QTest::newRow("last line a quoted cell without a line end")
            << heading + "10:00:01:00,,n,c,1,,p,\"z\"" << 1 << QStringList();
        // The second record has no in time, only an out time, and is still an entry. The mix of
        // bare, blank and quoted empty cells is there for the null and empty comparison in the
        // test.
        QTest::newRow("empty and quoted empty cells")
            << heading + "10:00:01:00,,,\"\",,, ,\"\"\n,10:00:02:00,\"\" ,,\"\",\"\",,\n"
            << 2 << QStringList();
        // The first record has seven cells against eight headings. It is refused with its line
        // number, and reading goes on with the next record.
        QTest::newRow("a line short of its custom fields")
            << heading + "10:00:01:00,,n,c,1,,p\n10:00:02:00,,n,c,1,,p,z\n"
            << 1 << QStringList{QStringLiteral("Line: 2. Fields count mismatch")};
        // Bytes that are not valid UTF-8 must not cost the record. The blank before "clap" is
        // needed in the source: a hex escape takes in the hex digits that follow it, and "c" is
        // one.
        QTest::newRow("surrogate pairs and broken bytes")
            << heading + "10:00:01:00,,\xF0\x9F\x8E\xAC clap,\"\xED\xA0\x80\",1,,\xF0\x9F\x98\x80,\xFF\n"
            << 1 << QStringList();
        // A carriage return alone ends a record, even though the heading line ends with a line
        // feed.
        QTest::newRow("carriage returns alone")
            << heading + "10:00:01:00,,n,c,1,,p,z\r10:00:02:00,,n,c,1,,p,z\r" << 2 << QStringList();
        QTest::newRow("quote left open") << heading + "10:00:01:00,,\"open,c,1,,p,z\n10:00:02:00,,n,c,1,,p,z\n"
                                         << 1 << QStringList{QStringLiteral("Line: 2. Quote not closed")};
        // The separator is chosen line by line: the heading uses commas, the first record
        // semicolons. In the last record the commas win, so "c;d" stays one cell.
        QTest::newRow("a line choosing semicolons")
            << heading + "10:00:01:00;;n;\"c,d\";1;;p;z\n10:00:02:00,,n,c;d,1,,p,z\n"
            << 2 << QStringList();
        // Skipped lines are not errors: the "#" lines and the blank ones leave the refused list
        // empty.
        QTest::newRow("comments and blank lines between")
            << "# made\n\n" + heading + "#10:00:00:00,,x\n\n10:00:01:00,,n,c,1,,p,z\n"
            << 1 << QStringList();
        // Headings match without regard to case or surrounding blanks. Which of the two Player
        // cells is kept is not fixed here, only that both routes agree on it.
        QTest::newRow("headings with blanks and case, twice named")
            << QByteArray(" in ,OUT,Player,Player\n10:00:01:00,,a,b\n") << 1 << QStringList();
        // The layouts read through a table: by position (a "Color" in a data line asks for a colour
        // column), and markers.
        QTest::newRow("by position, a Color cell below")
            << QByteArray("01:00:00:00,01:00:01:00,A,c,4,red\n02:00:00:00,,Color,c,2,pink\n") << 2 << QStringList();
        QTest::newRow("marker layout after a refused line")
            << QByteArray("Timecode,Comment\n1,2,3\n00:10:00:00,kick\n") << 1
            << QStringList{QStringLiteral("Line: 2. Fields count mismatch")};
        QTest::newRow("heading only") << heading << 0 << QStringList();
        // The first line is refused and the second is a comment, so not even a heading remains;
        // the result is an empty list and one refused line.
        QTest::newRow("nothing kept") << QByteArray("\"open\n# c\n") << 0
                                      << QStringList{QStringLiteral("Line: 1. Quote not closed")};
    }
    void csvRecordsReadAsTheTable()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        QFETCH(QStringList, refused);
        QStringList refusedLines;
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromCSVData(text, &refusedLines);
        QCOMPARE(refusedLines, refused);
        // The second route: the same bytes are parsed into a table first, and the entries are then
        // built from that table. Its errors must equal the refused lines of the direct route.
        const CSVReader table(text);
        QCOMPARE(table.errors(), refused);
        const QList<Quarn::LogEntryData> fromTable = AssetIO::markersFromCSV(table);
        // Both sizes are checked before the loop. QCOMPARE leaves the method on a mismatch, so
        // at(i) is never reached with an index past the end of the shorter list.
        QCOMPARE(entries.size(), count);
        QCOMPARE(fromTable.size(), count);
        for (int i = 0; i < count; ++i) {
            const Quarn::LogEntryData& entry = entries.at(i);
            const Quarn::LogEntryData& expected = fromTable.at(i);
            QCOMPARE(entry.inTime(), expected.inTime());
            QCOMPARE(entry.outTime(), expected.outTime());
            QCOMPARE(entry.name(), expected.name());
            QCOMPARE(entry.comment(), expected.comment());
            QCOMPARE(entry.rating(), expected.rating());
            QCOMPARE(entry.color(), expected.color());
            // A QVariantMap returns its keys sorted, so the lists can be compared whatever the
            // order of the columns.
            QCOMPARE(entry.custom().keys(), expected.custom().keys());
            // Null and empty apart: a quoted empty cell is a null text, an unquoted one an empty one.
            for (const QString& key : entry.custom().keys()) {
                // A null text and an empty text compare as equal here, so this line alone cannot
                // tell them apart.
                QCOMPARE(entry.custom().value(key).toString(), expected.custom().value(key).toString());
                QCOMPARE(entry.custom().value(key).isNull(), expected.custom().value(key).isNull());
            }
        }
    }

    void csvRoundTrip()
    {
        AssetIO::ExportOptions options;
        // The custom value is stored under the key "k" but written under the heading "Players".
        // The import knows only the heading, so the value comes back under "Players".
        options.logEntryFieldNames = {{QStringLiteral("k"), QStringLiteral("Players")}};
        // The comma, the quotes and the line feed would break the record apart if the export did
        // not quote these cells.
        Quarn::LogEntryData entry
            = OutsideTools::entry(at25(10, 0, 1, 0), at25(10, 0, 2, 0), QStringLiteral("n, \"q\""),
                                  QStringLiteral("c\nd"), QColor(Qt::cyan), 4);
        entry.setCustomValue(QStringLiteral("k"), QStringLiteral("x"));
        const QList<Quarn::LogEntryData> read
            = AssetIO::logEntriesFromCSVData(AssetIO::logEntriesToCSVData({entry}, options));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().name(), entry.name());
        QCOMPARE(read.first().comment(), entry.comment());
        QCOMPARE(read.first().inTime(), entry.inTime());
        QCOMPARE(read.first().outTime(), entry.outTime());
        QCOMPARE(read.first().color(), entry.color());
        QCOMPARE(read.first().rating(), 4);
        QCOMPARE(read.first().customValue(QStringLiteral("Players")).toString(), QStringLiteral("x"));
    }

    void xmlDocuments_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<Media::Timecode>("in");
        QTest::addColumn<Media::Timecode>("out");
        // In a version 2 document, logentries alone yield nothing, while the version 1 row below
        // reads the same element.
        QTest::newRow("version 2, logentries only") << QByteArray(
            "<quarn version=\"2\"><logentries><logentry><in>01:00:00:00</in></logentry></logentries></quarn>")
                                                    << 0 << Media::Timecode() << Media::Timecode();
        QTest::newRow("version 1 logentries")
            << QByteArray("<quarn version=\"1\"><logentries><logentry><in>01:00:00:00</in><out>01:00:01:00</out>"
                          "<rating>9</rating></logentry></logentries></quarn>")
            << 1 << at100(1, 0, 0, 0) << at100(1, 0, 1, 0);
        // A marker needs a time: the one with only an in time is kept with a null out time, and
        // the one that has just a name is dropped.
        QTest::newRow("marker with only in")
            << QByteArray("<quarn version=\"2\"><markers><marker><in>01:00:00:00:25/1</in></marker>"
                          "<marker><name>none</name></marker></markers></quarn>")
            << 1 << at25(1, 0, 0, 0) << Media::Timecode();
        // The old form holds a single timecode element, which becomes the in time.
        QTest::newRow("old-form markers") << QByteArray(
            "<quarn version=\"1\"><markers><marker><timecode>00:00:05:00</timecode><color>blue</color></marker>"
            "</markers></quarn>") << 1 << at100(0, 0, 5, 0)
                                          << Media::Timecode();
        // A second markers element, even an empty one, makes the import return nothing, including
        // the good marker in the first.
        QTest::newRow("two markers elements") << QByteArray(
            "<quarn version=\"2\"><markers><marker><in>01:00:00:00</in></marker></markers><markers/></quarn>")
                                              << 0 << Media::Timecode() << Media::Timecode();
    }
    void xmlDocuments()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        QFETCH(Media::Timecode, in);
        QFETCH(Media::Timecode, out);
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromXMLData(text);
        QCOMPARE(entries.size(), count);
        if (count == 0)
            return;
        QCOMPARE(entries.first().inTime(), in);
        QCOMPARE(entries.first().outTime(), out);
    }

    void xmlRoundTrip()
    {
        AssetIO::ExportOptions options;
        options.logEntryFieldNames = {{QStringLiteral("k"), QStringLiteral("Players")}};
        Quarn::LogEntryData entry = OutsideTools::entry(at25(10, 0, 1, 0), at25(10, 0, 2, 0), QStringLiteral("n"),
                                                        QStringLiteral("<c> & d"), QColor(Qt::darkMagenta), 2);
        // A list value must come back as a list of two texts, not as one joined text.
        entry.setCustomValue(QStringLiteral("k"), QStringList{QStringLiteral("x"), QStringLiteral("y")});
        const QList<Quarn::LogEntryData> read
            = AssetIO::logEntriesFromXMLData(AssetIO::logEntriesToXMLData({entry}, options));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().comment(), entry.comment());
        QCOMPARE(read.first().inTime(), entry.inTime());
        QCOMPARE(read.first().color(), QColor(Qt::darkMagenta));
        QCOMPARE(read.first().rating(), 2);
        // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma between "x" and "y" would split the macro argument.
        QCOMPARE(read.first().customValue(QStringLiteral("Players")).toStringList(), (QStringList{"x", "y"}));
    }

    void xmlParseErrorIsReported()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^readXMLFile:")));
        AssetIO::XmlParseError error;
        // Both elements are left open, so the parser fails. The caller gets an empty list, and the
        // error object tells this apart from a document without entries.
        QVERIFY(AssetIO::logEntriesFromXMLData("<quarn><markers>", &error).isEmpty());
        QVERIFY(!error.isNull());
        // Lines count from 1, and the text has no line break.
        QCOMPARE(error.line, 1);
    }

    void avidMarkers()
    {
        // Two of the four lines are left out: "short" has only four fields, and "soon" is no
        // timecode. The last line has an empty colour field and is kept with an invalid colour.
        const QByteArray text = "#1 goal\t10:00:01:00\tV1\tred\tfrom the left\t1\n"
                                "short\t10:00:02:00\tV1\tblue\n"
                                "no time\tsoon\tV1\tblue\tx\t1\n"
                                "Plain\t10:00:03:00\tV1\t\tplain\t1\n";
        const QList<Quarn::LogEntryData> entries = AssetIO::markerListFromAvidMarkers(text);
        QCOMPARE(entries.size(), 2);
        // The list has no comment lines: a marker named "#1 goal" is kept.
        QCOMPARE(entries.at(0).name(), QStringLiteral("#1 goal"));
        QCOMPARE(entries.at(0).comment(), QStringLiteral("from the left"));
        QCOMPARE(entries.at(0).color(), QColor(Qt::red));
        QCOMPARE(entries.at(0).inTime(), at100(10, 0, 1, 0));
        QVERIFY(entries.at(0).outTime().isNull());
        QVERIFY(!entries.at(1).color().isValid());
    }

    void avidMarkersTooFewFields()
    {
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^markerListFromAvidMarkers: not enough values at line 1")));
        // Four fields on the first line give a warning and an empty list, although the time in it
        // is readable.
        QVERIFY(AssetIO::markerListFromAvidMarkers("a\t10:00:00:00\tV1\tred\n").isEmpty());
    }

    void avidMarkersRoundTrip()
    {
        // The tab in the first comment is also the field separator, so it survives only if writer
        // and reader treat it alike. The second entry has no name on purpose.
        const QList<Quarn::LogEntryData> written
            = {OutsideTools::entry(at25(10, 0, 1, 0), Media::Timecode(), QStringLiteral("#3"), QStringLiteral("a\tb"),
                                   QColor(Qt::yellow)),
               OutsideTools::entry(at25(10, 0, 2, 0), Media::Timecode(), QString(), QStringLiteral("\"q\""),
                                   QColor(Qt::green))};
        const QList<Quarn::LogEntryData> read = AssetIO::markerListFromAvidMarkers(
            AssetIO::logEntriesToAvidMarkersData(written, AssetIO::ExportOptions()));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).name(), QStringLiteral("#3"));
        QCOMPARE(read.at(0).comment(), QStringLiteral("a\tb"));
        // The unnamed entry comes back named after its place in the list, counted from 1.
        QCOMPARE(read.at(1).name(), QStringLiteral("Marker 2"));
        QCOMPARE(read.at(1).comment(), QStringLiteral("\"q\""));
        QCOMPARE(read.at(1).color(), QColor(Qt::green));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file; without
// it the meta-object code would be missing when linking.
RIZIVE_TEST(LogEntryImportTest)
#include "LogEntryImportTest.moc"
