/*
 * Checks how sample files are turned into metadata field mappings, each with criteria that say
 * where a value is found, a sample value and sometimes a target field. A test gives a mapping its
 * data, calls import(), which returns an error text or an empty string, and then inspects the
 * field mappings. File paths, file names, plain XML and the product-specific XML formats each have
 * their own rules for criteria. For the rows with awkward attribute values, the criteria are also
 * run as a query on the same document, to show that they lead back to the sample they came from.
 */
#include "records/mapping/MetadataMappingKinds.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtXmlPatterns/QXmlQuery>

using Quarn::MetadataFieldMapping;
using Quarn::MetadataMapping;

namespace MappingKindsTestSupport {

// Criteria to sample ("a|b" for several samples), in the order of the field mappings.
QMap<QString, QString> samplesOf(const MetadataMapping& mapping)
{
    // The map sorts by criteria and holds one entry for each, so comparing two of these maps
    // checks the content but neither the order nor repeated criteria.
    QMap<QString, QString> samples;
    for (const MetadataFieldMapping& field : mapping.fieldMappings())
        samples.insert(field.matchCriteria(),
                       field.hasSeveralSamples() ? field.sampleValues().join('|') : field.sampleValue());
    return samples;
}

// The data has to be set before import() reads it. The result is the error text, empty on success;
// customFieldNames are the names that import() may assign as custom fields.
QString importInto(MetadataMapping& mapping, const QByteArray& data, const QStringList& customFieldNames = {})
{
    mapping.setImportData(data);
    return mapping.import(customFieldNames);
}

// The text that a field mapping's criteria select in the document, node values joined by "|"; null
// when the criteria do not compile.
QString selectedText(const QString& criteria, const QByteArray& xml)
{
    // QBuffer needs a byte array it can write to, hence the copy. Both must live until the query
    // has been evaluated, because the query reads from the device.
    QByteArray bytes = xml;
    QBuffer document(&bytes);
    document.open(QIODevice::ReadOnly);
    QXmlQuery query;
    // Criteria such as /m/v need a document to start from, so the focus is set before the query is
    // compiled.
    query.setFocus(&document);
    // The parentheses make a union inside the criteria count as one sequence. If criteria select
    // one node too many, its text shows up behind a "|" and the comparison with the sample fails.
    query.setQuery(QStringLiteral("string-join(for $n in (%1) return string($n), \"|\")").arg(criteria));
    QString text;
    if (!query.isValid() || !query.evaluateTo(&text))
        return QString();
    // Outer white space is lost here, so this helper suits only samples that have none.
    return text.trimmed();
}

} // namespace MappingKindsTestSupport

using MappingKindsTestSupport::importInto;
using MappingKindsTestSupport::samplesOf;
using MappingKindsTestSupport::selectedText;
using Samples = QMap<QString, QString>;

class MappingKindsTest : public QObject
{
    Q_OBJECT

private slots:
    void fileNameRules()
    {
        QCOMPARE(Quarn::CatDVXMLMetadataMapping().fileNameMatchRule(), QStringLiteral("*.xml"));
        QCOMPARE(Quarn::P2DeviceMetadataMapping().baseFormat(), AssetIO::ImportExportP2Device);
        QCOMPARE(Quarn::FilePathMetadataMapping().fileNameMatchRule(), QStringLiteral("*"));
        QCOMPARE(Quarn::FileNameMetadataMapping().fileNameMatchRule(), QStringLiteral("*"));
        QCOMPARE(Quarn::MXFMetadataMapping().fileNameMatchRule(), QStringLiteral("*.mxf"));
        QCOMPARE(Quarn::R3DMetadataMapping().fileNameMatchRule(), QStringLiteral("*.r3d"));
    }

    void filePaths_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<Samples>("samples");
        // The ? marks the part of the path that the sample comes from, and each * stands for
        // another part. The drive is dropped, so the first level is media, and the suffix stays in
        // the criteria as text.
        QTest::newRow("drive") << QByteArray("C:/media/show/clip01.mov")
                               << Samples{{"?/*/*.mov", "media"}, {"*/?/*.mov", "show"}, {"*/*/?.mov", "clip01"}};
        // The scheme is dropped like a drive, but the host counts as the first level.
        QTest::newRow("url") << QByteArray("smb://host/show/clip01.mov")
                             << Samples{{"?/*/*.mov", "host"}, {"*/?/*.mov", "show"}, {"*/*/?.mov", "clip01"}};
        QTest::newRow("no suffix") << QByteArray("/a/b") << Samples{{"?/*", "a"}, {"*/?", "b"}};
        QTest::newRow("name only") << QByteArray("clip01.mov") << Samples{{"?.mov", "clip01"}};
        // An empty part between two slashes makes no level, and only the last dot starts the
        // suffix, so the name sampled is b.x.
        QTest::newRow("double slashes") << QByteArray("/a//b.x.mov") << Samples{{"?/*.mov", "a"}, {"*/?.mov", "b.x"}};
    }
    void filePaths()
    {
        QFETCH(QByteArray, path);
        QFETCH(Samples, samples);
        Quarn::FilePathMetadataMapping mapping;
        QCOMPARE(importInto(mapping, path), QString());
        QCOMPARE(samplesOf(mapping), samples);
        for (const MetadataFieldMapping& field : mapping.fieldMappings())
            QCOMPARE(field.allowedValuesRule(), 1);
    }

    void fileNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QStringList>("tokens");
        // The separator is whichever of dash and underscore occurs more often, and the underscore
        // wins a tie. One of each therefore splits a-b_c into a-b and c.
        QTest::newRow("equal counts") << QByteArray("a-b_c.mov") << QStringList{"a-b", "c"};
        // Folder and suffix are removed before the split. Two dashes against one underscore make
        // the dash the separator, so c_d stays whole.
        QTest::newRow("more dashes") << QByteArray("/x/a-b-c_d.mov") << QStringList{"a", "b", "c_d"};
        QTest::newRow("more underscores") << QByteArray("a_b_c-d") << QStringList{"a", "b", "c-d"};
        // An empty token is kept, because dropping it would shift the position, and so the
        // criteria, of the tokens behind it.
        QTest::newRow("empty tokens") << QByteArray("a__b") << QStringList{"a", "", "b"};
    }
    void fileNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QStringList, tokens);
        Quarn::FileNameMetadataMapping mapping;
        QCOMPARE(importInto(mapping, name), QString());
        QCOMPARE(mapping.fieldMappings().size(), tokens.size());
        // The criteria are the token's position counted from 1. List order and position agree here
        // because no row has more than nine tokens.
        for (int k = 0; k < tokens.size(); ++k) {
            const MetadataFieldMapping& field = mapping.fieldMappings().at(k);
            QCOMPARE(field.matchCriteria(), QString::number(k + 1));
            QCOMPARE(field.sampleValue(), tokens.at(k));
            QCOMPARE(field.displayIndex(), k + 1);
        }
    }

    // The criteria are ordered as texts, and so are the display indexes.
    void tenTokensOrderAsText()
    {
        // The eleven tokens sort as 1, 10, 11, 2 and so on, so the second mapping belongs to the
        // tenth token but is displayed as number 2.
        Quarn::FileNameMetadataMapping mapping;
        importInto(mapping, "a_b_c_d_e_f_g_h_i_j_k");
        QCOMPARE(mapping.fieldMappings().at(1).matchCriteria(), QStringLiteral("10"));
        QCOMPARE(mapping.fieldMappings().at(1).displayIndex(), 2);
    }

    void xmlSamples_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<Samples>("samples");
        // One path cannot tell the two elements apart, so there is a single mapping with a
        // placeholder as its sample, not one of the two values.
        QTest::newRow("twice the same path")
            << QByteArray("<c><name>a</name><name>b</name></c>") << Samples{{"/c/name", "[Ambiguous]"}};
        // The line breaks between elements give no mapping for /c, while the padding inside a
        // value is kept.
        QTest::newRow("white space and padding") << QByteArray("<c>\n  <n> x </n>\n</c>") << Samples{{"/c/n", " x "}};
        // An element with name and content becomes one mapping: the name goes into the condition
        // and the content is the sample. Otherwise several meta elements would share one path.
        QTest::newRow("name and content") << QByteArray("<m><meta name=\"Producer\" content=\"Ann\"/></m>")
                                          << Samples{{"/m/meta[@name=\"Producer\"]/@content", "Ann"}};
        // A lone value attribute gives no mapping at all, unlike the attributes a and b in the
        // next row, which get one each.
        QTest::newRow("value alone") << QByteArray("<m><v value=\"3\"/></m>") << Samples();
        QTest::newRow("attributes") << QByteArray("<m><v a=\"1\" b=\"2\"/></m>")
                                    << Samples{{"/m/v/@a", "1"}, {"/m/v/@b", "2"}};
        QTest::newRow("prefixed") << QByteArray("<x:m xmlns:x=\"urn:x\"><x:n>t</x:n></x:m>")
                                  << Samples{{"/x:m/x:n", "t"}};
    }
    void xmlSamples()
    {
        QFETCH(QByteArray, xml);
        QFETCH(Samples, samples);
        Quarn::XMLMetadataMapping mapping;
        QCOMPARE(importInto(mapping, xml), QString());
        QCOMPARE(samplesOf(mapping), samples);
    }

    void xmlErrors_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        QTest::newRow("unclosed") << QByteArray("<a>\n<b>") << "Premature End Of XML Document.\nLine:2 Column:3";
        QTest::newRow("mismatched") << QByteArray("<a></b>") << "XML is not well formed.\nLine:1 Column:7";
        // Column 30 is the last character of the DOCTYPE, so the import stops at the declaration
        // and never gets to the references in the second line.
        QTest::newRow("entities declared") << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\">]>\n<a><kept>&e;&e;</kept></a>")
                                           << "Error Parsing XML\nLine:1 Column:30";
    }
    void xmlErrors()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        Quarn::XMLMetadataMapping mapping;
        // A failed import must not discard what the mapping already held, so one field mapping is
        // put in first and counted afterwards.
        MetadataFieldMapping kept;
        kept.setMatchCriteria("/kept");
        mapping.setFieldMappings({kept});
        QCOMPARE(importInto(mapping, xml), message);
        QCOMPARE(mapping.fieldMappings().size(), 1);
    }

    void ownXmlCustomFields()
    {
        // The two custom fields cover both notations: one with several value children, which
        // become several samples, and one with its text directly inside.
        const QByteArray xml = R"(<quarn version="2"><clip><clipname>A001</clipname><custom>
            <customfield id="c1" username="Producer"><value>Ann</value><value>Bob</value></customfield>
            <customfield id="c2" username="Mood">calm</customfield></custom></clip></quarn>)";
        MetadataMapping mapping;
        mapping.setBaseFormat(AssetIO::ImportExportQuarnXML);
        mapping.setImportData(xml);
        QCOMPARE(mapping.import({"Producer"}), QString());
        const QString producer = QStringLiteral("/quarn/clip/custom/customfield[@username=\"Producer\"]");
        const QString mood = QStringLiteral("/quarn/clip/custom/customfield[@username=\"Mood\"]");
        // The exact match also shows that clipname and the id attributes get no mapping. Mood gets
        // one, but no custom field, because its name was not passed to import().
        QCOMPARE(samplesOf(mapping), (Samples{{"/quarn/@version", "2"}, {producer, "Ann|Bob"}, {mood, "calm"}}));
        for (const MetadataFieldMapping& field : mapping.fieldMappings())
            QCOMPARE(field.customField(), field.matchCriteria() == producer ? QStringLiteral("Producer") : QString());
    }

    // Attribute values written into criteria are the file's text: a quote, bracket or reference in
    // them must not add a step to the query, so each criteria selects exactly its own sample again.
    void attributeValuesStayData_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("criteria");
        // The value closes the string, adds a second path and opens a new condition, so that the
        // whole would still compile if it were pasted in unescaped. The criteria would then also
        // select the secret element and return S.
        const QByteArray union_ = "x\"] | /m/secret | /m[@a=\"";
        QTest::newRow("name and content, quote ends the literal")
            << int(AssetIO::ImportExportXML)
            << QByteArray("<m><meta name='" + union_ + "' content='Ann'/><secret>S</secret></m>") << QString(union_)
            << QStringLiteral("/m/meta[@name=\"x&quot;] | /m/secret | /m[@a=&quot;\"]/@content");
        // The parser turns the attribute into a&lt;b. Its ampersand has to be escaped again in the
        // criteria, since a query reads &lt; in a string as < and would look for a<b, which is not
        // there.
        QTest::newRow("name and content, reference")
            << int(AssetIO::ImportExportXML) << QByteArray("<m><meta name='a&amp;lt;b' content='Ann'/></m>")
            << QStringLiteral("a&lt;b") << QStringLiteral("/m/meta[@name=\"a&amp;lt;b\"]/@content");
        // Brackets and a single quote have no special meaning inside a string in double quotes, so
        // they appear in the criteria unchanged.
        QTest::newRow("name and content, brackets")
            << int(AssetIO::ImportExportXML) << QByteArray("<m><meta name=\"]b[c'\" content='Ann'/></m>")
            << QStringLiteral("]b[c'") << QStringLiteral("/m/meta[@name=\"]b[c'\"]/@content");
        const QByteArray ownUnion = "P\"] | /quarn/secret | /quarn[@x=\"";
        QTest::newRow("own XML user name")
            << int(AssetIO::ImportExportQuarnXML)
            << QByteArray("<quarn><clip><custom><customfield id='c1' username='" + ownUnion
                          + "'>Ann</customfield></custom></clip><secret>S</secret></quarn>")
            << QString(ownUnion)
            << QStringLiteral("/quarn/clip/custom/customfield[@username=\"P&quot;] | /quarn/secret | "
                              "/quarn[@x=&quot;\"]");
        const QByteArray catUnion = "Mo\"] | //SECRET | *[@name=\"od";
        QTest::newRow("CatDV user field name")
            << int(AssetIO::ImportExportCatDVXML)
            << QByteArray("<CLIPS><CLIP><USER1 name='" + catUnion + "'>calm</USER1><SECRET>s</SECRET></CLIP></CLIPS>")
            << QString(catUnion) << QStringLiteral("/CLIPS/CLIP/*[@name=\"Mo&quot;] | //SECRET | *[@name=&quot;od\"]");
    }
    void attributeValuesStayData()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, xml);
        QFETCH(QString, name);
        QFETCH(QString, criteria);
        MetadataMapping mapping;
        mapping.setBaseFormat(AssetIO::ImportExportFormat(format));
        // Only the CatDV import looks the name up among the fixed fields and warns. Announcing the
        // message for the other formats would fail their rows, as it would never arrive.
        if (format == AssetIO::ImportExportCatDVXML)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^fieldFromString: unknown Field:"));
        QCOMPARE(importInto(mapping, xml, {name}), QString());
        for (const MetadataFieldMapping& field : mapping.fieldMappings()) {
            QCOMPARE(selectedText(field.matchCriteria(), xml), field.sampleValue());
            if (field.matchCriteria() == criteria && format != AssetIO::ImportExportXML)
                QCOMPARE(field.customField(), name);
        }
        // The loop would also pass with no field mappings at all, so the expected criteria must be
        // shown to exist.
        QVERIFY(samplesOf(mapping).contains(criteria));
    }

    void catDvUserFields()
    {
        // A repeated NAME takes the last value, B, where plain XML would report it as ambiguous. A
        // user field with a name is addressed by that name, and one without keeps its element
        // path.
        const QByteArray xml = R"(<CLIPS><CLIP><NAME>A</NAME><NAME>B</NAME><USER1 name="Mood">calm</USER1>
            <USER2>unnamed</USER2><TAPE>T1</TAPE></CLIP></CLIPS>)";
        MetadataMapping mapping;
        mapping.setBaseFormat(AssetIO::ImportExportCatDVXML);
        mapping.setImportData(xml);
        QTest::ignoreMessage(QtWarningMsg, "fieldFromString: unknown Field: \"Mood\"");
        QCOMPARE(mapping.import({"Mood"}), QString());
        const QString mood = QStringLiteral("/CLIPS/CLIP/*[@name=\"Mood\"]");
        QCOMPARE(samplesOf(mapping),
                 (Samples{{"/CLIPS/CLIP/NAME", "B"},
                          {mood, "calm"},
                          {"/CLIPS/CLIP/USER2", "unnamed"},
                          {"/CLIPS/CLIP/TAPE", "T1"}}));
        // Each target is a pair of fixed field and custom field name. Known elements such as NAME
        // and TAPE fill the first and leave the second empty; Mood is no fixed field, so it has 0
        // and its custom name.
        QHash<QString, QPair<int, QString>> targets;
        for (const MetadataFieldMapping& field : mapping.fieldMappings())
            targets.insert(field.matchCriteria(), {int(field.fixedField()), field.customField()});
        QCOMPARE(targets.value("/CLIPS/CLIP/NAME"), qMakePair(int(Search::CLIPNAME), QString()));
        QCOMPARE(targets.value("/CLIPS/CLIP/TAPE"), qMakePair(int(Search::TAPE), QString()));
        QCOMPARE(targets.value(mood), qMakePair(0, QStringLiteral("Mood")));
    }

    void fcpDefaults()
    {
        MetadataMapping mapping;
        mapping.setBaseFormat(AssetIO::ImportExportFCPXML);
        mapping.setImportData("<xmeml><clip><name>A</name><comments><mastercomment3>c</mastercomment3></comments>"
                              "</clip></xmeml>");
        QCOMPARE(mapping.import({}), QString());
        // The comment comes first although the clip name precedes it in the document, which fits
        // an order by criteria text: "comments" sorts before "name".
        QCOMPARE(mapping.fieldMappings().at(0).fixedField(), Search::COMMENTS);
        QCOMPARE(mapping.fieldMappings().at(1).fixedField(), Search::CLIPNAME);
        QCOMPARE(mapping.baseFormat(), AssetIO::ImportExportFCPXML);
    }
};

RIZIVE_TEST(MappingKindsTest)
#include "MappingKindsTest.moc"
