/*
 * Exercises Quarn::MetadataMapping, which ties a file format and its match rules to a list of
 * field mappings, through its JSON form, its setters and its import. Several setters have effects
 * beyond their own field: the base format resets the file name rule, the field mappings supply the
 * content rule, and the id is passed down to the field mappings. The slots check these effects
 * together with the record of set fields that toJSON(1) relies on. Import works from data, type
 * and base format stored beforehand, and returns an empty string on success or a message on
 * refusal.
 */
#include "records/mapping/MetadataMapping.h"

#include "RecordTestHelpers.h"
#include "records/mapping/MetadataMappingKinds.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

using Quarn::MetadataFieldMapping;
using Quarn::MetadataMapping;
using Severity = Quarn::FieldInfoData::Severity;

namespace MetadataMappingTestSupport {

// Builds an entry with nothing but its match criteria set, so tests add just the property they are
// about.
MetadataFieldMapping fieldMapping(const QString& criteria)
{
    MetadataFieldMapping mapping;
    mapping.setMatchCriteria(criteria);
    return mapping;
}

// A fixed value lets importJsonExport check that the receiver's identity is unchanged after an
// import.
const QString mappingUuid = QStringLiteral("0b7a0000-1111-4222-8333-444455556666");

} // namespace MetadataMappingTestSupport

using MetadataMappingTestSupport::fieldMapping;

// The slots ending in _data supply rows to the slot of the same name without that ending, and
// every row starts with a fresh mapping.
class MetadataMappingTest : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the defaults of an untouched mapping. Flag 0 writes the full form, without id and uuid
    // keys as there is no identity yet; flag 1 writes what has been set, which here is nothing.
    void newFullForm()
    {
        const MetadataMapping mapping;
        QCOMPARE(RecordTest::normalised(mapping.toJSON(0)),
                 RecordTest::normalisedText(R"({"name":"","base_format":"ImportExportXML","file_format":"",
                     "content_match_rule":"","file_name_match_rule":"*.xml","mediaspace_match_rule":"*",
                     "allow_manual_import":true,"enabled":true,"associate_sidecar":false,"import_data":"",
                     "import_type":"sample-file","field_mappings":[],"info":{}})"));
        QCOMPARE(mapping.toJSON(1).toMap(), QVariantMap());
    }

    // Feeds in a complete mapping and expects the same content back, so a key lost or altered in
    // either direction shows up.
    void roundTrip()
    {
        const QByteArray json
            = R"({"metadata_mapping_id":8,"metadata_mapping_uuid":"0b7a0000-1111-4222-8333-444455556666",
            "name":"Cards","base_format":"ImportExportCatDVXML","file_format":"XML","content_match_rule":"/CLIPS",
            "file_name_match_rule":"*.xml","mediaspace_match_rule":"News*","allow_manual_import":false,
            "enabled":true,"associate_sidecar":true,"import_data":"PGEvPg==","import_type":"mapping-json-file",
            "field_mappings":[{"metadata_field_mapping_id":3,"parent_mapping_id":8,"match_criteria":"/CLIPS/CLIP/NAME",
                "fixed_field":"CLIPNAME","custom_field":"","allowed_values_rule":1,"value_format":"","display_index":1,
                "sample_value":"A001","overwrite_behaviour":1,"type":"QString","info":{}}],
            "info":{"name":{"warning":"short"}}})";
        MetadataMapping mapping;
        QVERIFY(mapping.fromJSON(jsonToVariant(json)));
        QCOMPARE(mapping.id(), 8);
        QCOMPARE(mapping.baseFormat(), AssetIO::ImportExportCatDVXML);
        // Import data travels as base64 in JSON and is held decoded: PGEvPg== becomes the four
        // bytes <a/>.
        QCOMPARE(mapping.importData(), QByteArray("<a/>"));
        QCOMPARE(mapping.importType(), MetadataMapping::ImportType::MappingJsonFile);
        QCOMPARE(mapping.fieldMappings().size(), 1);
        QCOMPARE(mapping.fieldMappings().first().fixedField(), Search::CLIPNAME);
        QCOMPARE(mapping.info(MetadataMapping::FieldName, Severity::Warning), QStringLiteral("short"));
        QCOMPARE(RecordTest::normalised(mapping.toJSON(0)), RecordTest::normalisedText(json));
        // Reading counts as setting fields, so after fromJSON the output under flag 1 matches the
        // full form.
        QCOMPARE(RecordTest::normalised(mapping.toJSON(1)), RecordTest::normalisedText(json));
        // The uuid is in the output compared above although it is not marked as set, so identity
        // is written independently of that record.
        QVERIFY(!mapping.isFieldSet(MetadataMapping::FieldUuid));
    }

    void importTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("none") << "" << 0;
        QTest::newRow("json") << "mapping-json-file" << 1;
        QTest::newRow("sample") << "sample-file" << 2;
        // An unknown type falls back to 0, the same as an empty text.
        QTest::newRow("unknown") << "upload" << 0;
    }
    void importTypes()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        MetadataMapping mapping;
        mapping.fromJSON(QVariantMap{{"import_type", text}});
        QCOMPARE(int(mapping.importType()), type);
        // Type 0 is written as an empty string, so the unknown text upload is not preserved.
        QCOMPARE(mapping.toJSON(0).toMap().value("import_type").toString(), type == 0 ? QString() : text);
    }

    // Shows how a stored base format is reconciled with the stored file format. The base format
    // may be a name, a number or a number as text; if the file format disagrees, the file format
    // decides where it can, and warnings say so.
    void baseFormats_data()
    {
        QTest::addColumn<QVariant>("baseFormat");
        QTest::addColumn<QVariant>("fileFormat");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("warnings");
        // The name M in the patterns is the one the test gives the mapping, so the warnings must
        // identify which mapping is affected.
        const QString unread = QStringLiteral("^Unable to read base format of mapping \"M\"$");
        const QString incompatible = QStringLiteral("^Mapping \"M\" base format .* is not compatible with file format");
        const QString converting = QStringLiteral("^Converting mapping format type");
        QTest::newRow("agreeing") << QVariant("ImportExportFCPXML") << QVariant("XML") << 5 << QStringList();
        // The csv file format overrides the XML based name and moves the mapping to format 3, with
        // one warning for the conflict and one for the conversion.
        QTest::newRow("moved to csv") << QVariant("ImportExportFCPXML") << QVariant("csv") << 3
                                      << QStringList{incompatible, converting};
        QTest::newRow("number text") << QVariant("6") << QVariant("xml") << 6 << QStringList();
        QTest::newRow("number") << QVariant(6) << QVariant("xml") << 6 << QStringList();
        // 99 parses as a number but is no known format, so it is treated like an unreadable name
        // and gives 0.
        QTest::newRow("out of range") << QVariant("99") << QVariant("xml") << 0 << QStringList{unread};
        QTest::newRow("unknown name") << QVariant("Spreadsheet") << QVariant("xml") << 0 << QStringList{unread};
        // With no file format an XML mapping is converted to 0. The file path row below also has
        // none, but that base format agrees with having none and stays 20.
        QTest::newRow("no file format") << QVariant("ImportExportXML") << QVariant() << 0
                                        << QStringList{incompatible, converting};
        QTest::newRow("file path") << QVariant("ImportExportFilePath") << QVariant() << 20 << QStringList();
        // No format belongs to docx, so there is nothing to convert to: the base format stays 2
        // and only the conflict is reported.
        QTest::newRow("suffix of none") << QVariant("ImportExportXML") << QVariant("docx") << 2
                                        << QStringList{incompatible};
    }
    void baseFormats()
    {
        QFETCH(QVariant, baseFormat);
        QFETCH(QVariant, fileFormat);
        QFETCH(int, format);
        QFETCH(QStringList, warnings);
        QVariantMap map{{"name", "M"}, {"base_format", baseFormat}};
        // An invalid variant stands for a missing key, so the key is left out instead of being
        // stored as null.
        if (fileFormat.isValid())
            map.insert("file_format", fileFormat);
        // Expected warnings have to be registered before fromJSON logs them, and one that doesn't
        // arrive fails the row.
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        MetadataMapping mapping;
        mapping.fromJSON(map);
        QCOMPARE(int(mapping.baseFormat()), format);
        // The stored value is taken as read: the file name rule stays.
        QCOMPARE(mapping.fileNameMatchRule(), QStringLiteral("*.xml"));
    }

    // Changing the base format replaces the file name rule with that format's default and marks
    // both fields as set.
    void setBaseFormat()
    {
        MetadataMapping mapping;
        mapping.setBaseFormat(AssetIO::ImportExportFilePath);
        QCOMPARE(mapping.fileNameMatchRule(), QStringLiteral("*"));
        mapping.setBaseFormat(AssetIO::ImportExportCSV);
        QCOMPARE(mapping.fileNameMatchRule(), QStringLiteral("*.csv"));
        QVERIFY(mapping.isFieldSet(MetadataMapping::FieldBaseFormat));
        QVERIFY(mapping.isFieldSet(MetadataMapping::FieldFileNameMatchRule));
        // Sets a custom rule and clears the record, so the checks below can tell whether the next
        // call does anything. Setting the format it already has must neither reset the custom rule
        // nor mark a field.
        mapping.setFileNameMatchRule("clip*.csv");
        mapping.clearSetFields();
        mapping.setBaseFormat(AssetIO::ImportExportCSV);
        QCOMPARE(mapping.fileNameMatchRule(), QStringLiteral("clip*.csv"));
        QVERIFY(!mapping.hasSetFields());
    }

    // The rule is matched against the last path component, ignoring case, and must cover the whole
    // name. That is why a.xml/c.mov and c.xml.bak fail. The dot is literal, so cxml fails too.
    void matchesFileName_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("matches");
        QTest::newRow("upper case") << "*.xml"
                                    << "CLIP.XML" << true;
        QTest::newRow("in folders") << "*.xml"
                                    << "a/b/c.xml" << true;
        QTest::newRow("more suffix") << "*.xml"
                                     << "c.xml.bak" << false;
        QTest::newRow("no dot") << "*.xml"
                                << "cxml" << false;
        QTest::newRow("folder name only") << "*.xml"
                                          << "a.xml/c.mov" << false;
        QTest::newRow("any") << "*"
                             << "/x/y.mov" << true;
        // The rule's unclosed parenthesis makes the pattern invalid. Such a rule matches nothing,
        // not even a name with the same parenthesis in it.
        QTest::newRow("broken pattern") << "clip(*.xml"
                                        << "clip(1.xml" << false;
    }
    void matchesFileName()
    {
        QFETCH(QString, rule);
        QFETCH(QString, path);
        QFETCH(bool, matches);
        MetadataMapping mapping;
        mapping.setFileNameMatchRule(rule);
        // The broken pattern row is the one with a parenthesis, and the warning is expected for it
        // alone.
        if (rule.contains('('))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is no valid pattern"));
        QCOMPARE(mapping.matchesFileName(path), matches);
    }

    void contentRuleFromFieldMappings_data()
    {
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QString>("rule");
        QTest::newRow("xml paths") << QStringList{"/clips/clip/name", "/clips/clip/scene"} << "/clips";
        QTest::newRow("file path") << QStringList{"?/*.mov", "*/?.mov"} << "?/*.mov";
        // The empty text and name are passed over because a later criterion starts with a slash:
        // /r/x gives /r.
        QTest::newRow("first rooted") << QStringList{"", "name", "/r/x"} << "/r";
        QTest::newRow("only empty") << QStringList{"", ""} << "";
    }
    void contentRuleFromFieldMappings()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QString, rule);
        QList<MetadataFieldMapping> list;
        for (const QString& text : criteria)
            list.append(fieldMapping(text));
        MetadataMapping mapping;
        mapping.setFieldMappings(list);
        QCOMPARE(mapping.contentMatchRule(), rule);
        QVERIFY(mapping.isFieldSet(MetadataMapping::FieldFieldMappings));
        // A rule once set stays; an empty list clears it.
        mapping.setFieldMappings({fieldMapping("/other/x")});
        // The row with only empty criteria left no rule behind, so this list supplies one and
        // /other/x gives /other. In the other rows the earlier rule stays.
        QCOMPARE(mapping.contentMatchRule(), rule.isEmpty() ? QStringLiteral("/other") : rule);
        mapping.setFieldMappings({});
        QCOMPARE(mapping.contentMatchRule(), QString());
    }

    // Field mappings keep their id only when they already belong to the mapping that receives
    // them; otherwise they are taken in as new entries.
    void fieldMappingIdentity()
    {
        MetadataFieldMapping own = fieldMapping("/a/own");
        own.setId(11);
        own.setUuid(QUuid::createUuid());
        own.setParentMappingId(8);
        // The copy carries the same id and uuid as own, so the parent id is what tells the two
        // apart.
        MetadataFieldMapping foreign = own;
        foreign.setMatchCriteria("/a/foreign");
        foreign.setParentMappingId(9);

        // This mapping has no id of its own, so neither entry can belong to it and both lose id,
        // uuid and parent.
        MetadataMapping unsaved;
        unsaved.setFieldMappings({own, foreign});
        for (const MetadataFieldMapping& mapping : unsaved.fieldMappings()) {
            QCOMPARE(mapping.id(), -1);
            QVERIFY(mapping.uuid().isNull());
            QCOMPARE(mapping.parentMappingId(), -1);
        }

        MetadataMapping saved;
        saved.fromJSON(QVariantMap{{"metadata_mapping_id", 8},
                                   {"metadata_mapping_uuid", MetadataMappingTestSupport::mappingUuid}});
        // The receiver has id 8. own names 8 as its parent and keeps id 11; foreign names 9, so
        // its id is reset to -1 and its parent becomes 8.
        saved.setFieldMappings({own, foreign});
        QCOMPARE(saved.fieldMappings().at(0).id(), 11);
        QCOMPARE(saved.fieldMappings().at(1).id(), -1);
        QCOMPARE(saved.fieldMappings().at(1).parentMappingId(), 8);

        saved.clearSetFields();
        // A new id is passed down to the entries, which marks the field mappings as changed. The
        // id itself is not recorded as a set field.
        saved.setId(12);
        QCOMPARE(saved.fieldMappings().at(0).parentMappingId(), 12);
        QVERIFY(saved.isFieldSet(MetadataMapping::FieldFieldMappings));
        QVERIFY(!saved.isFieldSet(MetadataMapping::FieldId));
    }

    void sidecarsAndCustomFields()
    {
        MetadataMapping mapping;
        // Goes through every format, so one added later is expected to use a sidecar file unless
        // its number is put in the list below.
        for (const auto format : AssetIO::allFormats()) {
            mapping.setBaseFormat(format);
            const bool device = QList<int>{14, 15, 16, 17, 18, 19, 20, 25, 27}.contains(format);
            QCOMPARE(mapping.usesSidecarFile(), !device);
        }
        MetadataFieldMapping producer = fieldMapping("/p");
        producer.setCustomField("Producer");
        mapping.setFieldMappings({fieldMapping("/x"), producer});
        QCOMPARE(mapping.fieldMappingForCustomField("Producer").matchCriteria(), QStringLiteral("/p"));
        QVERIFY(!mapping.fieldMappingForCustomField("Nobody").isMapped());
        // The second mapping is a temporary, yet the addresses agree. A failed lookup thus returns
        // a reference to one shared unmapped entry, which stays valid after the mapping is gone.
        QCOMPARE(&mapping.fieldMappingForCustomField("Nobody"), &MetadataMapping().fieldMappingForCustomField("x"));
    }

    // Assignment copies the state, not the kind.
    void assignmentKeepsKind()
    {
        Quarn::FileNameMetadataMapping kind;
        MetadataMapping plain;
        plain.setName("plain");
        plain.setImportData("a_b");
        // The cast selects the base class assignment, so the derived object takes over the fields
        // without being replaced as a kind.
        static_cast<MetadataMapping&>(kind) = plain;
        QCOMPARE(kind.name(), QStringLiteral("plain"));
        QCOMPARE(kind.baseFormat(), AssetIO::ImportExportXML);
        // The base format now says XML, but a_b is no XML. That the import succeeds and yields two
        // field mappings shows that the derived class's own import still runs.
        QCOMPARE(kind.import({}), QString());
        QCOMPARE(kind.fieldMappings().size(), 2);
    }

    // The type column uses the numbers from importTypes_data: 0 none, 1 JSON, 2 sample. Each row
    // meets a different refusal, and the returned message is compared in full.
    void importRefusals_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("message");
        QTest::newRow("no data") << QByteArray() << 2 << 2 << "No data to import";
        QTest::newRow("no type") << QByteArray("x") << 0 << 2 << "No import type specified";
        QTest::newRow("html") << QByteArray("<a/>") << 2 << 1 << "Import of base format HTML is not supported";
        QTest::newRow("mxf") << QByteArray("x") << 2 << 14 << "MXF Import Not Implemented!";
        // The closing tag that doesn't match <b> ends at the tenth character, which is the column
        // reported.
        QTest::newRow("bad xml") << QByteArray("<a><b></a>") << 2 << 2 << "XML is not well formed.\nLine:1 Column:10";
        // This row and the two after it go one step further each time: no mapping id, then an id
        // but no base format, then both but a base format other than the receiver's.
        QTest::newRow("json without id") << QByteArray("{\"name\":1}") << 1 << 2
                                         << "Unable to load metadata from data - missing metadata mapping id";
        QTest::newRow("json without format")
            << QByteArray("{\"metadata_mapping_id\":1}") << 1 << 2 << "Unable to read base format from import data";
        QTest::newRow("json of another format")
            << QByteArray(R"({"metadata_mapping_id":1,"base_format":"ImportExportFilePath"})") << 1 << 2
            << "Imported Metadata Mapping has incorrect type:File Path expected type:XML";
    }
    void importRefusals()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, type);
        QFETCH(int, format);
        QFETCH(QString, message);
        MetadataMapping mapping;
        // Has to come before the snapshot, since changing the format can also change the file name
        // rule.
        mapping.setBaseFormat(AssetIO::ImportExportFormat(format));
        mapping.setImportType(MetadataMapping::ImportType(type));
        mapping.setImportData(data);
        // Gives the mapping an entry that a half-finished import could lose.
        mapping.setFieldMappings({fieldMapping("/kept")});
        const QVariant before = mapping.toJSON(0);
        QCOMPARE(mapping.import({}), message);
        // A refused import must leave the mapping exactly as it was, including its import data and
        // existing field mappings.
        QCOMPARE(mapping.toJSON(0), before);
    }

    // Data that is no JSON runs the sample path of the base format even when said to be JSON.
    void importSample()
    {
        MetadataMapping mapping;
        mapping.fromJSON(QVariantMap{{"metadata_mapping_id", 8},
                                     {"metadata_mapping_uuid", MetadataMappingTestSupport::mappingUuid},
                                     {"name", "Clips"}});
        mapping.setImportType(MetadataMapping::ImportType::MappingJsonFile);
        mapping.setImportData("<clips><clip><name>A001</name><scene>4</scene></clip></clips>");
        QCOMPARE(mapping.import({}), QString());
        QCOMPARE(mapping.name(), QStringLiteral("Clips"));
        QCOMPARE(mapping.id(), 8);
        // A successful import consumes its data, unlike a refused one.
        QCOMPARE(mapping.importData(), QByteArray());
        QCOMPARE(mapping.contentMatchRule(), QStringLiteral("/clips"));
        // Each element holding text becomes a field mapping with its full path as criteria and its
        // text as sample value: name gives /clips/clip/name with A001, and scene gives the second
        // entry.
        QCOMPARE(mapping.fieldMappings().size(), 2);
        QCOMPARE(mapping.fieldMappings().at(0).matchCriteria(), QStringLiteral("/clips/clip/name"));
        QCOMPARE(mapping.fieldMappings().at(0).sampleValue(), QStringLiteral("A001"));
        QCOMPARE(mapping.fieldMappings().at(1).parentMappingId(), 8);
    }

    // An exported mapping of the same base format replaces the field mappings; the receiver keeps
    // its identity and name, and targets that fail validation are dropped.
    void importJsonExport()
    {
        MetadataMapping exported;
        // The export needs a file format: XML without one is converted to 0 on reading, as the no
        // file format row shows, and would no longer match the receiver's format.
        exported.fromJSON(QVariantMap{{"metadata_mapping_id", 3},
                                      {"metadata_mapping_uuid", QUuid::createUuid().toString()},
                                      {"name", "Elsewhere"},
                                      {"file_format", "xml"}});
        MetadataFieldMapping scene = fieldMapping("/c/scene");
        scene.setFixedField(Search::SCENE);
        // An id from the exporting side, set so that the check for -1 below has something to lose.
        scene.setId(30);
        MetadataFieldMapping producer = fieldMapping("/c/producer");
        producer.setCustomField("Producer");
        MetadataFieldMapping director = fieldMapping("/c/director");
        director.setCustomField("Director");
        exported.setFieldMappings({scene, producer, director});

        MetadataMapping mapping;
        mapping.fromJSON(QVariantMap{{"metadata_mapping_id", 8},
                                     {"metadata_mapping_uuid", MetadataMappingTestSupport::mappingUuid},
                                     {"name", "Mine"}});
        mapping.setImportType(MetadataMapping::ImportType::MappingJsonFile);
        // Uses the full form, because import refuses JSON that lacks the mapping id or the base
        // format.
        mapping.setImportData(QJsonDocument::fromVariant(exported.toJSON(0)).toJson());
        // The argument lists the custom field names known to the receiver. Producer is among them
        // and Director is not.
        QCOMPARE(mapping.import({"Producer"}), QString());
        QCOMPARE(mapping.id(), 8);
        QCOMPARE(mapping.uuid(), QUuid(MetadataMappingTestSupport::mappingUuid));
        QCOMPARE(mapping.name(), QStringLiteral("Mine"));
        QCOMPARE(mapping.baseFormat(), AssetIO::ImportExportXML);
        QVERIFY(mapping.importData().isEmpty());
        const QList<MetadataFieldMapping> list = mapping.fieldMappings();
        QCOMPARE(list.size(), 3);
        // The exported id 30 is dropped and the entry is attached to mapping 8, so it can't be
        // confused with the exporter's own record.
        QCOMPARE(list.at(0).id(), -1);
        QCOMPARE(list.at(0).parentMappingId(), 8);
        QCOMPARE(list.at(0).fixedField(), Search::SCENE);
        QCOMPARE(list.at(1).customField(), QStringLiteral("Producer"));
        // The entry with the unknown field is kept, which is why the size is still 3. Its target
        // is emptied and an error on that field says why.
        QCOMPARE(list.at(2).customField(), QString());
        QCOMPARE(list.at(2).info(MetadataFieldMapping::FieldCustomField, Severity::Error),
                 QStringLiteral("No custom field with this name"));
    }

    void debugForm()
    {
        MetadataMapping mapping;
        mapping.setName("Shown");
        QString text;
        // The temporary QDebug is destroyed at the end of this statement, which ensures that its
        // output has reached text before the checks.
        QDebug(&text) << mapping;
        // The quotes must appear unescaped and the text must span lines. Streaming the JSON as an
        // ordinary QString would escape both quotes and line breaks.
        QVERIFY(text.contains("\"name\": \"Shown\""));
        QVERIFY(text.contains('\n'));
    }
};

RIZIVE_TEST(MetadataMappingTest)
#include "MetadataMappingTest.moc"
