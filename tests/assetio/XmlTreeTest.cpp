/*
 * Holds the two ways of reading asset XML, a stream reader that fills an XmlTree and a
 * QDomDocument, to the same results. The first test reads each document by both roads and compares
 * refusal, place of error, log entries and clips, while its flag pins which road was taken. The
 * second takes lxml's reading of a document as the truth and compares acceptance, element names,
 * texts and attributes with it. Records are turned into lines of text before comparing, so a
 * mismatch shows as a readable difference. Qt Test calls each _data function first and then the
 * test body once per row.
 */
#include "assetio/XmlTree.h"

#include "assetio/AssetXml.h"
#include "assetio/CellText.h"
#include "assetio/LogEntryExport.h"
#include "assetio/LogEntryImport.h"
#include "assetio/XmlParse.h"
#include "records/clip/ClipData.h"
#include "testing/LxmlOutline.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDebug>
#include <QtCore/QLoggingCategory>
#include <QtTest/QTest>

namespace {

// Keeps a null string apart from an empty one, which QString's own comparison treats as equal:
// null gives (null), empty gives []. The brackets also make leading and trailing blanks show.
QString describedText(const QString& text)
{
    return text.isNull() ? QStringLiteral("(null)") : QLatin1Char('[') + text + QLatin1Char(']');
}

// QVariantMap iterates in key order, so equal maps give equal text however they were filled. The
// debug form also names the type of each value, so a string and a list of one string differ.
QString describedCustom(const QVariantMap& custom)
{
    QString text;
    // The temporary QDebug ends with this statement and has then written its whole output into
    // text, so text is complete when it is returned.
    QDebug(&text) << custom;
    return text;
}

// One line for one entry, its parts in a fixed order. Both roads pass through this function, so a
// field left out here would not be compared at all.
QString describedEntry(const Quarn::LogEntryData& entry)
{
    return QStringList{AssetIO::timecodeText(entry.inTime(), true),
                       AssetIO::timecodeText(entry.outTime(), true),
                       describedText(entry.name()),
                       describedText(entry.comment()),
                       QString::number(entry.rating()),
                       entry.color().name(),
                       describedCustom(entry.custom())}
        .join(QLatin1Char(' '));
}

QStringList describedEntries(const QList<Quarn::LogEntryData>& entries)
{
    QStringList lines;
    for (const Quarn::LogEntryData& entry : entries)
        lines << describedEntry(entry);
    return lines;
}

// Each clip gives one line, followed at once by the lines of its own log entries. An entry that
// ends up under another clip therefore changes the list, even if the total number of entries stays
// the same.
QStringList describedClips(const QList<AssetIO::ClipBundle>& bundles)
{
    QStringList lines;
    for (const AssetIO::ClipBundle& bundle : bundles) {
        const Quarn::ClipData& clip = bundle.clip;
        QStringList paths;
        // The paths of all video essences and their locations go into one list in reading order,
        // so a swapped order counts as a difference too.
        for (const Quarn::VideoEssenceData& video : clip.videoEssences()) {
            for (const Quarn::LocationData& location : video.fileLocation().locations())
                paths << describedText(location.userPath());
        }
        lines << QStringList{describedText(clip.metadata().clipName()),  describedText(clip.assetData().comment()),
                             describedText(clip.metadata().scene()),     describedText(clip.metadata().take()),
                             describedText(clip.capture().project()),    describedText(clip.capture().tape()),
                             describedCustom(clip.assetData().custom()), paths.join(QLatin1Char(','))}
                     .join(QLatin1Char(' '));
        lines += describedEntries(bundle.logEntries);
    }
    return lines;
}

// The exporters' own documents, which the stream road is for.
QByteArray exportedEntries()
{
    // At 25 frames a second, 900000 frames are 36000 seconds, so the first entry starts at ten
    // hours. Starts lie 10 frames apart and each entry lasts 8: entry 1 runs from 900010 to 900018
    // and entry 2 starts at 900020.
    const Media::FrameRate rate(25, 1, false);
    QList<Quarn::LogEntryData> entries;
    for (int n = 0; n < 3; ++n) {
        const Media::Timecode in = Media::Timecode::fromFrameCount(900000 + n * 10, rate);
        // The name holds characters that XML must escape, and the comment adds quotes and a line
        // break. Entry 1 has a null comment and entry 2 an invalid colour, so the exported
        // document also covers fields without a value.
        Quarn::LogEntryData entry(in, in.addFrames(8), QStringLiteral("Entry <%1> & more").arg(n),
                                  n == 1 ? QString() : QStringLiteral("comment, \"quoted\"\n second line"),
                                  n == 2 ? QColor() : QColor(Qt::red));
        entry.setRating(1 + n);
        entry.setCustomValue(QStringLiteral("cf_player"), QStringLiteral("Player %1").arg(n));
        // A list beside the plain string above, so that both kinds of custom value go through the
        // exporter.
        entry.setCustomValue(QStringLiteral("cf_zone"), QStringList{QStringLiteral("left"), QStringLiteral("box")});
        entries.append(entry);
    }
    AssetIO::ExportOptions options;
    options.logEntryFieldNames = {{QStringLiteral("cf_player"), QStringLiteral("Player")},
                                  {QStringLiteral("cf_zone"), QStringLiteral("Zone")}};
    return AssetIO::logEntriesToXMLData(entries, options);
}

// The quarn, markers and marker elements are the first three levels, and the a elements make up
// the rest: nested(1024) opens and closes 1021 of them. The count is meant for levels above 3,
// since in and name already stand on the fourth.
QByteArray nested(int levels)
{
    return "<quarn version=\"2\"><markers><marker><in>01:00:00:00</in><name>deep</name>"
        + QByteArray("<a>").repeated(levels - 3) + QByteArray("</a>").repeated(levels - 3)
        + "</marker></markers></quarn>";
}

// A document of markers and clips whose texts and attributes are the row's: both readers read it.
QByteArray withFields(const QByteArray& fields, const QByteArray& clipFields = QByteArray())
{
    // The text starts right at the root tag, so a row can put a declaration, a byte-order mark or
    // a document type in front. The test is for null, not empty: leaving clipFields out repeats
    // fields in the clip, while an empty but non-null array would leave the clip with its name
    // alone.
    return "<quarn version=\"2\"><markers><marker><in>01:00:00:00</in><out>01:00:01:00</out>" + fields
        + "</marker></markers><clip><clipname>A001</clipname>" + (clipFields.isNull() ? fields : clipFields)
        + "</clip></quarn>\n";
}

} // namespace

class XmlTreeTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test function. The filter holds for the whole
    // process and is not put back here.
    void initTestCase()
    {
        // The readers' warnings on refused rows are the rows' point, not news.
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    }

    // Every document gives the same records, the same refusal and the same place of it by the stream
    // road as by the DOM tree; streamed says which road the document takes.
    void bothRoadsReadTheSame_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("streamed");
        // The values must be streamed in the order and with the exact types of the columns added
        // above, as Qt Test checks the types at run time.
        const auto row = [](const char* name, const QByteArray& document, bool streamed) {
            QTest::newRow(name) << document << streamed;
        };
        row("the log exporter's document", exportedEntries(), true);
        row("a declaration naming UTF-8, standalone",
            "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n" + withFields("<name>n</name>"), true);
        row("a byte-order mark", "\xEF\xBB\xBF" + withFields("<name>n</name>"), true);
        // The tab and line break are written as references here, which XML keeps as they are. The
        // later rows with a raw tab or line break in an attribute differ: XML turns those into
        // blanks, and they take the DOM road.
        row("attributes in either quotes, with references",
            withFields("<custom><customfield id='cf_a' username=\"A &amp; B &#9;&#10;\">x</customfield>"
                       "<customfield id=\"cf_b\" username=''>y</customfield><customfield>z</customfield></custom>"),
            true);
        // A carriage return given as &#13; stays one, whereas a raw one is changed to a line feed
        // by XML's rules. That is why this row streams and the row of raw carriage returns does
        // not.
        row("references in texts",
            withFields("<name>Tom &amp; Jerry &lt;&gt;&quot;&apos; &#169;&#x263A;&#13;</name><comment>&#10;</comment>"),
            true);
        // The blanks come raw, as the references &#32; and &#160;, and as a blank past ASCII. No
        // expected value is written down: the row asks that both roads agree on what counts as
        // text and on how the rating and colour are trimmed.
        row("white space alone is no text",
            withFields("<name> \n\t </name><comment>&#32;&#160;\xE2\x80\x83</comment><rating>\n 4 \n</rating>"
                       "<color>  red  </color>",
                       "<comments> </comments><scene>\n</scene><take> a </take>"),
            true);
        row("empty elements",
            withFields("<name/><comment></comment><rating/><custom/>",
                       "<comments/><scene></scene><custom><customfield id='e'/></custom><video><filename/></video>"),
            true);
        // The prefixed name stands before the plain one, so a reader that dropped prefixes would
        // take "prefixed" where one that kept them takes "plain". The same holds for x:clip and
        // x:username.
        row("names with prefixes and namespace declarations",
            "<quarn version=\"2\" xmlns=\"urn:q\" xmlns:x=\"urn:x\"><markers><marker x:a=\"1\"><in>01:00:00:00</in>"
            "<x:name>prefixed</x:name><name>plain</name><custom><customfield x:username=\"u\" id=\"i\">v"
            "</customfield></custom></marker></markers><x:clip><clipname>B</clipname></x:clip></quarn>",
            true);
        row("an element before the text",
            withFields("<name><b>bold</b> after</name><comment>before<b>bold</b></comment>"
                       "<custom><customfield id='m'>a<value>1</value>b<value></value><value>2</value>c</customfield>"
                       "</custom>"),
            true);
        // Markers, clips, names and file names occur both side by side and inside one another. A
        // road that searched all descendants where the other looks at direct children, or took the
        // last match instead of the first, would give different records here.
        row("the first of repeated and nested elements",
            "<quarn version=\"2\"><markers><marker><in>01:00:00:00</in><name>outer<name>inner</name></name>"
            "<name>second</name><marker><in>02:00:00:00</in><name>nested marker</name></marker></marker></markers>"
            "<clip><clipname>outer</clipname><video><filename>v1</filename></video><video/><clip><clipname>inner"
            "</clipname><video><x><filename>deep</filename></x></video><logentries><logentry><in>03:00:00:00</in>"
            "</logentry></logentries><markers><marker><out>04:00:00:00</out></marker></markers></clip></clip>"
            "</quarn>",
            true);
        row("two lists of markers",
            "<quarn version=\"2\"><markers/><markers><marker><in>01:00:00:00</in></marker></markers><clip/></quarn>",
            true);
        // The document carries version 1, its clip markers have a timecode in place of in and out,
        // and log entries stand in lists of their own beside them.
        row("version 1 with log entries and old markers",
            "<quarn version=\"1\"><logentries><logentry><in>01:00:00:00</in><name>one</name></logentry>"
            "</logentries><clip><markers><marker><timecode>01:00:00:00</timecode><comment>c</comment>"
            "<color>blue</color><custom><customfield id='k'>v</customfield></custom></marker></markers>"
            "<logentries><logentry><out>02:00:00:00</out></logentry></logentries></clip></quarn>",
            true);
        row("version 1 without log entries",
            "<quarn version=\"1\"><markers><marker><timecode>01:00:00:00</timecode></marker></markers></quarn>", true);
        row("no version", "<quarn><markers><marker><in>01:00:00:00</in></marker></markers></quarn>", true);
        row("a version that is no number",
            "<quarn version=\" 2x\"><markers><marker><in>01:00:00:00</in></marker></markers></quarn>", true);
        row("a root named markers", "<markers><marker><in>01:00:00:00</in></marker></markers>", true);
        // The last depth that still streams; the row with 1025 levels further down is the first
        // that does not. Moving the limit means changing both rows.
        row("nested 1024 levels", nested(1024), true);
        // A false flag says just that the tree stays empty. It covers documents that the DOM road
        // reads in its place, such as this one, as well as documents that are refused; the
        // comparison with the DOM result tells the two apart.
        row("a comment", withFields("<name><!-- c -->n</name><comment>a<!-- c -->b</comment>"), false);
        row("character data", withFields("<name><![CDATA[<n>]]></name><comment> <![CDATA[c]]>d</comment>"), false);
        row("a document type", "<!DOCTYPE quarn>\n" + withFields("<name>n</name>"), false);
        row("a processing instruction", withFields("<name><?pi x?>n</name>"), false);
        // XML turns both a carriage return with line feed and a lone carriage return into a single
        // line feed, so "a\r\nb\rc" is read as three lines.
        row("carriage returns", withFields("<name>a\r\nb\rc</name>\r\n<comment>\r</comment>"), false);
        row("a tab in an attribute",
            withFields("<custom><customfield id='a' username=\"x\ty\">v</customfield></custom>"), false);
        row("a carriage return in an attribute",
            withFields("<custom><customfield id='a\r' username=\"x\ry\">v</customfield></custom>"), false);
        row("a line break in an attribute",
            withFields("<custom><customfield id='a' username=\"x\ny\">v</customfield></custom>"), false);
        // XML's own blanks are the space, tab, carriage return and line feed. The no-break space
        // in this tag is none of them, though Qt's character tests count it as a space, so a
        // reader relying on those would split the name here.
        row("a blank past ASCII in a start tag",
            "<?xml version=\"1.0\"?>\n<quarn vers\xC2\xA0 ion=\"2\"><markers><marker><in>01:00:00:00</in></marker>"
            "</markers></quarn>",
            false);
        row("a separator past ASCII in an attribute's name",
            withFields("<custom><customfield id='a' user\xE2\x80\xA8name='u'>v</customfield></custom>"), false);
        row("a letter past ASCII in a name", withFields("<name>n</name><\xC3\xA4>x</\xC3\xA4>"), false);
        row("a blank past ASCII in an end tag", withFields("<name>n</name \xC2\xA0>"), false);
        row("a blank inside a reference", withFields("<name>&#160 ;</name>"), false);
        row("a separator past ASCII inside a reference", withFields("<name>&#160\xE2\x80\xA8;</name>"), false);
        row("a named reference with a blank", withFields("<name>&amp ;</name>"), false);
        row("a reference without digits", withFields("<name>&#x;</name>"), false);
        // Such a character takes two UTF-16 units in a QString. The next row gives the same one in
        // decimal, as 128512 is 0x1F600.
        row("a reference past U+FFFF", withFields("<name>&#x1F600;</name>"), true);
        row("a decimal reference past U+FFFF", withFields("<name>&#128512;</name>"), true);
        // The low 16 bits of 0x10041 are 0x41, the letter A. A reader that cut the number to one
        // UTF-16 unit would yield a plausible but wrong id, which this row would show.
        row("a reference past U+FFFF in an attribute",
            withFields("<custom><customfield id='&#x10041;'>v</customfield></custom>"), true);
        // Inside a comment &#0; is ordinary text and no reference, so it must not be judged as one
        // when references are checked.
        row("a reference past U+FFFF beside a comment", withFields("<name>&#x1F600;<!-- &#0; --></name>"), false);
        row("a reference to NUL", withFields("<name>a&#0;b</name>"), false);
        row("a reference past U+10FFFF", withFields("<name>&#x110000;</name>"), false);
        row("a reference to a surrogate", withFields("<name>&#xD800;</name>"), false);
        // 56320 is 0xDC00, the first of the low surrogates, here in decimal where the row above
        // uses hexadecimal.
        row("a reference to a surrogate in an attribute",
            withFields("<custom><customfield id='&#56320;'>v</customfield></custom>"), false);
        // The last literal is split in two because a \x escape takes in as many hexadecimal digits
        // as follow: written together, the c would become part of the number.
        for (const char* name : {"b~c", "b$c", "b@c", "b\\c", "b^c", "b`c", "b{c", "b}c",
                                 "b\x7F"
                                 "c"}) {
            row(qPrintable(QStringLiteral("an attribute named %1").arg(QLatin1String(name))),
                withFields("<custom><customfield id='a' " + QByteArray(name) + "='u'>v</customfield></custom>"), false);
        }
        row("an element named b~c", withFields("<name>n</name><b~c>x</b~c>"), false);
        // The leading zeros leave the value at 65, the letter A. It is the length of the reference
        // that sends this document to the DOM road.
        row("a reference of ten digits", withFields("<name>&#0000000065;</name>"), false);
        row("Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + withFields("<name>\xE9</name>"), false);
        // The text is pure ASCII, so fromLatin1 maps each byte to one UTF-16 unit. The row below
        // copies size() * 2 bytes, with lengths given outright because every second byte is zero
        // and would end a C string.
        const QString wide = QString::fromLatin1(withFields("<name>n</name>"));
        row("UTF-16",
            QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2),
            false);
        row("a repeated attribute", withFields("<custom><customfield id='a' id='b'>v</customfield></custom>"), false);
        row("an undeclared entity", withFields("<name>&nbsp;</name>"), false);
        row("a reference to a character XML does not allow", withFields("<name>a&#1;b</name>"), false);
        row("XML 1.1", "<?xml version=\"1.1\"?>" + withFields("<name>n</name>"), false);
        row("nested 1025 levels", nested(1025), false);
        row("tags that do not match", withFields("<name>n</nam>"), false);
        row("text after the root", withFields("<name>n</name>") + "after", false);
        row("a second root", withFields("<name>n</name>") + "<quarn/>", false);
        row("]]> in a text", withFields("<name>a]]>b</name>"), false);
        // The first 60 bytes end within the out start tag, after "<out", so the document breaks
        // off inside markup and not between two elements.
        row("a truncated document", withFields("<name>n</name>").left(60), false);
        row("an unquoted attribute", withFields("<custom><customfield id=a>v</customfield></custom>"), false);
        row("no root", "<?xml version=\"1.0\"?>\n", false);
        row("entity declarations", "<!DOCTYPE quarn [<!ENTITY e \"x\">]>" + withFields("<name>&e;</name>"), false);
        row("a NUL character", withFields(QByteArray("<name>a\0b</name>", 15)), false);
    }
    void bothRoadsReadTheSame()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, streamed);
        QDomDocument parsed;
        AssetIO::XmlParseError domError;
        // The DOM reading comes first and serves as the reference for all that follows, including
        // whether the document is read at all.
        const bool domRead = AssetIO::readXmlDocument(parsed, document, &domError);
        AssetIO::XmlTree tree;
        QDomDocument fallback;
        AssetIO::XmlParseError error;
        // On success either tree or fallback holds the document. An empty tree means that the
        // stream road was not taken, which the next line checks against the row.
        QCOMPARE(AssetIO::readXml(document, tree, fallback, &error), domRead);
        QCOMPARE(!tree.isEmpty(), streamed);
        // These hold for accepted documents too: both error objects must then be left in the same
        // state.
        QCOMPARE(error.message, domError.message);
        QCOMPARE(error.line, domError.line);
        QCOMPARE(error.column, domError.column);
        // For a refused document the expected lists are empty, so the readers that take raw bytes
        // must return nothing instead of the part read before the error.
        const QStringList entries
            = describedEntries(domRead ? AssetIO::logEntriesFromXMLDocument(parsed) : QList<Quarn::LogEntryData>());
        const QStringList clips
            = describedClips(domRead ? AssetIO::clipsFromXML(parsed) : QList<AssetIO::ClipBundle>());
        // These overloads take the bytes and choose the road themselves, so the choice is tested
        // as callers meet it and not just through readXml.
        QCOMPARE(describedEntries(AssetIO::logEntriesFromXMLData(document)), entries);
        QCOMPARE(describedClips(AssetIO::clipsFromXML(document)), clips);
        // A row that reads to nothing would prove nothing of the records.
        QVERIFY(!domRead || !entries.isEmpty() || !clips.isEmpty() || !parsed.documentElement().hasChildNodes());
    }

    // Outside text is read as lxml reads it, by either road: references past U+FFFF are the characters
    // they name, and what lxml refuses (references to characters XML does not allow, an attribute given
    // twice, names that are not XML names) both roads refuse, saying where. The comment sends the
    // document to the DOM road.
    void readsAsLxml_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QByteArray>("text");
        // Each row is added twice, the second time with a comment before the text, and the suffix
        // keeps the two names distinct. Character data also leads to the DOM road, so a row named
        // for the stream road may still end there.
        const auto row = [](const char* name, const QByteArray& attributes, const QByteArray& text) {
            for (const bool dom : {false, true}) {
                QTest::newRow(qPrintable(QLatin1String(name) + QLatin1String(dom ? ", DOM road" : ", stream road")))
                    << attributes << (dom ? "<!-- dom -->" + text : text);
            }
        };
        row("an emoji", "a='&#x1F600;'", "x&#x1F600;y");
        row("a reference past U+FFFF to a letter", "a='&#x10041;'", "&#x10041;");
        // 1114111 is 0x10FFFF, the last code point there is, and 65537 is 0x10001, just past what
        // one UTF-16 unit holds.
        row("decimal references past U+FFFF", "a='&#128512;&#1114111;'", "&#65537;&#1114111;");
        row("a reference of ten digits", "a='&#x0000000041;'", "&#0000000065;");
        // The two references inside the character data are plain characters, so &#0; must not
        // cause a refusal there; the one after it is a real reference.
        row("references in character data", "a='1'", "<![CDATA[&#0;&#x1F600;]]>&#x1F600;");
        row("a reference to NUL", "a='1'", "a&#0;b");
        row("a reference to NUL in an attribute", "a='&#0;'", "n");
        row("a reference past U+10FFFF", "a='1'", "&#x110000;");
        // The number does not fit in 64 bits. A reader that let it wrap around might arrive at an
        // allowed character and accept the document.
        row("a reference far past U+10FFFF", "a='1'", "&#99999999999999999999;");
        row("a reference to a high surrogate", "a='1'", "&#xD800;");
        row("a reference to a low surrogate in an attribute", "a='&#xDFFF;'", "n");
        row("a reference to U+FFFE", "a='1'", "&#xFFFE;");
        row("a reference to a control character", "a='1'", "&#x1B;");
        row("a reference with a capital X", "a='1'", "&#X41;");
        row("a reference without digits", "a='1'", "&#;");
        row("a repeated attribute", "a='1' a='2'", "n");
        // The two attributes named a stand first and last with b1 to b59 between them, so
        // comparing neighbours or a limited number of attributes would not find the repeat.
        row(
            "a repeated attribute among many",
            QByteArray("a='0' ") +
                [] {
                    QByteArray many;
                    for (int i = 1; i < 60; ++i)
                        many += "b" + QByteArray::number(i) + "='" + QByteArray::number(i) + "' ";
                    return many;
                }()
                + "a='9'",
            "n");
        // The last two names use characters that XML allows inside a name but not at its start.
        for (const char* name : {"b~c", "b$c", "b@c", "b\\c", "b^c", "b`c", "b{c", "b}c",
                                 "b\x7F"
                                 "c",
                                 "1b", "-b"})
            row(qPrintable(QStringLiteral("an attribute named %1").arg(QLatin1String(name))), QByteArray(name) + "='u'",
                "n");
        row("an element named b~c", "a='1'", "<b~c>x</b~c>");
        row("line breaks by reference in an attribute", "a='x&#9;y&#10;z&#13;w'", "a&#13;b");
        // The values differ and one needs decoding; the repeat is decided by the name alone.
        row("an attribute twice, once by a reference", "a='1' a='&#x1F600;'", "n");
        row("attributes that differ by case", "a='1' A='2'", "n");
        // A raw > is allowed in an attribute value, so the end of a tag cannot be found by looking
        // for the first one.
        row("a > in an attribute beside a reference past U+FFFF", "a='x>&#x1F600;'", "n");
        row("an attribute not set apart by a blank", "a='1'b='2'", "n");
        row("an attribute not set apart by a blank after a reference", "a='&#x1F600;'b='2'", "n");
        row("a reference to an entity no document type declares", "a='1'", "a&nbsp;b");
        row("a reference to an undeclared entity in an attribute", "a='&eacute;'", "n");
        row("the five entities XML defines", "a='&quot;&apos;'", "&amp;&lt;&gt;");
        row("a lone ampersand", "a='1'", "a & b");
        row("a negative reference", "a='1'", "&#-65;");
        // The literal is split after its second escape because the b that follows is itself a
        // hexadecimal digit and would be read into the number.
        row("names past ASCII",
            "\xC3\xA4"
            "b='u'",
            "<\xC3\xA9>x</\xC3\xA9>");
    }
    void readsAsLxml()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QByteArray, text);
        const QByteArray document = "<?xml version=\"1.0\"?>\n<quarn version=\"2\"><markers><marker " + attributes
            + "><in>01:00:00:00</in><name>" + text + "</name></marker></markers></quarn>\n";
        const Testing::LxmlOutline outside = Testing::lxmlOutline(document);
        // A refusal by lxml must name a line. Any other failure to get an answer from it stops the
        // test here and does not pass for a refused document.
        QVERIFY2(outside.read || outside.refusal.contains(QLatin1String(", line ")), qPrintable(outside.refusal));
        AssetIO::XmlTree tree;
        QDomDocument dom;
        AssetIO::XmlParseError error;
        const bool read = AssetIO::readXml(document, tree, dom, &error);
        // The message shown is that of the side that refused: ours if lxml read the document,
        // lxml's if we did.
        QVERIFY2(read == outside.read, qPrintable(outside.read ? error.message : outside.refusal));
        if (!read) {
            QVERIFY(error.line == 2 && error.column > 1);
            QVERIFY(AssetIO::logEntriesFromXMLData(document).isEmpty());
            return;
        }
        if (text.startsWith("<!--"))
            QVERIFY(tree.isEmpty());
        const QVector<Testing::LxmlOutline::Element>& elements = outside.elements;
        if (!tree.isEmpty())
            QCOMPARE(tree.elementCount(), elements.size());
        // Used on the DOM road only. The loop moves it along in step with i, since lxml's elements
        // are listed in document order.
        QDomElement element = dom.documentElement();
        for (int i = 0; i < elements.size(); ++i) {
            if (tree.isEmpty()) {
                QCOMPARE(element.tagName(), elements[i].name);
                QCOMPARE(element.text(), elements[i].text);
                // The count comes first because the loop below looks up just the attributes lxml
                // has and would miss an extra one.
                QCOMPARE(element.attributes().size(), elements[i].attributes.size());
                for (auto it = elements[i].attributes.cbegin(); it != elements[i].attributes.cend(); ++it)
                    QCOMPARE(element.attribute(it.key()), it.value());
                // The next element in document order.
                QDomElement next = element.firstChildElement();
                // With no child to go to, the walk climbs until an element has a next sibling.
                // From name it passes marker, markers and quarn without finding one; the root's
                // parent is no element, so the loop ends and element becomes null, which must
                // happen exactly at the last index.
                for (QDomElement up = element; next.isNull() && !up.isNull(); up = up.parentNode().toElement())
                    next = up.nextSiblingElement();
                element = next;
                QCOMPARE(element.isNull(), i + 1 == elements.size());
            } else {
                // The tree hands out names as numbers, so lxml's name is looked up as a number as
                // well before comparing.
                QCOMPARE(tree.nameOf(i), tree.nameNumber(QStringView(elements[i].name)));
                QCOMPARE(tree.text(i), elements[i].text);
                for (auto it = elements[i].attributes.cbegin(); it != elements[i].attributes.cend(); ++it)
                    QCOMPARE(tree.attribute(i, tree.nameNumber(QStringView(it.key()))), it.value());
            }
        }
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromXMLData(document);
        // The document has one marker and so gives one entry. Where the text holds no markup, name
        // is the last element in document order, which is why the check below can take
        // elements.last().
        QCOMPARE(entries.size(), 1);
        // The name is the element's first text, which markup (a comment, character data, an element) ends.
        if (!text.contains('<'))
            QCOMPARE(entries.constFirst().name(), elements.last().text);
    }
};

RIZIVE_TEST(XmlTreeTest)
#include "XmlTreeTest.moc"
