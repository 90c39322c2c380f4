/*
 * Checks how metadata readers turn XML, file paths, file names and tables of values into clip and
 * asset fields. The first tests call the static steps of MetadataXMLReader: a rule becomes a
 * query, the document's namespaces go in front of it and the matches are combined into one value.
 * The later ones build a mapping with SidecarFixtures, get a reader from createMetadataReader, and
 * look at the stored fields and the messages. Some XML values are also compared with what xmllint
 * finds in a document that Python wrote, so that reference does not depend on the code under test.
 */
#include "assetio/sidecar/MetadataReader.h"

#include "OutsideTools.h"
#include "SidecarFixtures.h"
#include "assetio/sidecar/MetadataXMLReader.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>
#include <QtTest/QTest>

using namespace SidecarFixtures;
using AssetIO::MetadataXMLReader;

namespace {

AssetIO::ImportedMetaData readXml(const Quarn::MetadataMapping& mapping, const QByteArray& xml,
                                  const AssetIO::ImportedMetaData& target = AssetIO::ImportedMetaData(),
                                  QList<Quarn::MetadataFieldMapping>* matched = nullptr)
{
    QBuffer buffer;
    // setData has no effect on an open buffer, so it has to come before open.
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    return AssetIO::readMetadataFromDevice(AssetIO::createMetadataReader(mapping), &buffer, target, true, matched);
}

// What xmllint --xpath answers for a query on the bytes, its string value.
QString xmllintString(const QByteArray& xml, const QString& query)
{
    // The file is removed when this object goes out of scope, so it must live until xmllint has
    // finished.
    QTemporaryFile file;
    if (!file.open())
        return QStringLiteral("<no file>");
    file.write(xml);
    // xmllint opens the file by name while it is still open here, so bytes left in Qt's write
    // buffer would be missing from what it reads.
    file.flush();
    QProcess process;
    process.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), query, file.fileName()});
    process.waitForFinished(30000);
    QString answer = QString::fromUtf8(process.readAllStandardOutput());
    // The line break that xmllint prints after its answer is not part of the value. Only one is
    // removed, so further breaks are kept.
    if (answer.endsWith(QLatin1Char('\n')))
        answer.chop(1);
    return answer;
}

// A sidecar written by Python's xml.etree from rows of (tag, attribute value, text).
QByteArray pythonSidecar(const QList<QStringList>& rows)
{
    // The rows travel as JSON on standard input, so quotes, ampersands and accents in them need no
    // escaping in the script text.
    QJsonArray table;
    for (const QStringList& row : rows)
        table.append(QJsonArray::fromStringList(row));
    // A row must have three cells, as the loop unpacks exactly three: "take", "best", "3" becomes
    // an s:take element with kind "best" and the text 3. The prefix has to be registered before
    // tostring runs. Otherwise ElementTree would choose a prefix of its own, and rules written
    // with s: would name an undeclared one.
    const QString script
        = QStringLiteral("import json, sys, xml.etree.ElementTree as ET\n"
                         "rows = json.load(sys.stdin)\n"
                         "root = ET.Element('{urn:shoot}sidecar')\n"
                         "for tag, attr, text in rows:\n"
                         "    e = ET.SubElement(root, '{urn:shoot}' + tag, {'kind': attr})\n"
                         "    e.text = text\n"
                         "ET.register_namespace('s', 'urn:shoot')\n"
                         "sys.stdout.buffer.write(ET.tostring(root, encoding='utf-8', xml_declaration=True))\n");
    return OutsideTools::runPython(script, QJsonDocument(table).toJson());
}

} // namespace

class MetadataReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows differ in the number of parts. One part is an element, two add an attribute, three
    // make a filter, and four join both: "clip:name type=main" splits into clip, name, type and
    // main.
    void selectorToXPath_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("query");
        QTest::newRow("element") << "clip"
                                 << "//clip";
        QTest::newRow("attribute") << "clip:name"
                                   << "//clip/@name";
        QTest::newRow("filter") << "clip:type=main"
                                << "//clip[@type=main]";
        QTest::newRow("filtered attribute") << "clip:name type=main"
                                            << "//clip[@type=main]/@name";
        // With five parts the second and third form the filter and the fourth is the attribute; e
        // does not appear in the query.
        QTest::newRow("five parts") << "a:b=c:d e"
                                    << "//a[@b=c]/@d";
        // Six parts fit none of the forms, so the text comes back unchanged.
        QTest::newRow("too many") << "a b c d e f"
                                  << "a b c d e f";
    }
    void selectorToXPath()
    {
        QFETCH(QString, selector);
        QFETCH(QString, query);
        QCOMPARE(MetadataXMLReader::selectorToXPath(selector), query);
    }

    // The string-join and string wrappers come off here, since the query only has to find the
    // nodes; combineMatches gets the full rule and applies the wrapper to the values. A path
    // passes unchanged, while "clip:name" is turned into a query as selectorToXPath does it.
    void matchRuleToQuery_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("query");
        QTest::newRow("string-join") << "string-join(//keyword, \", \")"
                                     << "//keyword";
        QTest::newRow("string") << " string(/CLIP/NAME) "
                                << "/CLIP/NAME";
        QTest::newRow("path") << "/a/b"
                              << "/a/b";
        QTest::newRow("selector") << "clip:name"
                                  << "//clip/@name";
    }
    void matchRuleToQuery()
    {
        QFETCH(QString, rule);
        QFETCH(QString, query);
        QCOMPARE(MetadataXMLReader::matchRuleToQuery(rule), query);
    }

    void combineMatches_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("combined");
        // The blank middle value must leave no trace: string-join gives "a, b" with a single
        // separator, and string gives "ab".
        const QStringList three{"a", "  ", "b"};
        QTest::newRow("string-join") << three << "string-join(//k, \", \")"
                                     << "a, b";
        QTest::newRow("string") << three << "string(//k)"
                                << "ab";
        // A plain path does not say how to join values, so several matches give a null string.
        QTest::newRow("plain path") << three << "//k" << QString();
        // A single match is not trimmed, so the blanks around x are kept.
        QTest::newRow("one value as it came") << QStringList{" x "} << "//k"
                                              << " x ";
        QTest::newRow("none") << QStringList() << "//k" << QString();
    }
    void combineMatches()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, rule);
        QFETCH(QString, combined);
        const QString result = MetadataXMLReader::combineMatches(values, rule);
        QCOMPARE(result, combined);
        // QString compares a null string equal to an empty one, so the null result that stands for
        // no value needs its own check.
        QCOMPARE(result.isNull(), combined.isNull());
    }

    void namespacePrologue_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("prologue");
        // The xmlns without a prefix has to become the default element namespace; otherwise
        // unprefixed names in a query would not match the document's elements.
        QTest::newRow("default and prefix")
            << QByteArray("<r xmlns=\"urn:d\" xmlns:x=\"urn:x\"/>")
            << "declare default element namespace \"urn:d\";\ndeclare namespace x = \"urn:x\";\n";
        // A URI holding quotes and query text stays one string literal.
        QTest::newRow("hostile uri") << QByteArray("<r xmlns:x=\"u&quot;; doc(&quot;/etc/passwd&quot;); &amp;amp;\"/>")
                                     << "declare namespace x = \"u&quot;; doc(&quot;/etc/passwd&quot;); &amp;amp;\";\n";
    }
    void namespacePrologue()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, prologue);
        QBuffer buffer(&xml);
        buffer.open(QIODevice::ReadOnly);
        // Parsing turns the entities in the URI into plain characters, so &quot; is a real quote
        // by the time it is in the table. addNamespaceDeclarations must write it as an entity
        // again, or it would close the literal.
        const QMap<QString, QString> table = MetadataXMLReader::namespaceDeclarations(&buffer);
        QCOMPARE(MetadataXMLReader::addNamespaceDeclarations(QStringLiteral("//q"), table), prologue + "//q");
    }

    void hostileNamespaceStaysData()
    {
        // The sidecar's namespace URI tries to end the literal and read a file.
        const QByteArray xml = "<r xmlns:x=\"urn:a&quot;; declare variable $v := doc(&quot;/etc/hostname&quot;); "
                               "declare namespace y = &quot;urn:b\"><name>clip</name></r>";
        const AssetIO::ImportedMetaData read = readXml(
            mapping(AssetIO::ImportExportXML, {fixedMapping(QStringLiteral("/r/name"), Search::CLIPNAME)}), xml);
        // A quote that ended the literal early would break or change the query, so an empty
        // message list together with the right name shows that the prologue kept its form.
        QCOMPARE(read.messages, QStringList());
        QCOMPARE(read.clip.metadata().clipName(), QStringLiteral("clip"));
    }

    void queriesReachNoFile()
    {
        QTemporaryDir dir;
        const QString secret = writeFile(dir, QStringLiteral("secret.xml"), "<s>secret text</s>");
        const QString uri = QUrl::fromLocalFile(secret).toString();
        const QByteArray xml = "<r><name>clip</name></r>";
        // Rules that begin with "/" reach the query as written.
        for (const QString& criteria :
             {QStringLiteral("/r/doc(\"%1\")/s").arg(uri), QStringLiteral("/r/doc(\"%1\")/s").arg(secret),
              QStringLiteral("/r/collection(\"%1\")/s").arg(QUrl::fromLocalFile(dir.path()).toString())}) {
            const AssetIO::ImportedMetaData read
                = readXml(mapping(AssetIO::ImportExportXML, {fixedMapping(criteria, Search::COMMENTS)}), xml);
            // Only the file's content is looked for. Whether a rule is refused with a message or
            // simply finds nothing is left open.
            QVERIFY2(!read.asset.comment().contains(QLatin1String("secret")), qPrintable(criteria));
        }
    }

    // The rules can use the s prefix because the document declares it. xmllint is given no
    // prefixes on its command line, so its queries go by local-name() instead.
    void valuesEqualXmllint_data()
    {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<QString>("xpath");
        QTest::newRow("text") << "/s:sidecar/s:scene"
                              << "string(/*[local-name()='sidecar']/*[local-name()='scene'])";
        QTest::newRow("attribute") << "/s:sidecar/s:take/@kind"
                                   << "string(//*[local-name()='take']/@kind)";
        QTest::newRow("filtered") << "/s:sidecar/s:note[@kind=\"b\"]"
                                  << "string(//*[local-name()='note'][@kind='b'])";
    }
    void valuesEqualXmllint()
    {
        QFETCH(QString, criteria);
        QFETCH(QString, xpath);
        // The texts hold an accent, an ampersand, angle brackets and quotes, which have to survive
        // both writing and reading. There are two note elements, so the filtered rule must pick
        // the second by its kind and not just take the first.
        const QByteArray xml = pythonSidecar({{"scene", "s", "Scène 12 & <more>"},
                                              {"take", "best", "3"},
                                              {"note", "a", "first"},
                                              {"note", "b", "second \"quoted\""}});
        QVERIFY(!xml.isEmpty());
        Quarn::MetadataFieldMapping field = customMapping(criteria, QStringLiteral("Value"));
        const AssetIO::ImportedMetaData read = readXml(mapping(AssetIO::ImportExportXML, {field}), xml);
        QCOMPARE(read.messages, QStringList());
        const QString expected = xmllintString(xml, xpath);
        // If xmllint cannot run, its answer is empty. Two empty values would compare equal, so
        // this check makes the test fail instead.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(read.asset.customValue(QStringLiteral("Value")).toString(), expected);
    }

    void failingStoreDiscardsEarlierValues()
    {
        const QByteArray xml = "<r><a>one</a><b>two</b><c>not a time</c></r>";
        // The list starts with one entry, so the size of 0 at the end shows that the call emptied
        // it and added nothing from the failed read.
        QList<Quarn::MetadataFieldMapping> matched{customMapping(QStringLiteral("kept"), QStringLiteral("K"))};
        const AssetIO::ImportedMetaData read
            = readXml(mapping(AssetIO::ImportExportXML,
                              {fixedMapping(QStringLiteral("/r/a"), Search::SCENE),
                               fixedMapping(QStringLiteral("/r/b"), Search::TAKE),
                               fixedMapping(QStringLiteral("/r/c"), Search::CLIP_START_TIME)}),
                      xml, AssetIO::ImportedMetaData(), &matched);
        // The rule for scene matches "one", but the text for the start time cannot be stored. A
        // scene here would mean that a half-filled result got out.
        QVERIFY(read.clip.metadata().scene().isEmpty());
        QCOMPARE(read.messages.size(), 1);
        QVERIFY2(read.messages.last().startsWith(QLatin1String("Incorrect sample value (not a time) for /r/c")),
                 qPrintable(read.messages.last()));
        // The reader's list of matches is left as it was.
        QCOMPARE(matched.size(), 0);
    }

    void unusableDocuments_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QByteArray bomb
            = "<?xml version=\"1.0\"?><!DOCTYPE b [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
        QByteArray previous = "a";
        // Each level refers ten times to the one before: e1 stands for 10 copies of a, e2 for 100
        // and e9 for 1,000,000,000. After the loop previous is "e9", which the name element then
        // uses.
        for (int level = 1; level < 10; ++level) {
            const QByteArray name = "e" + QByteArray::number(level);
            bomb += "<!ENTITY " + name + " \"" + QByteArray("&" + previous + ";").repeated(10) + "\">";
            previous = name;
        }
        bomb += "]><b><name>&" + previous + ";</name></b>";
        QTest::newRow("entity bomb") << bomb;
        // No name element exists here, so an empty clip name is a correct answer. The depth is the
        // difficulty, as a parser that recurses once per level could run out of stack.
        QTest::newRow("deep nesting") << QByteArray("<n>").repeated(100000) + QByteArray("</n>").repeated(100000);
        QTest::newRow("truncated") << QByteArray("<r><name>clip</na");
    }
    void unusableDocuments()
    {
        QFETCH(QByteArray, xml);
        const AssetIO::ImportedMetaData read = readXml(
            mapping(AssetIO::ImportExportXML, {fixedMapping(QStringLiteral("//name"), Search::CLIPNAME)}), xml);
        // The size limit catches a name filled with expanded entities. Beyond that, either a
        // message or an empty name is accepted.
        QVERIFY(read.clip.metadata().clipName().size() < 1000);
        QVERIFY(!read.messages.isEmpty() || read.clip.metadata().clipName().isEmpty());
    }

    void readEntryPoints()
    {
        // Both the reader and the device are null, and the message speaks of the mapping, so the
        // reader is the first thing checked.
        const AssetIO::ImportedMetaData none
            = AssetIO::readMetadataFromDevice({}, nullptr, AssetIO::ImportedMetaData(), true);
        QCOMPARE(none.messages, QStringList{"No metadata mapping available"});
        // The factory returns null for this format, so callers must be ready for a mapping without
        // a reader.
        QVERIFY(!AssetIO::createMetadataReader(mapping(AssetIO::ImportExportDixonSportsXML, {})));
        QBuffer closed;
        const auto reader = AssetIO::createMetadataReader(mapping(AssetIO::ImportExportXML, {}));
        QCOMPARE(AssetIO::readMetadataFromDevice(reader, &closed, AssetIO::ImportedMetaData(), true).messages,
                 QStringList{"Device not open for reading"});
        // An XML reader handed a table of values gives an empty result without a message, even
        // though the target has a name.
        const AssetIO::ImportedMetaData values
            = AssetIO::readMetadataFromValues(reader, {{"x", "y"}}, clipTarget(QStringLiteral("/a.mov")), true);
        QVERIFY(values.isEmpty());
        QVERIFY(values.messages.isEmpty());
        QBuffer open;
        open.open(QIODevice::ReadOnly);
        // The buffer is open but holds nothing. That is not enough for the AAF mapping, while the
        // transcript mapping accepts it.
        QVERIFY(!AssetIO::mappingMatchesContent(mapping(AssetIO::ImportExportAAF, {}), &open));
        QVERIFY(AssetIO::mappingMatchesContent(mapping(AssetIO::ImportExportTranscript, {}), &open));
    }

    // A ? captures the value, a * stands for one path segment and a ~ can span several. In
    // "~/?.mov" over "/x/y/z/shot.mov" the ~ takes "/x/y/z" and the ? takes "shot".
    void filePathPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::newRow("segment") << "/*/?/*"
                                 << "Card/CLIP0001/clip.mxf"
                                 << "CLIP0001";
        // One more leading slash than in the row above is enough for the pattern not to match, and
        // the field then stays empty.
        QTest::newRow("one slash more") << "/*/?/*"
                                        << "/Card/CLIP0001/clip.mxf"
                                        << "";
        QTest::newRow("two groups, first taken") << "?/?"
                                                 << "a/b"
                                                 << "a";
        QTest::newRow("across segments") << "~/?.mov"
                                         << "/x/y/z/shot.mov"
                                         << "shot";
        // Anything but the four wildcards is itself: no expression can be smuggled in.
        QTest::newRow("brackets are text") << "[a-z]+/?"
                                           << "[a-z]+/v"
                                           << "v";
        // Run as an expression, this nested repeat could backtrack for a very long time on the
        // long run of a's. Taken as text it simply does not match.
        QTest::newRow("runaway expression is text") << "(a+)+$/?"
                                                    << "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab/v"
                                                    << "";
        // As an expression the dot would match the X and give "shot".
        QTest::newRow("dot is a dot") << "?.mov"
                                      << "shotXmov"
                                      << "";
    }
    void filePathPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        QFETCH(QString, value);
        QBuffer buffer;
        // For this format the content of the device is the path itself, not the bytes of a file at
        // that path.
        buffer.setData(path.toUtf8());
        buffer.open(QIODevice::ReadOnly);
        const AssetIO::ImportedMetaData read = AssetIO::readMetadataFromDevice(
            AssetIO::createMetadataReader(
                mapping(AssetIO::ImportExportFilePath, {fixedMapping(pattern, Search::TAPE)})),
            &buffer, AssetIO::ImportedMetaData(), true);
        QCOMPARE(read.clip.capture().tape(), value);
    }

    // The first name splits at its underscores. The second splits at its dashes, and the
    // underscore in "Take_2" stays. The extension is dropped, and the fourth field has no part
    // left, so it is empty.
    void fileNameParts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("underscores") << "A001_C002_0101.mov" << QStringList{"A001", "C002", "0101", ""};
        QTest::newRow("dashes") << "Shot-04-Take_2.mov" << QStringList{"Shot", "04", "Take_2", ""};
    }
    void fileNameParts()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, parts);
        QBuffer buffer;
        buffer.setData(name.toUtf8());
        buffer.open(QIODevice::ReadOnly);
        // The criteria all read "part", so position alone decides: the first mapping gets the
        // first part. This order must agree with the expected lists and with the comparison below.
        const QList<Search::Field> fields{Search::CLIPNAME, Search::SCENE, Search::TAKE, Search::TAPE};
        QList<Quarn::MetadataFieldMapping> mappings;
        for (Search::Field field : fields)
            mappings.append(fixedMapping(QStringLiteral("part"), field));
        const AssetIO::ImportedMetaData read = AssetIO::readMetadataFromDevice(
            AssetIO::createMetadataReader(mapping(AssetIO::ImportExportFileName, mappings)), &buffer,
            AssetIO::ImportedMetaData(), true);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{read.clip.metadata().clipName(), read.clip.metadata().scene(),
                              read.clip.metadata().take(), read.clip.capture().tape()}),
                 parts);
    }

    void valueMap()
    {
        const auto reader
            = AssetIO::createMetadataReader(mapping(AssetIO::ImportExportMXFContainer,
                                                    {fixedMapping(QStringLiteral("reel"), Search::TAPE),
                                                     fixedMapping(QStringLiteral("missing"), Search::SCENE)}));
        // The key "missing" is not in the table, so its mapping adds no entry here. The entry for
        // "reel" comes back with the value it found as its sample value.
        QList<Quarn::MetadataFieldMapping> matched;
        const AssetIO::ImportedMetaData read = AssetIO::readMetadataFromValues(
            reader, {{"reel", "R7"}}, clipTarget(QStringLiteral("/a.mxf")), true, &matched);
        QCOMPARE(read.clip.capture().tape(), QStringLiteral("R7"));
        QCOMPARE(read.name, QStringLiteral("/a.mxf"));
        QCOMPARE(matched.size(), 1);
        QCOMPARE(matched.first().sampleValue(), QStringLiteral("R7"));
    }

    void aafSaysItCannotRead()
    {
        QBuffer buffer;
        buffer.setData("not really aaf");
        buffer.open(QIODevice::ReadOnly);
        // A reader does exist for AAF, so the result carries this format's own message and not the
        // one for a missing mapping.
        const AssetIO::ImportedMetaData read
            = AssetIO::readMetadataFromDevice(AssetIO::createMetadataReader(mapping(AssetIO::ImportExportAAF, {})),
                                              &buffer, AssetIO::ImportedMetaData(), true);
        QCOMPARE(read.messages, QStringList{AssetIO::aafUnavailableMessage()});
    }
};

RIZIVE_TEST(MetadataReaderTest)
#include "MetadataReaderTest.moc"
