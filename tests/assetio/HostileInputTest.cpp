/*
 * Runs damaged, oversized and deliberately awkward input through the readers of outside files and
 * checks the limits they keep. Two tables drive this: everyReader reduces each reader to a record
 * count, and everyXmlReader reduces each XML reader to the parse error it reports. The survival
 * test sends every input to every reader, whatever format it was written for. The other tests fix
 * the exact fault and position of refused XML, the forms of XML that must stay readable, and the
 * nesting depth at which reading stops.
 */
#include "assetio/AssetXml.h"
#include "assetio/CatalogParsers.h"
#include "assetio/LogEntryImport.h"
#include "assetio/SportsCode.h"
#include "assetio/TimedTextImport.h"
#include "assetio/XmlParse.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPair>
#include <QtTest/QTest>

#include <functional>

namespace {

// Every reader of outside files, by name; each returns how many records it made.
QList<QPair<QString, std::function<int(const QByteArray&)>>> everyReader()
{
    return {
        {QStringLiteral("ale"),
         [](const QByteArray& b) { return int(AssetIO::logEntriesFromAvidLogExchange(b).size()); }},
        {QStringLiteral("csv"), [](const QByteArray& b) { return int(AssetIO::logEntriesFromCSVData(b).size()); }},
        {QStringLiteral("xml"), [](const QByteArray& b) { return int(AssetIO::logEntriesFromXMLData(b).size()); }},
        {QStringLiteral("avid markers"),
         [](const QByteArray& b) { return int(AssetIO::markerListFromAvidMarkers(b).size()); }},
        {QStringLiteral("subtitles"),
         [](const QByteArray& b) { return int(AssetIO::logEntriesFromAvidSubtitles(b).size()); }},
        {QStringLiteral("transcript"),
         [](const QByteArray& b) { return int(AssetIO::logEntriesFromTranscript(b).size()); }},
        {QStringLiteral("sportscode"),
         [](const QByteArray& b) {
             // This reader takes a parsed document and a frame rate instead of bytes, so the
             // document is built from the input first and 25 frames a second is given as a fixed
             // rate.
             return int(
                 AssetIO::logEntriesFromSportsCodeInstances(SportsCodeDocument(b), Media::FrameRate(25, 1, false))
                     .size());
         }},
        {QStringLiteral("asset clips"), [](const QByteArray& b) { return int(AssetIO::clipsFromXML(b).size()); }},
        {QStringLiteral("catdv"), [](const QByteArray& b) { return int(AssetIO::parseCatDVXml(b).size()); }},
        {QStringLiteral("fcp"), [](const QByteArray& b) { return int(AssetIO::parseFCPXml(b).size()); }},
    };
}

// Each entity holds ten references to the one before, so a11 would expand to 10^11 copies of the
// a0 text from a document of a few kilobytes. The body uses a11 inside elements of several
// formats, so that more than one reader meets it where it looks for text.
QByteArray entityBomb()
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE quarn [\n<!ENTITY a0 \"lollollollollollollollollollol\">\n";
    // Level 1 refers to a0, declared above, and the last pass declares a11, the name the body
    // uses. Changing the bound means changing those references.
    for (int level = 1; level < 12; ++level)
        text += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">\n")
                    .arg(level)
                    .arg(level - 1)
                    .toUtf8();
    text += "]>\n<quarn version=\"2\"><markers><marker><in>01:00:00:00</in><comment>&a11;</comment></marker>"
            "</markers><clip><clipname>&a11;</clipname></clip><CLIP><NAME>&a11;</NAME></CLIP>"
            "<instance><code>&a11;</code></instance></quarn>";
    return text;
}

// The readers that parse a whole XML document, each giving its parse error.
QList<QPair<QString, std::function<void(const QByteArray&, AssetIO::XmlParseError*)>>> everyXmlReader()
{
    return {
        {QStringLiteral("log entries"),
         [](const QByteArray& b, AssetIO::XmlParseError* e) { AssetIO::logEntriesFromXMLData(b, e); }},
        {QStringLiteral("asset clips"),
         [](const QByteArray& b, AssetIO::XmlParseError* e) { AssetIO::clipsFromXML(b, e); }},
        {QStringLiteral("asset files"),
         [](const QByteArray& b, AssetIO::XmlParseError* e) { AssetIO::filesFromXML(b, e); }},
        {QStringLiteral("catdv"), [](const QByteArray& b, AssetIO::XmlParseError* e) { AssetIO::parseCatDVXml(b, e); }},
        {QStringLiteral("evs"), [](const QByteArray& b, AssetIO::XmlParseError* e) { AssetIO::parseEVSXml(b, e); }},
        {QStringLiteral("fcp"), [](const QByteArray& b, AssetIO::XmlParseError* e) { AssetIO::parseFCPXml(b, e); }},
    };
}

} // namespace

// Hostile and truncated files: every reader gives an empty or shorter list, never a crash, a hang
// or memory out of proportion to the input.
class HostileInputTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before all others. Later rules win over earlier ones, so debug output
    // is off except in the default category, which keeps the timing lines of everyReaderSurvives
    // visible.
    void initTestCase()
    {
        // The readers' warnings about bad input are expected here by the hundred.
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\n*.debug=false\ndefault.debug=true"));
    }

    void everyReaderSurvives_data()
    {
        QTest::addColumn<QByteArray>("input");
        // The largest record count allowed for any reader on this input. It is an upper bound,
        // since most readers meet a format that is not theirs and may give nothing.
        QTest::addColumn<int>("most");
        QByteArray longLine(100 * 1024 * 1024, 'x');
        // The replacement is 12 characters for 12, so the line keeps its length and begins with a
        // timecode. A reader of plain text may therefore make one record of it.
        longLine.replace(0, 12, "00:00:01:00 ");
        QTest::newRow("100 MB single line") << longLine << 1;
        QByteArray columns = "In,Out";
        // The header and the data row both get a million extra separators, so neither can be
        // handled cheaply by ignoring columns the other lacks.
        columns += QByteArray(1000000, ',');
        columns += "\n01:00:00:00,01:00:01:00" + QByteArray(1000000, ',') + "\n";
        QTest::newRow("a million columns") << columns << 1;
        // There is a column header but no data row under "Data", so no record can come from it
        // however many columns are counted.
        QByteArray tabs = "Column\nName\tStart\tEnd" + QByteArray(1000000, '\t') + "\nData\n";
        QTest::newRow("a million tab columns") << tabs << 0;
        // The bytes cover several kinds of bad UTF-8: FF and FE, which never occur in it, C0 AF,
        // an overlong form of a slash, and ED A0 80, an encoded surrogate.
        QTest::newRow("bad UTF-8") << QByteArray("In,Out,Name\n01:00:00:00,,\xff\xfe\xc0\xaf\xed\xa0\x80\n") << 1;
        QTest::newRow("odd UTF-16 with mark") << QByteArray("\xFF\xFE\x30\x00\x30\x00:\x00\x00\xD8\x41") << 0;
        QTest::newRow("lone surrogate UTF-16") << QByteArray("\xFE\xFF\xD8\x00\x00\x30\x00\x30\x00:") << 0;
        // The length is given because the constructor would otherwise stop at the first NUL. It
        // counts 7 bytes of header, 25 of the timecode row and 4 of the last line.
        QByteArray nuls("In,Out\n01:00:00:00\0,01:00:01:00\n\0\0\0\n", 36);
        QTest::newRow("NUL bytes") << nuls << 1;
        // The fields are larger than a 32-bit integer can hold, in the hours, the minutes and the
        // frames, the last with a rate attached.
        QTest::newRow("huge timecode fields")
            << QByteArray("In,Out\n99999999999:00:00:00,00:99999999999:00:00\n00:00:00:99999999999999:25/1,\n") << 1;
        QTest::newRow("truncated XML") << QByteArray("<quarn version=\"2\"><markers><marker><in>01:00") << 0;
        QTest::newRow("entity expansion") << entityBomb() << 1;
        QByteArray deep;
        // 100000 elements are opened and none is closed, far beyond the 1024 levels that
        // xmlNestingBound allows.
        for (int i = 0; i < 100000; ++i)
            deep += "<a>";
        QTest::newRow("deep nesting") << deep << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void everyReaderSurvives()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, most);
        for (const auto& reader : everyReader()) {
            QElapsedTimer timer;
            timer.start();
            const int count = reader.second(input);
            // The count is what is asserted. The elapsed time is only printed, so a slow reader
            // shows in the output.
            QVERIFY2(count <= most, qPrintable(reader.first + QStringLiteral(" made %1 records").arg(count)));
            qDebug() << reader.first << "took" << timer.elapsed() << "ms";
        }
    }

    // Documents the XML readers refuse, with the fault and its line and column: a declared entity
    // used many times (here 4 MB from 6 kB, gigabytes from megabytes), and characters XML does not
    // hold, which the parser would turn into others without a word.
    void xmlReadersRefuse_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        // The third line of this text is 37 characters long and "<comment>" adds 9, so the content
        // of a comment starts at column 47. The columns expected below follow from that: a bad
        // byte after "ab" is at 49.
        const QByteArray head = "<?xml version=\"1.0\"?>\n<quarn version=\"2\">\n<markers><marker><in>01:00:00:00</in>";
        const QByteArray tail = "</marker></markers></quarn>\n";
        // The position is that of the ">" closing the document type: 29 characters up to the
        // opening quote, 2000 of value, then the four characters that end the declaration.
        QTest::newRow("wide entity") << "<?xml version=\"1.0\"?>\n<!DOCTYPE quarn [<!ENTITY w \""
                + QByteArray(2000, 'w') + "\">]>\n<quarn version=\"2\"><markers><marker><in>01:00:00:00</in><comment>"
                + QByteArray("&w;").repeated(2000) + "</comment>" + tail
                                     << "entity declarations are not accepted" << 2 << 2033;
        QTest::newRow("NUL") << head + QByteArray("<comment>a\0b</comment>", 23) + tail
                             << "the text holds a NUL character" << 3 << 48;
        QTest::newRow("bad UTF-8") << head + "<comment>ab\xff\xfe</comment>" + tail
                                   << "the text holds bytes that are not valid UTF-8" << 3 << 49;
        // C3 opens a two-byte sequence, but "<" follows instead of the second byte. The fault is
        // placed on the opening byte.
        QTest::newRow("cut UTF-8 sequence")
            << head + "<comment>\xc3</comment>" + tail << "the text holds bytes that are not valid UTF-8" << 3 << 47;
        QTest::newRow("control character")
            << head + "<comment>a\x01</comment>" + tail
            << "the text holds the character U+0001, which XML does not allow" << 3 << 48;
        // Half of these bytes are NUL, so the length of 18 has to be given: a byte order mark and
        // eight UTF-16 units. The mark is not counted in the position, which makes the surrogate
        // the fourth character.
        QTest::newRow("lone surrogate in UTF-16")
            << QByteArray("\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0", 18)
            << "the text holds the character U+D800, which XML does not allow" << 1 << 4;
    }
    void xmlReadersRefuse()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        QFETCH(int, line);
        QFETCH(int, column);
        // Every XML reader must give the same message, line and column, so the check has to come
        // before anything specific to one format.
        for (const auto& reader : everyXmlReader()) {
            AssetIO::XmlParseError error;
            reader.second(input, &error);
            QVERIFY2(error.message == message, qPrintable(reader.first + QStringLiteral(": ") + error.message));
            QCOMPARE(error.line, line);
            QCOMPARE(error.column, column);
        }
    }

    // What XML does hold stays readable: another declared encoding, UTF-16 with or without a mark, a
    // document type without entities, the characters that are escaped.
    void xmlReadersAccept_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("comment");
        // The escapes here need no declaration, so refusing declared entities must not touch them.
        // The clapper sign lies outside the 16-bit range, and the tab at the end must survive
        // untrimmed.
        QTest::newRow("UTF-8") << QByteArray(
            "<quarn version=\"2\"><markers><marker><in>01:00:00:00</in>"
            "<comment>\xc3\xa9\xf0\x9f\x8e\xac&amp;&#x41;\t</comment></marker></markers></quarn>")
                               << QStringLiteral("\u00e9\U0001F3AC&A\t");
        // The single byte E9 is not valid UTF-8, so the declared encoding has to be applied before
        // the bytes are judged.
        QTest::newRow("Latin-1 declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<quarn version=\"2\"><markers><marker>"
                          "<in>01:00:00:00</in><comment>\xe9</comment></marker></markers></quarn>")
            << QStringLiteral("\u00e9");
        QTest::newRow("document type") << QByteArray(
            "<!DOCTYPE quarn>\n<quarn version=\"2\"><markers><marker>"
            "<in>01:00:00:00</in><comment>x</comment></marker></markers></quarn>")
                                       << QStringLiteral("x");
        const QString text
            = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><quarn version=\"2\"><markers>"
                             "<marker><in>01:00:00:00</in><comment>\u00e9</comment></marker></markers></quarn>");
        // The bytes are copied in the machine's own order. They match the FF FE mark added below
        // on a little-endian machine.
        QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QTest::newRow("UTF-16 with mark") << QByteArray("\xFF\xFE") + utf16 << QStringLiteral("\u00e9");
        // Without the mark the encoding must be told from the document itself, and the zero half
        // of each ASCII character must not be taken for a NUL.
        QTest::newRow("UTF-16 without mark") << utf16 << QStringLiteral("\u00e9");
    }
    void xmlReadersAccept()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, comment);
        AssetIO::XmlParseError error;
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromXMLData(input, &error);
        QVERIFY2(error.isNull(), qPrintable(error.message));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().comment(), comment);
    }

    // The nesting bound holds on every form a document's tags take: 1024 levels read, 1025 do not,
    // also where empty-element tags, brackets in quoted attribute values, or end tags inside a
    // comment, a character data section or a processing instruction at the top could make a count of
    // the tags go wrong.
    void xmlNestingBound_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("opening");
        QTest::addColumn<QByteArray>("inside");
        // 2000 end tags are more than the 1024 allowed levels, so a count that took them for real
        // ones would fall below zero or let the deeper document through.
        const QByteArray ends = QByteArray("</a>").repeated(2000);
        QTest::newRow("plain") << QByteArray() << QByteArray("<a>") << QByteArray();
        QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\"?>\n") << QByteArray("<a>") << QByteArray();
        QTest::newRow("empty elements beside each level")
            << QByteArray() << QByteArray("<e/><a>") << QByteArray("<e x=\"1\" />");
        // The "/>" inside the first value would look like an empty element, and the ">" in the
        // second like the end of the tag, if quotes were not followed.
        QTest::newRow("brackets in quoted values")
            << QByteArray() << QByteArray("<a x=\"/>\" y='>'>") << QByteArray("<e z=\"&lt;/a&gt;\"/>");
        QTest::newRow("end tags in a comment") << QByteArray() << QByteArray("<a>") << "<!--" + ends + "-->";
        QTest::newRow("end tags in character data") << QByteArray() << QByteArray("<a>") << "<![CDATA[" + ends + "]]>";
        QTest::newRow("end tags in a processing instruction")
            << QByteArray() << QByteArray("<a>") << "<?pi " + ends + "?>";
        QTest::newRow("document type") << QByteArray("<!DOCTYPE r>\n") << QByteArray("<a>") << QByteArray();
    }
    void xmlNestingBound()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, opening);
        // The root is one level, so levels - 1 further elements reach exactly the wanted depth:
        // 1023 below the root for 1024.
        QFETCH(QByteArray, inside);
        // A root, what stands inside it first, then the levels below it.
        for (const int levels : {1024, 1025}) {
            const QByteArray document = before + "<r>" + inside + opening.repeated(levels - 1)
                + QByteArray("</a>").repeated(levels - 1) + "</r>\n";
            AssetIO::XmlParseError error;
            const bool readable = AssetIO::xmlReadable(document, &error);
            QVERIFY2(readable == (levels == 1024),
                     qPrintable(QStringLiteral("%1 levels: %2").arg(levels).arg(error.message)));
            QDomDocument parsed;
            // The check on its own and the full read must agree on both sides of the bound.
            QCOMPARE(AssetIO::readXmlDocument(parsed, document), levels == 1024);
            if (levels > 1024)
                QCOMPARE(error.message, QStringLiteral("elements nested deeper than 1024 levels"));
        }
    }

    // everyReaderSurvives lets one record through for this input; here the length of its text is
    // bounded too. An empty list also passes, as refusing the document is a valid answer.
    void huge_xml_texts_are_not_expanded()
    {
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromXMLData(entityBomb());
        for (const Quarn::LogEntryData& entry : entries)
            QVERIFY(entry.comment().size() < 1000000);
    }
};

RIZIVE_TEST(HostileInputTest)
#include "HostileInputTest.moc"
