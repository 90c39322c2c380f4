/*
 * Exercises the DeviceXML helpers with Qt Test, from query strings and typed values to dates,
 * frame rates, element lookups and the loading of clip files. Several tests are table-driven: a
 * slot ending in _data fills the rows, and the slot of the same name runs once per row and reads
 * its columns with QFETCH. Lookups mostly work on one shared in-memory document, while the loading
 * tests write real files into a temporary folder. An expected warning is announced through
 * QTest::ignoreMessage before the call that emits it, because an announced message that never
 * arrives fails the test.
 */
#include "devices/xml/DeviceXML.h"

#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtTest/QTest>

// Qt Test runs the private slots in the order they are declared; the static helpers sit under
// plain private so that they are not taken for tests.
class DeviceXMLTest : public QObject
{
    Q_OBJECT

private:
    // Fixtures passed here must be well formed: a parse error is not reported and would surface
    // only as failing lookups in the calling test.
    static QDomDocument parse(const QByteArray& text)
    {
        QDomDocument doc;
        doc.setContent(text);
        return doc;
    }

    // Several tests depend on the order and counts in this text. Only the second Device has a
    // serialNo, the last of the four Meta elements has no attributes, Empty has no text, and the
    // two Take elements sit one level down inside Shot. Adding or moving an element changes what
    // value, typedValue and elementLookups expect.
    static const QByteArray& card()
    {
        static const QByteArray text = "<Clip>"
                                       "<Device manufacturer=\"Acme\" modelName=\"X1\"/>"
                                       "<Device serialNo=\"S-2\"/>"
                                       "<Meta name=\"Model\" content=\"X1 Pro\"/>"
                                       "<Meta name=\"Rate\" content=\"25p\"/>"
                                       "<Meta name=\"Frames\" content=\"1080\"/>"
                                       "<Meta/>"
                                       "<Title>Harbour</Title><Empty/>"
                                       "<Shot><Take>1</Take><Take>2</Take></Shot>"
                                       "</Clip>";
        return text;
    }

    // Gives the full path of the written file, or an empty string on failure, which a caller can
    // test for. The QFile is destroyed on return, which flushes and closes it, so the content is
    // complete before anything reads it back.
    static QString writeFile(const Testing::TemporaryFolder& folder, const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        // write gives -1 on error and a smaller count on a short write, so comparing with the size
        // catches both.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

private slots:
    void parseQuery_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QStringList>("parts"); // element, match attribute, match value, target

        QTest::newRow("colon form") << "Device:serialNo" << QStringList{"Device", "", "", "serialNo"};
        QTest::newRow("space form") << "Device serialNo" << QStringList{"Device", "", "", "serialNo"};
        QTest::newRow("match and target")
            << "Meta name=Model content" << QStringList{"Meta", "name", "Model", "content"};
        // Both kinds of quote, the question mark and the surrounding blanks must vanish without
        // splitting or shifting the four parts.
        QTest::newRow("quotes and question marks go")
            << "  Meta name=\"Model\" 'content'?  " << QStringList{"Meta", "name", "Model", "content"};
        // There is one slot for a match and one for a target, so b=2 replaces a=1 and y replaces
        // x.
        QTest::newRow("later term wins") << "Meta a=1 b=2 x y" << QStringList{"Meta", "b", "2", "y"};
        QTest::newRow("element only") << "Title" << QStringList{"Title", "", "", ""};
        QTest::newRow("empty") << "" << QStringList{"", "", "", ""};
        // With nothing before the colon, the first word becomes the element, not the target
        // attribute.
        QTest::newRow("colon without element") << ":attr" << QStringList{"attr", "", "", ""};
    }

    void parseQuery()
    {
        QFETCH(QString, expression);
        QFETCH(QStringList, parts);
        const DeviceXML::Query query = DeviceXML::parseQuery(expression);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE((QStringList{query.element, query.matchAttribute, query.matchValue, query.targetAttribute}), parts);
    }

    void value_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning"); // empty: none expected

        QTest::newRow("first element's attribute") << "Device:modelName"
                                                   << "X1"
                                                   << "";
        // Without a match term only the first Device counts: S-2 on the second one must not be
        // returned, and the warning names the attribute.
        QTest::newRow("first element lacks the attribute")
            << "Device:serialNo"
            << ""
            << "DeviceXML: no \"Device\" nodes with attribute \"serialNo\"";
        QTest::newRow("match attribute") << "Meta name=Model content"
                                         << "X1 Pro"
                                         << "";
        QTest::newRow("quoted match value") << "Meta name=\"Model\" content"
                                            << "X1 Pro"
                                            << "";
        QTest::newRow("no element matches") << "Meta name=Lens content"
                                            << ""
                                            << "DeviceXML: no \"Meta\" nodes with attribute \"name\" = \"Lens\"";
        QTest::newRow("element text") << "Title"
                                      << "Harbour"
                                      << "";
        // An element that exists but holds no text is a valid empty answer, so it stays silent,
        // unlike the missing element below.
        QTest::newRow("element without text") << "Empty"
                                              << ""
                                              << "";
        // Take is a grandchild of the root, so the lookup must descend; of the two found, the
        // first in document order supplies the text.
        QTest::newRow("nested text") << "Take"
                                     << "1"
                                     << "";
        QTest::newRow("missing element") << "Lens"
                                         << ""
                                         << "DeviceXML: no \"Lens\" nodes";
        // Follows from how parseQuery treats a leading colon: x is looked up as an element name,
        // and the warning speaks of nodes, not of an attribute.
        QTest::newRow("no element name") << ":x"
                                         << ""
                                         << "DeviceXML: no \"x\" nodes";
    }

    void value()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        // A plain string given to ignoreMessage has to equal the whole message, so these rows pin
        // the exact wording, including the quotes.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
        QCOMPARE(DeviceXML::value(parse(card()), expression), expected);
    }

    void typedValue_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("warning");

        // Frames is on the third Meta, so the match has to pass over two elements with other names
        // before the text 1080 becomes an int.
        QTest::newRow("int") << "Meta name=Frames content" << int(QMetaType::Int) << QVariant(1080) << "";
        // An invalid QVariant in the expected column stands for a conversion that must fail.
        QTest::newRow("text that is no int")
            << "Meta name=Model content" << int(QMetaType::Int) << QVariant() << "can't convert \"X1 Pro\" to int";
        QTest::newRow("string") << "Title" << int(QMetaType::QString) << QVariant(QStringLiteral("Harbour")) << "";
        // Empty text is treated as having no value rather than as a bad number, so the result is
        // invalid but nothing is logged.
        QTest::newRow("empty result, no warning") << "Empty" << int(QMetaType::Int) << QVariant() << "";
        // An unregistered type id has no name, which is why the expected message ends right after
        // "to ".
        QTest::newRow("type id Qt does not know") << "Title" << 987654 << QVariant() << "can't convert \"Harbour\" to ";
    }

    void typedValue()
    {
        QFETCH(QString, expression);
        QFETCH(int, type);
        QFETCH(QVariant, expected);
        QFETCH(QString, warning);
        // Here the warning column holds only a part of the message. It is escaped and used as a
        // pattern, which may match anywhere in the text.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        const QVariant result = DeviceXML::typedValue(parse(card()), expression, type);
        // Validity is compared first because an invalid result has no type or value worth
        // checking; the inner checks run only for rows that expect one.
        QCOMPARE(result.isValid(), expected.isValid());
        if (expected.isValid()) {
            // QVariant equality can convert between numeric types, so the stored type is checked
            // on its own.
            QCOMPARE(result.userType(), type);
            QCOMPARE(result, expected);
        }
    }

    // The offset in the text is applied, not dropped: 10:00 at +02:00 becomes 08:00 UTC.
    void typedValueOfDateTimeIsUtc()
    {
        const QDomDocument doc = parse("<C><Start value=\"2019-03-01T10:00:00+02:00\"/></C>");
        const QVariant value = DeviceXML::typedValue(doc, QStringLiteral("Start:value"), QMetaType::QDateTime);
        QCOMPARE(value.toDateTime(), QDateTime(QDate(2019, 3, 1), QTime(8, 0), Qt::UTC));
        // QDateTime equality compares moments in time, so a result kept in another zone would pass
        // the line above; this one insists on UTC.
        QCOMPARE(value.toDateTime().timeSpec(), Qt::UTC);
    }

    void capturedDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("utc") << "2020-05-06T07:08:09Z" << QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::UTC);
        // Five hours behind UTC means adding five: 07:08:09 becomes 12:08:09.
        QTest::newRow("offset") << "2020-05-06T07:08:09-05:00"
                                << QDateTime(QDate(2020, 5, 6), QTime(12, 8, 9), Qt::UTC);
        QTest::newRow("garbage") << "yesterday" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }

    void capturedDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime result = DeviceXML::capturedDateTime(text);
        // Unreadable and empty text both give an invalid date, and for those rows the test ends
        // here.
        QCOMPARE(result.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(result, expected);
    }

    // The dropFrame column is what is asked for and drop is what the rate must report. They differ
    // for 23.98p and 25p, where the request is ignored, while 29.97p and 59.94p honour it. A
    // numerator of -1 marks a text that must be refused.
    void frameRate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<bool>("drop");

        QTest::newRow("23.98p") << "23.98p" << true << 24000 << 1001 << false;
        QTest::newRow("23.98") << "23.98" << false << 24000 << 1001 << false;
        QTest::newRow("25p") << "25p" << true << 25 << 1 << false;
        // Interlaced names count fields, two to a frame, so 50i is 25 frames a second and 59.94i
        // is 30000/1001; the p rows keep their full rate.
        QTest::newRow("50i") << "50i" << false << 25 << 1 << false;
        QTest::newRow("29.97p drop") << "29.97p" << true << 30000 << 1001 << true;
        QTest::newRow("59.94i non-drop") << "59.94i" << false << 30000 << 1001 << false;
        QTest::newRow("50p") << "50p" << false << 50 << 1 << false;
        QTest::newRow("59.94p drop") << "59.94p" << true << 60000 << 1001 << true;
        QTest::newRow("60p") << "60p" << false << 60 << 1 << false;
        QTest::newRow("30p is not a card rate") << "30p" << false << -1 << -1 << false;
        QTest::newRow("case matters") << "25P" << false << -1 << -1 << false;
    }

    void frameRate()
    {
        QFETCH(QString, text);
        QFETCH(bool, dropFrame);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(bool, drop);
        // Only the refused rows announce a warning, since announcing one for a supported rate
        // would fail the test when none came.
        if (numerator < 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DeviceXML: unsupported frameRate string:"));
        const Media::FrameRate rate = DeviceXML::frameRate(text, dropFrame);
        QCOMPARE(rate.numerator(), numerator);
        QCOMPARE(rate.denominator(), denominator);
        QCOMPARE(rate.dropFrame(), drop);
    }

    void elementLookups()
    {
        const QDomDocument doc = parse(card());
        // The Meta without attributes counts too, as the name alone decides.
        QCOMPARE(DeviceXML::elementCount(doc, QStringLiteral("Meta")), 4);
        QCOMPARE(DeviceXML::firstElementText(doc, QStringLiteral("Title")), QStringLiteral("Harbour"));
        QCOMPARE(DeviceXML::firstElementAttribute(doc, QStringLiteral("Device"), QStringLiteral("modelName"), false),
                 QStringLiteral("X1"));
        // Quiet: no warning for the missing attribute.
        QCOMPARE(DeviceXML::firstElementAttribute(doc, QStringLiteral("Device"), QStringLiteral("serialNo"), true),
                 QString());
        // The same lookup with the last argument false must give the same empty string, but with
        // this warning.
        QTest::ignoreMessage(QtWarningMsg, "DeviceXML: no \"serialNo\" attribute on \"Device\" element");
        QCOMPARE(DeviceXML::firstElementAttribute(doc, QStringLiteral("Device"), QStringLiteral("serialNo"), false),
                 QString());
        // The name has to be that of the document's top element; Meta exists further down and
        // still gives a null element.
        QVERIFY(!DeviceXML::rootElement(doc, QStringLiteral("Clip")).isNull());
        QVERIFY(DeviceXML::rootElement(doc, QStringLiteral("Meta")).isNull());

        const QDomElement root = doc.documentElement();
        QVERIFY(DeviceXML::singleElement(root, QStringLiteral("Take")).isNull()); // two of them
        QCOMPARE(DeviceXML::singleElement(root, QStringLiteral("Title")).text(), QStringLiteral("Harbour"));
        QVERIFY(DeviceXML::singleElement(QDomElement(), QStringLiteral("Title")).isNull());

        const DeviceXML::ElementList metas = DeviceXML::childElements(root, QStringLiteral("Meta"));
        QVERIFY(metas.isValid());
        QCOMPARE(metas.size(), 4);
        // Values come in document order, and an element lacking the attribute contributes an empty
        // string, so positions still line up with the elements.
        QCOMPARE(metas.attributeValues(QStringLiteral("name")),
                 qMakePair(true, QStringList{"Model", "Rate", "Frames", ""}));
        QCOMPARE(metas.withoutAttribute(QStringLiteral("name")).size(), 1);
        // A null parent gives an invalid list, which is distinct from a valid list that happens to
        // be empty, though both report size 0.
        QVERIFY(!DeviceXML::childElements(QDomNode(), QStringLiteral("Meta")).isValid());
        QCOMPARE(DeviceXML::childElements(QDomNode(), QStringLiteral("Meta")).size(), 0);
        QVERIFY(!DeviceXML::ElementList().attributeValues(QStringLiteral("name")).first);
        // One null element is enough to make the answer false, even in a list constructed as
        // valid.
        QVERIFY(!DeviceXML::ElementList(true, {QDomElement()}).attributeValues(QStringLiteral("name")).first);

        // The flag separates absent from empty: a null node gives false, an element with no
        // content gives true with an empty string, and Shot, which holds only child elements,
        // gives false.
        QCOMPARE(DeviceXML::optionalText(QDomNode()), qMakePair(false, QString()));
        QCOMPARE(DeviceXML::optionalText(root.firstChildElement(QStringLiteral("Empty"))), qMakePair(true, QString()));
        QCOMPARE(DeviceXML::optionalText(root.firstChildElement(QStringLiteral("Shot"))), qMakePair(false, QString()));
        QCOMPARE(DeviceXML::optionalAttribute(QDomElement(), QStringLiteral("a")), qMakePair(false, QString()));
        // For attributes the flag follows the element: a real element lacking the attribute still
        // gives true, with an empty value.
        QCOMPARE(DeviceXML::optionalAttribute(root.firstChildElement(QStringLiteral("Device")), QStringLiteral("none")),
                 qMakePair(true, QString()));
    }

    // Cards are outside input: every bad file gives a null document and a warning naming it.
    void readClipDataRefuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");

        QTest::newRow("truncated") << QByteArray("<Clip><Device serialNo=\"1\"/><Tit") << "DeviceXML: cannot parse";
        // The length is given explicitly because the data starts with a NUL and would be empty if
        // read as a C string. 14 is the 13 bytes spelled out plus the literal's own terminator.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe<\x00garbage", 14) << "DeviceXML: cannot parse";
        // Expansion would be modest: a is 10 characters, b is 100 and the content 200. The row
        // therefore shows that the declaration itself is refused, not the size it grows to.
        QTest::newRow("entity bomb") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\">"
                                                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><c>&b;&b;</c>")
                                     << "DeviceXML: entity declarations refused in";
        QTest::newRow("external entity") << QByteArray(
            "<!DOCTYPE c [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><c>&x;</c>")
                                         << "DeviceXML: entity declarations refused in";
        QByteArray deep;
        // The tags are never closed, so the depth limit has to trigger before the end of the input
        // is reported as a parse error.
        for (int i = 0; i < 5000; ++i)
            deep += "<a>";
        QTest::newRow("deep nesting") << deep << "DeviceXML: elements nested deeper than";
        // Blanks alone would also fail to parse, so expecting the size warning shows that the size
        // check comes first.
        QTest::newRow("huge") << QByteArray(int(DeviceXML::maxClipDataBytes) + 10, ' ')
                              << "DeviceXML: clips xml file larger than";
    }

    void readClipDataRefuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        Testing::TemporaryFolder folder;
        const QString path = writeFile(folder, QStringLiteral("clip.xml"), bytes);
        // Without this check a failed write could be mistaken for a fault in the refusal being
        // tested.
        QVERIFY(!path.isEmpty());
        // Anchored at the start and continued to the file name, so the right reason must lead the
        // message and the file must be named in it.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^" + QRegularExpression::escape(warning) + ".*clip\\.xml"));
        QVERIFY(DeviceXML::readClipData(path, folder.path()).isNull());
    }

    void readClipDataReportsParseFailurePlace()
    {
        Testing::TemporaryFolder folder;
        // The misspelt end tag is on the second line, which the message must report; the pattern
        // leaves the column number open.
        const QString path = writeFile(folder, QStringLiteral("broken.xml"), "<Clip>\n  <Title>x</Tiitle>\n</Clip>");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("DeviceXML: cannot parse .*broken\\.xml.* line 2 column"));
        QVERIFY(DeviceXML::readClipData(path, folder.path()).isNull());
    }

    void readClipDataReadsCard()
    {
        Testing::TemporaryFolder folder;
        // A DOCTYPE that declares no entities must still be accepted, so the refusal above may not
        // extend to every DOCTYPE.
        const QString path = writeFile(folder, QStringLiteral("card.xml"),
                                       "<?xml version=\"1.0\"?><!DOCTYPE Clip><Clip><Title>Harbour</Title></Clip>");
        const QDomDocument doc = DeviceXML::readClipData(path, folder.path());
        QVERIFY(!doc.isNull());
        QCOMPARE(DeviceXML::value(doc, QStringLiteral("Title")), QStringLiteral("Harbour"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DeviceXML: didn't find clips xml file:.*missing\\.xml"));
        QVERIFY(DeviceXML::readClipData(folder.filePath(QStringLiteral("missing.xml")), folder.path()).isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DeviceXML: couldn't open clips xml file:"));
        // A folder exists but cannot be opened as a file, so it gets the open warning instead of
        // the one for a missing file.
        QVERIFY(DeviceXML::readClipData(folder.path(), folder.path()).isNull()); // a folder
    }
};

// The moc include below is needed because a Q_OBJECT class is defined in this source file and not
// in a header.
RIZIVE_TEST(DeviceXMLTest)
#include "DeviceXMLTest.moc"
