/*
 * Checks the functions that build, write and read XML, and the HTML table. The building tests
 * append to a QDomDocument and compare the written bytes exactly, so indentation, escaping and the
 * final line break are part of what is tested. Other tests read the written bytes back to show
 * that the content survives the round trip. For reading, one test takes its expectations from lxml
 * itself, through a testing helper, instead of fixed texts. Documents that must be refused have
 * their warning announced before the read.
 */
#include "core/text/HtmlTable.h"
#include "core/xml/XmlBuilders.h"
#include "core/xml/XmlReaders.h"
#include "testing/LxmlOutline.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtTest/QTest>

class XmlHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    // Each builder takes the document, which creates the nodes, and then the parent to append to;
    // for the root element the document is both. The returned element serves as parent for the
    // next level.
    void builders()
    {
        QDomDocument document;
        QDomElement root = appendXmlElement(document, document, "xmeml");
        QDomElement clip = appendXmlAttributeElement(document, root, "clip", "id", "c&1");
        // Only the opening bracket needs escaping in text: the closing one is written as it is.
        appendXmlTextElement(document, clip, "name", "Shot <1>");
        appendXmlNumberElement(document, clip, "duration", -250);
        // Times are written in UTC: 18:39:32 at two hours ahead becomes 16:39:32Z.
        appendXmlDateTimeElement(document, clip, "created",
                                 QDateTime(QDate(2023, 10, 12), QTime(18, 39, 32), Qt::OffsetFromUTC, 2 * 3600));
        // An invalid time still gives its element, only without text, so a reader finds the tag in
        // its place.
        appendXmlDateTimeElement(document, clip, "changed", QDateTime());
        appendXmlText(document, appendXmlElement(document, clip, "comment"), "first");
        // Appends to the text that is already there; the element keeps a single line, as text
        // content must not gain line breaks or indentation.
        appendXmlText(document, clip.lastChildElement("comment"), " second");

        QCOMPARE(xmlDocumentBytes(document),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<xmeml>\n"
                            "    <clip id=\"c&amp;1\">\n"
                            "        <name>Shot &lt;1></name>\n"
                            "        <duration>-250</duration>\n"
                            "        <created>2023-10-12T16:39:32Z</created>\n"
                            "        <changed></changed>\n"
                            "        <comment>first second</comment>\n"
                            "    </clip>\n"
                            "</xmeml>\n"));
    }

    // By default the document type is left out, and Keep writes it. A document without a type gets
    // none even with Keep.
    void documentTypeAndDeclarationAreNotRepeated()
    {
        QDomDocument withType(QStringLiteral("xmeml"));
        appendXmlTextElement(withType, withType, "xmeml", "x");
        QCOMPARE(xmlDocumentBytes(withType),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmeml>x</xmeml>\n"));

        QCOMPARE(xmlDocumentBytes(withType, XmlDocumentType::Keep),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml>x</xmeml>\n"));
        QDomDocument withoutType;
        appendXmlTextElement(withoutType, withoutType, "fcpxml", "y");
        QCOMPARE(xmlDocumentBytes(withoutType, XmlDocumentType::Keep),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fcpxml>y</fcpxml>\n"));

        // A document that was read with an XML declaration must still come out with just one,
        // although the writer adds its own.
        QDomDocument read;
        QVERIFY(readXMLFile(read, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>1</b></a>"));
        QCOMPARE(xmlDocumentBytes(read),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n    <b>1</b>\n</a>\n"));
    }

    void otherEncodings()
    {
        QDomDocument document;
        appendXmlTextElement(document, document, "t", "café ✓");
        const QByteArray latin = xmlDocumentBytes(document, "ISO-8859-1");
        // Latin-1 has a byte for é, E9, but none for the check mark, which is written as a
        // character reference instead. Nothing is lost, as reading it back shows.
        QCOMPARE(latin, QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<t>caf\xE9 &#x2713;</t>\n"));
        QDomDocument back;
        QVERIFY(readXMLFile(back, latin));
        QCOMPARE(back.documentElement().text(), QString("café ✓"));

        // The declaration names UTF-8 as well, so it agrees with the bytes that follow and the
        // document stays readable.
        QTest::ignoreMessage(QtWarningMsg, "xmlDocumentBytes: unknown encoding \"no-such\" - writing UTF-8");
        QVERIFY(xmlDocumentBytes(document, "no-such").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }

    // XML 1.0 has no way to write most control characters, not even as references, and a parser
    // refuses a document that holds them. They have to go while the text is put in, and the
    // characters around them stay.
    void textsThatXmlCannotCarry()
    {
        QDomDocument document;
        QDomElement root = appendXmlAttributeElement(document, document, "r", "a", QString("x") + QChar(0x1) + "y");
        // The bell and U+FFFE are dropped; the tab is one of the few control characters that XML
        // allows.
        appendXmlTextElement(document, root, "t", QString("bell") + QChar(0x7) + "\ttab" + QChar(0xFFFE));
        // These four bytes are one character beyond U+FFFF, which QString keeps as two surrogates.
        // A proper pair must not be mistaken for stray ones.
        appendXmlTextElement(document, root, "u", QString::fromUtf8("\xF0\x9F\x8E\xAC clip"));
        // The surrogate without a partner turns into U+FFFD, the escape character is dropped, and
        // the quote survives inside the attribute: five characters become four. The length is
        // passed along because the array has no terminating null.
        const QChar loneSurrogate[] = {QChar('n'), QChar(0xD800), QChar('m'), QChar(0x1B), QChar('"')};
        setXmlAttribute(root, "name", QString(loneSurrogate, 5));
        QDomDocument back;
        QVERIFY(readXMLFile(back, xmlDocumentBytes(document)));
        QCOMPARE(back.documentElement().attribute("a"), QString("xy"));
        QCOMPARE(back.documentElement().attribute("name"), QString::fromUtf8("n\xEF\xBF\xBDm\""));
        QCOMPARE(elementText(back.documentElement(), "t"), QString("bell\ttab"));
        QCOMPARE(elementText(back.documentElement(), "u"), QString::fromUtf8("\xF0\x9F\x8E\xAC clip"));
    }

    // The search covers all levels below the element in document order: the scene 12 inside the
    // nested elements comes before the 13 that is a direct child.
    void readers_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("direct child") << "clipname"
                                      << "Shot 1" << false;
        QTest::newRow("deep, first in document order") << "scene"
                                                       << "12" << false;
        QTest::newRow("character data") << "comments"
                                        << "a <b> c" << false;
        QTest::newRow("empty element") << "take"
                                       << "" << true;
        // Text counts only when it comes first in the element: here a child element precedes it,
        // so the result is null.
        QTest::newRow("element first") << "tape"
                                       << "" << true;
        QTest::newRow("missing") << "project"
                                 << "" << true;
        QTest::newRow("the element itself is not below itself") << "clip"
                                                                << "" << true;
    }
    void readers()
    {
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        QFETCH(bool, isNull);
        QDomDocument document;
        QVERIFY(readXMLFile(document,
                            "<clip><clipname>Shot 1</clipname>"
                            "<meta><inner><scene>12</scene></inner></meta><scene>13</scene>"
                            "<comments><![CDATA[a <b> c]]></comments><take/>"
                            "<tape><reel>R1</reel>text</tape></clip>"));
        const QString text = elementText(document.documentElement(), tag);
        QCOMPARE(text, expected);
        // Comparing QStrings treats null and empty as equal, so the difference needs a check of
        // its own.
        QCOMPARE(text.isNull(), isNull);
    }

    // Unlike the text search, this looks at direct children only: the nested element of the same
    // name comes earlier in the document but is passed over. Of two matches the first is returned.
    void childElements()
    {
        QDomDocument document;
        QVERIFY(
            readXMLFile(document, "<clip><meta><custom>deep</custom></meta><custom a=\"1\"/><custom a=\"2\"/></clip>"));
        QCOMPARE(childElementNamed(document.documentElement(), "custom").attribute("a"), QString("1"));
        QVERIFY(childElementNamed(document.documentElement(), "none").isNull());
    }

    void unreadableXml()
    {
        QDomDocument document;
        // The place in parentheses is line and column; the mismatched end tag stands on the second
        // line.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^readXMLFile: .+ \\(2,\\d+\\)$"));
        QVERIFY(!readXMLFile(document, "<a>\n<b></a>"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^readXMLFile: "));
        QVERIFY(!readXMLFile(document, QByteArray()));
        // A declared entity used many times would take gigabytes: none is read.
        QTest::ignoreMessage(QtWarningMsg, "readXMLFile: entity declarations are not accepted");
        QVERIFY(!readXMLFile(document, "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;&e;</a>"));
        // Also when the document type itself cannot be read.
        QTest::ignoreMessage(QtWarningMsg, "readXMLFile: entity declarations are not accepted");
        QVERIFY(!readXMLFile(document, "<!DOCTYPE a [<!ENTITY e \"x\"><!BROKEN>]><a>&e;</a>"));
        QDomDocument plain;
        // A document type without entity declarations is accepted, and the entities that XML
        // itself defines still work.
        QVERIFY(readXMLFile(plain, "<!DOCTYPE a><a>&amp;</a>"));
        QCOMPARE(plain.documentElement().text(), QStringLiteral("&"));
    }

    // Server documents are read as lxml reads them: references past U+FFFF are the characters they
    // name (also in a document Qt's parser reads in another encoding), and what lxml refuses is refused
    // with the reason and its place.
    void readsAsLxml_data()
    {
        // The rows hold only the input. Whether a document is readable, and with what content, is
        // asked of lxml during the test, so a new row needs no expected result.
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("an emoji") << QByteArray("<a b='&#x1F600;'>x&#x1F600;<c>&#128512;</c></a>");
        // Cut to 16 bits, 0x10041 would be 0x41, the letter A: a wrong result that still looks
        // like ordinary text.
        QTest::newRow("a reference past U+FFFF to a letter") << QByteArray("<a>&#x10041;</a>");
        // The emoji has no byte in this encoding, so the reference is the only way to carry it,
        // and it must be resolved without disturbing the é beside it.
        QTest::newRow("Latin-1 and a reference past U+FFFF")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a b='\xE9&#x1F600;'>\xE9&#x1F600;</a>");
        QTest::newRow("a byte-order mark and a reference past U+FFFF") << QByteArray("\xEF\xBB\xBF<a>&#x1F600;</a>");
        // Inside comments and character data "&#0;" is plain text and no reason to refuse. The
        // quote and bracket in the first comment must not be taken for the end of the document
        // type either.
        QTest::newRow("references in a comment and in character data")
            << QByteArray("<!DOCTYPE a [<!-- &#0; ']' -->]><a><!-- &#0; --><![CDATA[&#0;]]>&#x1F600;</a>");
        QTest::newRow("a reference to NUL") << QByteArray("<a>\n&#0;</a>");
        QTest::newRow("a reference past U+10FFFF") << QByteArray("<a>&#x110000;</a>");
        QTest::newRow("a reference to a surrogate") << QByteArray("<a b='&#xD800;'/>");
        QTest::newRow("a repeated attribute") << QByteArray("<a b=\"1\" b=\"2\"/>");
        QTest::newRow("an attribute named b~c") << QByteArray("<a b~c=\"1\"/>");
        QTest::newRow("attributes run together") << QByteArray("<a b='1'c='2'/>");
        QTest::newRow("the entities XML defines") << QByteArray("<a b='&quot;&apos;'>&amp;&lt;&gt;</a>");
        // HTML knows this entity but XML does not, and the document declares nothing.
        QTest::newRow("a reference to an entity nothing declares") << QByteArray("<a>x&nbsp;y</a>");
    }
    void readsAsLxml()
    {
        QFETCH(QByteArray, document);
        const Testing::LxmlOutline outside = Testing::lxmlOutline(document);
        // A refusal counts only if it names a line of the document; any other text ends the test
        // here and is shown as the reason.
        QVERIFY2(outside.read || outside.refusal.contains(QLatin1String(", line ")), qPrintable(outside.refusal));
        if (!outside.read)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^readXMLFile: .+ \\(\\d+,\\d+\\)$"));
        QDomDocument read;
        QCOMPARE(readXMLFile(read, document), outside.read);
        if (!outside.read)
            return;
        QDomElement element = read.documentElement();
        for (const Testing::LxmlOutline::Element& expected : outside.elements) {
            QCOMPARE(element.tagName(), expected.name);
            QCOMPARE(element.text(), expected.text);
            // Comparing the number first brings out attributes that lxml does not have; the loop
            // below checks only the ones it lists.
            QCOMPARE(element.attributes().size(), expected.attributes.size());
            for (auto it = expected.attributes.cbegin(); it != expected.attributes.cend(); ++it)
                QCOMPARE(element.attribute(it.key()), it.value());
            // Steps to the first child, or else to the next sibling, and does not climb back up. A
            // row's elements must all be reachable in this way, in the order in which lxml lists
            // them.
            element = element.firstChildElement().isNull() ? element.nextSiblingElement() : element.firstChildElement();
        }
    }

    // The prefix stays a part of the tag name, so elements are looked up as "x:b", and the address
    // bound to the prefix plays no role.
    void namespacesAreNotProcessed()
    {
        QDomDocument document;
        QVERIFY(readXMLFile(document, "<x:a xmlns:x=\"urn:x\"><x:b>1</x:b></x:a>"));
        QCOMPARE(elementText(document.documentElement(), "x:b"), QString("1"));
    }

    // The title appears in the head and above the table, escaped in both places. An empty text
    // cell still gives its td, so the columns of that row stay aligned.
    void htmlTable()
    {
        HtmlTable table;
        table.setTitle("Log & markers");
        table.setHeadings({HtmlTable::Cell::textCell("Name"), HtmlTable::Cell::textCell("Picture")});
        table.addRow({HtmlTable::Cell::textCell("a<b"), HtmlTable::Cell::imageCell("thumbs/1.png")});
        table.addRow({HtmlTable::Cell::textCell(""), HtmlTable::Cell::textCell("x")});
        QCOMPARE(table.toHtml(),
                 QByteArray("<!DOCTYPE HTML>\n"
                            "<html>\n"
                            "    <head>\n"
                            "        <meta charset=\"UTF-8\"/>\n"
                            "        <title>Log &amp; markers</title>\n"
                            "        <style type=\"text/css\">\n"
                            "body        { background: #FFFFFF; font-family: Arial,Verdana,Helvetica; color:#666; }\n"
                            "th,td,table { border: 1px solid #CCC; border-collapse: collapse; }\n"
                            "th,tr,td    { padding: 2px 5px; }\n"
                            "th          { background: #FAFAFB; font-weight: 700; }"
                            "img         { vertical-align: middle; padding: 2px; }\n"
                            "</style>\n"
                            "    </head>\n"
                            "    <body>\n"
                            "        <h3>Log &amp; markers</h3>\n"
                            "        <table>\n"
                            "            <tr>\n"
                            "                <th>Name</th>\n"
                            "                <th>Picture</th>\n"
                            "            </tr>\n"
                            "            <tr>\n"
                            "                <td>a&lt;b</td>\n"
                            "                <td>\n"
                            "                    <img src=\"thumbs/1.png\"/>\n"
                            "                </td>\n"
                            "            </tr>\n"
                            "            <tr>\n"
                            "                <td></td>\n"
                            "                <td>x</td>\n"
                            "            </tr>\n"
                            "        </table>\n"
                            "    </body>\n"
                            "</html>\n"));

        HtmlTable untitled;
        // Without a title or headings their elements are left out entirely. The search texts begin
        // with the bracket because the style rules also contain the bare letters "th".
        const QByteArray html = untitled.toHtml();
        QVERIFY(!html.contains("<title"));
        QVERIFY(!html.contains("<h3"));
        QVERIFY(!html.contains("<th"));
    }
};

RIZIVE_TEST(XmlHelpersTest)
#include "XmlHelpersTest.moc"
