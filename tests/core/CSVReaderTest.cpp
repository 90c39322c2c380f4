/*
 * Checks CSVReader in both directions: bytes into records with line numbers and errors, and
 * records into bytes that read back the same. A null QChar as separator lets each record choose
 * between comma and semicolon, and the tests pass it wherever a table row leaves the separator
 * empty. Reading drops bad records and lists them as errors, while adding a mismatched line by
 * hand keeps it. The heading test depends on the order of its calls, since matchHeadings() moves
 * on by a line each time and value() uses the positions that the latest call stored.
 */
#include "core/text/CSVReader.h"

#include "core/text/CSVRecordReader.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using CSVLines = QList<QStringList>;

class CSVReaderTest : public QObject
{
    Q_OBJECT

private:
    // Reduces the lines to their fields, so that a table can be compared with a plain nested list.
    static CSVLines fieldsOf(const CSVReader& reader)
    {
        CSVLines result;
        for (const CSVReader::Line& line : reader.lines())
            result << line.fields;
        return result;
    }

    // Kept apart from the fields so that a wrong line number shows up as its own failure.
    static QList<int> lineNumbersOf(const CSVReader& reader)
    {
        QList<int> result;
        for (const CSVReader::Line& line : reader.lines())
            result << line.lineNumber;
        return result;
    }

private slots:
    // The line number expected for a record is that of the line on which it starts, counting
    // comments, blank lines and refused records.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<CSVLines>("expected");
        QTest::addColumn<QList<int>>("lineNumbers");
        QTest::addColumn<QStringList>("errors");

        // The line feed at the end closes the last record and does not start an empty one.
        QTest::newRow("plain, trailing line feed")
            << QByteArray("a,b\n1,2\n") << "," << CSVLines{{"a", "b"}, {"1", "2"}} << QList<int>{1, 2} << QStringList();
        QTest::newRow("fields trimmed, empty ones kept")
            << QByteArray(" a , ,c\n") << "," << CSVLines{{"a", "", "c"}} << QList<int>{1} << QStringList();
        QTest::newRow("carriage returns, comments counted")
            << QByteArray("# made by hand\r\na;b\r\"# quoted comment\r\n1;2") << ";" << CSVLines{{"a", "b"}, {"1", "2"}}
            << QList<int>{2, 4} << QStringList();
        QTest::newRow("quoted separator and doubled quotes")
            << QByteArray("\"He said \"\"hi, there\"\"\",x\n") << "," << CSVLines{{"He said \"hi, there\"", "x"}}
            << QList<int>{1} << QStringList();
        QTest::newRow("quoted field over several lines")
            << QByteArray("name,notes\nclip,\"line one\n# not a comment\nline three\"\nnext,x\n") << ","
            << CSVLines{{"name", "notes"}, {"clip", "line one\n# not a comment\nline three"}, {"next", "x"}}
            << QList<int>{1, 2, 5} << QStringList();
        // A line with just blanks and a separator has no content after trimming, so it is dropped
        // like an empty line but still counted.
        QTest::newRow("empty records skipped") << QByteArray("a,b\n\n , \n1,2\n") << ","
                                               << CSVLines{{"a", "b"}, {"1", "2"}} << QList<int>{1, 4} << QStringList();
        QTest::newRow("field count fixed by the first record")
            << QByteArray("a,b\n1,2,3\n4,5\n") << "," << CSVLines{{"a", "b"}, {"4", "5"}} << QList<int>{1, 3}
            << QStringList{"Line: 2. Fields count mismatch"};
        // A quote never closed would swallow the rest of the file: its line alone is refused.
        QTest::newRow("quote left open refuses its line only")
            << QByteArray("a,b\n1,\"open\n2,x\n3,y") << "," << CSVLines{{"a", "b"}, {"2", "x"}, {"3", "y"}}
            << QList<int>{1, 3, 4} << QStringList{"Line: 2. Quote not closed"};
        // The same recovery has to work when the record must also find its own separator.
        QTest::newRow("quote left open, separator chosen")
            << QByteArray("a;b\n\"open\n1;2\n") << "" << CSVLines{{"a", "b"}, {"1", "2"}} << QList<int>{1, 3}
            << QStringList{"Line: 2. Quote not closed"};
        QTest::newRow("quote left open on the last line") << QByteArray("a,b\n1,\"open") << "," << CSVLines{{"a", "b"}}
                                                          << QList<int>{1} << QStringList{"Line: 2. Quote not closed"};
        // Left in place, the mark would become part of the first heading, and a search for "name"
        // would miss it.
        QTest::newRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBFname,size\n") << ","
                                                 << CSVLines{{"name", "size"}} << QList<int>{1} << QStringList();
        QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9,\xE6\x97\xA5\n") << "," << CSVLines{{"café", "日"}}
                               << QList<int>{1} << QStringList();
        // The character seen more often wins: two semicolons against one comma in both records.
        QTest::newRow("each record chooses its separator")
            << QByteArray("a;b;c,d\ne;f,g;h\n") << "" << CSVLines{{"a", "b", "c,d"}, {"e", "f,g", "h"}}
            << QList<int>{1, 2} << QStringList();
        QTest::newRow("comma wins a tie")
            << QByteArray("a,b;c\n") << "" << CSVLines{{"a", "b;c"}} << QList<int>{1} << QStringList();
        // The cases below agree with Python's csv module on the same bytes.
        QTest::newRow("quote inside an unquoted field is a character")
            << QByteArray("5\" reel,x\n") << "," << CSVLines{{"5\" reel", "x"}} << QList<int>{1} << QStringList();
        QTest::newRow("quote inside an unquoted field, quoted field after")
            << QByteArray("size,note\n12\" vinyl,\"first\n#second\"\nnext,x\n") << ","
            << CSVLines{{"size", "note"}, {"12\" vinyl", "first\n#second"}, {"next", "x"}} << QList<int>{1, 2, 4}
            << QStringList();
        // Text behind a closing quote is joined to what was quoted: ab and c make abc.
        QTest::newRow("text after a closing quote")
            << QByteArray("\"ab\"c,d\n") << "," << CSVLines{{"abc", "d"}} << QList<int>{1} << QStringList();
        // The length is given because QByteArray would otherwise stop at the NUL; 14 counts the
        // bytes up to the last line feed.
        QTest::newRow("NUL read past") << QByteArray("a,b\n1,2\0x\n3,4\n", 14) << ","
                                       << CSVLines{{"a", "b"}, {"1", QString("2") + QChar(0) + "x"}, {"3", "4"}}
                                       << QList<int>{1, 2, 3} << QStringList();
        QTest::newRow("comment record with a quoted field over lines")
            << QByteArray("#x,\"\ny\",z\na,b\n") << "," << CSVLines{{"a", "b"}} << QList<int>{3} << QStringList();
        // The # counts although it stands inside quotes, as the first character of the unquoted
        // field.
        QTest::newRow("comment record over lines, separator chosen")
            << QByteArray("\"# note\";\"one\ntwo\"\na;b\n") << "" << CSVLines{{"a", "b"}} << QList<int>{3}
            << QStringList();
        // Counting the quoted commas would give two against one semicolon and choose the wrong
        // separator.
        QTest::newRow("separators inside quotes are not counted")
            << QByteArray("\"a,b,c\";d\n") << "" << CSVLines{{"a,b,c", "d"}} << QList<int>{1} << QStringList();
        // The third record has two commas against one semicolon, so it splits at commas and its
        // first field becomes p followed by ;q.
        QTest::newRow("semicolons after a quoted comma choose themselves")
            << QByteArray("\"x,y\";z;w\n\"a;b\",c,d\n\"p\";q,r,s\n") << ""
            << CSVLines{{"x,y", "z", "w"}, {"a;b", "c", "d"}, {"p;q", "r", "s"}} << QList<int>{1, 2, 3}
            << QStringList();
    }
    void reading()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, separator);
        QFETCH(CSVLines, expected);
        QFETCH(QList<int>, lineNumbers);
        QFETCH(QStringList, errors);

        // An empty cell in the table stands for a null QChar, which asks for the automatic choice.
        const CSVReader reader(data, separator.isEmpty() ? QChar() : separator.at(0));
        QCOMPARE(fieldsOf(reader), expected);
        QCOMPARE(lineNumbersOf(reader), lineNumbers);
        QCOMPARE(reader.errors(), errors);
    }

    void lineWithoutSeparatorWarns()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^No separator found in: \"lonely\" options were: , ; line 1$"));
        const CSVReader reader(QByteArray("lonely\na,b\n"));
        // The record without a separator is left out, so the field count is taken from the line
        // after it.
        QCOMPARE(fieldsOf(reader), (CSVLines{{"a", "b"}}));

        // A long record is quoted by its start only.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^No separator found in: \"x{64}\"\u2026 \\(100000 "
                                                "characters\\) options were: , ; line 1$"));
        // The message quotes 64 characters and gives the full length, so one huge line cannot
        // flood the log.
        const CSVReader longLine(QByteArray(100000, 'x') + "\na,b\n");
        QCOMPARE(fieldsOf(longLine), (CSVLines{{"a", "b"}}));

        // In a whole record a line feed before a quote is a blank to the choice of separator: the
        // quoted comma is no separator, though a reading at "," alone would split there.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^No separator found in: [\\s\\S]*options were: , ;$"));
        // With no separator found the result is an empty list, not a list holding the whole text.
        // There is no line to name, so the message ends after the options.
        QCOMPARE(CSVReader::tokenise(QStringLiteral("\n\"a,b\""), QChar()), QStringList());
    }

    // A reader that looked at the first record hands the rest to a table, its errors included; the
    // fields keep a quoted empty cell null and an unquoted one empty.
    void tableOfTheRecordsLeft()
    {
        Core::CSVRecordReader records(QByteArray("a,b,c\n1,2\n\"\",,x\n"));
        // Steps to the first record, as a caller would to inspect it before deciding to build a
        // table.
        QVERIFY(records.next());
        QCOMPARE(records.fields().size(), 3);
        // Begins with the record the source is standing on, so the one already looked at is not
        // lost.
        const CSVReader table(records);
        QCOMPARE(fieldsOf(table), (CSVLines{{"a", "b", "c"}, {"", "", "x"}}));
        QCOMPARE(lineNumbersOf(table), (QList<int>{1, 3}));
        QCOMPARE(table.errors(), QStringList{"Line: 2. Fields count mismatch"});
        const QStringList cells = table.lines().at(1).fields;
        // Telling null from empty lets a caller know whether the cell was written as two quotes or
        // left blank.
        QVERIFY(cells.at(0).isNull());
        QVERIFY(!cells.at(1).isNull());
        // Building the table has used up the source.
        QVERIFY(!records.next());
    }

    // tokenise() splits a single record without line numbers or an error list, so unfinished input
    // still has to give fields.
    void tokeniseForms_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("automatic, semicolons") << "1;2;3"
                                               << "" << QStringList{"1", "2", "3"};
        QTest::newRow("given separator") << "1;2,3"
                                         << "," << QStringList{"1;2", "3"};
        QTest::newRow("quoted empty") << "\"\",x"
                                      << "," << QStringList{"", "x"};
        // A quote left open takes the rest of the record as text, comma included, where reading a
        // file would refuse the line.
        QTest::newRow("quote left open") << "\",x"
                                         << "," << QStringList{",x"};
        QTest::newRow("line feed inside quotes") << "\"a\nb\",c"
                                                 << "," << QStringList{"a\nb", "c"};
        // A separator at the end is followed by one more field, which is empty.
        QTest::newRow("trailing separator") << "a,b,"
                                            << "," << QStringList{"a", "b", ""};
    }
    void tokeniseForms()
    {
        QFETCH(QString, record);
        QFETCH(QString, separator);
        QFETCH(QStringList, expected);
        QCOMPARE(CSVReader::tokenise(record, separator.isEmpty() ? QChar() : separator.at(0)), expected);
    }

    // Writing is checked by exact bytes and by reading the result back, since a field quoted too
    // little would look fine until it is read.
    void writing()
    {
        CSVReader table;
        table.addComment("exported clips");
        table.addLine({"Name", "Notes", "Size"});
        table.addLine({"a,b", "say \"hi\"", "12"});
        table.addLine({"two\nlines", "", "x"});
        // Fields holding a separator, a quote or a line break are quoted, and quotes within them
        // doubled. A plain empty field stays bare.
        QCOMPARE(table.toByteArray(false),
                 QByteArray("# exported clips\n"
                            "Name,Notes,Size\n"
                            "\"a,b\",\"say \"\"hi\"\"\",12\n"
                            "\"two\nlines\",,x\n"));
        QVERIFY(table.toByteArray(true).startsWith("\xEF\xBB\xBF# exported"));

        // What is written reads back as it was, the byte-order mark included.
        const CSVReader back(table.toByteArray(true), ',');
        // The comment is not a record, so the headings come back as the first line and the table
        // matches what was added.
        QCOMPARE(fieldsOf(back),
                 (CSVLines{{"Name", "Notes", "Size"}, {"a,b", "say \"hi\"", "12"}, {"two\nlines", "", "x"}}));

        // A lone carriage return reads back as a line break unless it is quoted.
        QCOMPARE(table.escapeField("a\rb"), QString("\"a\rb\""));

        // Cells a reader would trim or split differently are quoted, and read back as they were, by
        // this reader as by Python's csv.
        CSVReader blanks;
        // With a line break in it the comment is quoted as a whole; otherwise its second line, B,
        // would be read as data.
        blanks.addComment("from \"A\"\nB");
        // The blanks at either end would be trimmed if the cells were not quoted. The semicolon is
        // quoted too, although the separator is a comma, because it could sway a reader that
        // chooses for itself.
        blanks.addLine({" lead", "trail\t", "\t", "a;b", "plain"});
        QCOMPARE(blanks.toByteArray(false),
                 QByteArray("\"# from \"\"A\"\"\nB\"\n\" lead\",\"trail\t\",\"\t\",\"a;b\",plain\n"));
        // The same bytes must read alike with the comma given and with the separator left to the
        // reader.
        for (QChar separator : {QChar(','), QChar()}) {
            const CSVReader blanksBack(blanks.toByteArray(false), separator);
            QCOMPARE(fieldsOf(blanksBack), (CSVLines{{" lead", "trail\t", "\t", "a;b", "plain"}}));
            QVERIFY(blanksBack.errors().isEmpty());
        }

        // Quoting follows the separator now set, so a comma no longer needs it.
        table.setSeparator(';');
        QCOMPARE(table.escapeField("a;b"), QString("\"a;b\""));
        QCOMPARE(table.escapeField("a,b"), QString("a,b"));
    }

    void addingAMismatchedLineWarnsAndKeepsIt()
    {
        CSVReader table;
        table.addLine({"a", "b"});
        // A line built by the caller is kept despite the wrong count, with a warning; the same
        // mismatch in a file would drop the record.
        QTest::ignoreMessage(QtWarningMsg, "field count mismatch when adding new line: (\"1\")");
        table.addLine({"1"});
        QCOMPARE(table.lines().size(), 2);
    }

    void headings()
    {
        CSVReader reader(QByteArray("# log\nTape , CLIP NAME,Rating,,Camera\nA001,shot one,5,,B\n"), ',');
        // Succeeds though "duration" is not in the file. Names match by trimmed text without
        // regard to case, and their order does not matter.
        QVERIFY(reader.matchHeadings({"clip name", "tape", "duration"}));
        // Columns that nobody asked for are listed in file order, without the one whose heading is
        // empty.
        QCOMPARE(reader.extraHeadings(), (QStringList{"Rating", "Camera"}));
        // Copied after the match, so the copy carries the heading mark.
        const QList<CSVReader::Line> lines = reader.lines();
        QVERIFY(lines.at(0).isHeading);
        QVERIFY(!lines.at(1).isHeading);
        QCOMPARE(reader.value("Clip Name", lines.at(1)), QString("shot one"));
        QCOMPARE(reader.value("tape", lines.at(1)), QString("A001"));
        // Columns that were not asked for can be looked up by name as well.
        QCOMPARE(reader.value("Camera", lines.at(1)), QString("B"));
        // A wanted heading that the file lacks gives an empty value without a warning.
        QVERIFY(reader.value("duration", lines.at(1)).isEmpty());
        QVERIFY(CSVReader::containsHeading(lines, " clip name "));
        // This word occurs in the comment and nowhere in the lines.
        QVERIFY(!CSVReader::containsHeading(lines, "log"));

        // The next call tests the next line, where nothing matches: positions are taken as given.
        QVERIFY(!reader.matchHeadings({"tape", "clip name"}));
        // By its place in the list just passed, "tape" is now column 0 and "clip name" column 1,
        // which holds "shot one".
        QCOMPARE(reader.value("clip name", lines.at(1)), QString("shot one"));
        // The failed match also clears the extra headings found by the first call.
        QVERIFY(reader.extraHeadings().isEmpty());

        // One field where "clip name" stands at position 1: the lookup must warn and return empty
        // instead of reading past the list.
        CSVReader::Line shortLine;
        shortLine.fields = QStringList{"only"};
        QTest::ignoreMessage(QtWarningMsg, "heading is outside range of line fields: \"clip name\" 1");
        QVERIFY(reader.value("clip name", shortLine).isEmpty());
    }
};

RIZIVE_TEST(CSVReaderTest)
#include "CSVReaderTest.moc"
