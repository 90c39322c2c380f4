/*
 * Checks how custom field records, fields and configurations are built from service JSON, and how
 * custom values are written to and read from the database. The helpers at the top build that JSON
 * and turn it into records. Tests that talk to the service first register answers on the fixture,
 * then construct or change an object, then compare its state and the requests the service saw. The
 * answers must be registered before the object under test is used, because a configuration loads
 * itself in its constructor. The last test works on real tables and needs the database.
 */
#include "assets/custom/CustomField.h"

#include "AssetsFixture.h"
#include "assets/custom/CustomConfiguration.h"
#include "database/custom/CustomFieldRows.h"
#include "services/json/JSONClient.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace CustomFieldTestData {

// The two ids differ only in their first group, so a comparison has to look at the whole uuid to
// tell them apart.
const QUuid spaceA(QStringLiteral("11111111-2222-4333-8444-555555555555"));
const QUuid spaceB(QStringLiteral("99999999-2222-4333-8444-555555555555"));

// Builds one field definition in the shape the service sends. The attributes, the multi-select
// flag and the type are the same for every field, and the name is the key in upper case, so
// "cf_text" gets the name "CF_TEXT". Tests vary only the id, key, owner kind, required flag and
// values.
QVariantMap fieldJson(int id, const QString& key, int extends, bool required, const QStringList& values = {})
{
    // Each text becomes a map with just a "value" entry. No value gets an id of its own; the 4
    // further down is the id of the whole value set.
    QVariantList allowed;
    for (const QString& value : values)
        allowed.append(QVariantMap{{QStringLiteral("value"), value}});
    return QVariantMap{{QStringLiteral("custom_field_id"), id},
                       {QStringLiteral("db_key"), key},
                       {QStringLiteral("name"), key.toUpper()},
                       {QStringLiteral("type"), QStringLiteral("QString")},
                       {QStringLiteral("extends"), Quarn::CustomMetaDataFieldData::extendsText(extends)},
                       {QStringLiteral("attributes"), 2},
                       {QStringLiteral("multi_select"), true},
                       {QStringLiteral("required_field"), required},
                       {QStringLiteral("allowed_values"),
                        QVariantMap{{QStringLiteral("id"), 4}, {QStringLiteral("values"), allowed}}}};
}

// Turns the JSON into a record that looks freshly loaded, with nothing marked as changed.
Quarn::CustomMetaDataFieldData fieldRecord(const QVariantMap& json)
{
    Quarn::CustomMetaDataFieldData record;
    record.fromJSON(json);
    // Clears the marks so that hasSetFields() later reports only what a test changed. The "marked"
    // column of setAllowedValues() depends on this.
    record.clearSetFields();
    return record;
}

// Every space built here has the same numeric id 3, so a filter can tell two of them apart by uuid
// alone. The uuid is written with braces, while the filter maps in filters_data() use the form
// without them; a match must therefore compare uuids and not their texts.
Quarn::MediaSpaceData space(const QUuid& uuid)
{
    Quarn::MediaSpaceData record;
    record.fromJSON(QVariantMap{{QStringLiteral("mediaspace_id"), 3}, {QStringLiteral("uuid"), uuid.toString()}});
    return record;
}

// Only the wrapper and the name are set, the two properties that the codec filter is tested on.
Ingest::OutputFormat format(Wrapper wrapper, const QString& name)
{
    Ingest::OutputFormat result;
    result.setWrapper(wrapper);
    result.setName(name);
    return result;
}

} // namespace CustomFieldTestData

// Custom field definitions and configurations against the stand-in metadata service, and the stored
// custom values against the test MariaDB server (the fields of testing/sql).
class CustomFieldTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldOfARecord_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<bool>("required");
        QTest::newRow("stored field") << true << 2 << true << true;
        // The JSON of this row still says attributes 2, multi-select and required. The expected 0
        // and false show that these three are not reported for a field without an id.
        QTest::newRow("field without id") << false << 0 << false << false;
    }

    void fieldOfARecord()
    {
        QFETCH(bool, valid);
        QVariantMap json = CustomFieldTestData::fieldJson(7, QStringLiteral("cf_text"), 0, true, {"a", "b"});
        // Only the id is taken out, so whatever differs between the two rows comes from the
        // missing id.
        if (!valid)
            json.remove(QStringLiteral("custom_field_id"));
        const Quarn::CustomField field(CustomFieldTestData::fieldRecord(json));
        QCOMPARE(field.isValid(), valid);
        // QTEST compares with the column of the current row directly, which is why attributes,
        // multiSelect and required are not fetched above.
        QTEST(field.attributes(), "attributes");
        QTEST(field.isMultiSelect(), "multiSelect");
        QTEST(field.isRequired(), "required");
        // Key, name, type and allowed values are expected in both rows: they stay readable even
        // when the field is invalid.
        QCOMPARE(field.dbKey(), QStringLiteral("cf_text"));
        QCOMPARE(field.name(), QStringLiteral("CF_TEXT"));
        QCOMPARE(field.type(), int(QMetaType::QString));
        QCOMPARE(field.allowedValues().texts(), QStringList({"a", "b"}));

        // A default-constructed field is invalid and has id -1, so 0 cannot be used to recognise a
        // field that was never loaded.
        const Quarn::CustomField none;
        QVERIFY(!none.isValid());
        QCOMPARE(none.id(), -1);
        QCOMPARE(none.attributes(), 0);
    }

    void setAllowedValues_data()
    {
        // Each row gives the texts to set, the status of the PUT and of the GET that follows, and
        // then the outcome: how many PUTs were sent, which texts the field holds and whether its
        // record still has unsaved marks.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("putStatus");
        QTest::addColumn<int>("getStatus");
        QTest::addColumn<int>("puts");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<bool>("marked");
        // Setting what the field already holds sends no request and leaves no mark.
        QTest::newRow("same values") << QStringList{"a", "b"} << 200 << 200 << 0 << QStringList{"a", "b"} << false;
        // The service answers with an extra "server" value. Setting b and c and ending with b, c
        // and server proves that the field took over the service's copy after storing, not merely
        // the texts it was given.
        QTest::newRow("stored and read back")
            << QStringList{"b", "c"} << 200 << 200 << 1 << QStringList{"b", "c", "server"} << false;
        // After a refused PUT the field keeps the new texts, and its record stays marked because
        // they were not stored.
        QTest::newRow("rejected") << QStringList{"b", "c"} << 400 << 200 << 1 << QStringList{"b", "c"} << true;
        // Here the PUT succeeds and only the reading back fails. The texts that were set remain,
        // and the mark is gone because the service has accepted them.
        QTest::newRow("read back fails") << QStringList{"b", "c"} << 200 << 404 << 1 << QStringList{"b", "c"} << false;
    }

    void setAllowedValues()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, putStatus);
        QFETCH(int, getStatus);
        QFETCH(QStringList, held);
        AssetsTest::Fixture f;
        // The same path serves the PUT and the GET, and the 7 in it must equal the id of the field
        // built below.
        const QString path = QStringLiteral("/custom_metadata_fields/7");
        f.standIn.answer("PUT", path, QVariantMap{}, Testing::StandInMetadataService::Body::Json, putStatus);
        f.standIn.answer("GET", path,
                         CustomFieldTestData::fieldJson(7, QStringLiteral("cf_text"), 0, false, {"b", "c", "server"}),
                         Testing::StandInMetadataService::Body::Json, getStatus);
        // Values that the field already has carry no ids, as the ones set here.
        Quarn::CustomField field(CustomFieldTestData::fieldRecord(
            CustomFieldTestData::fieldJson(7, QStringLiteral("cf_text"), 0, true, {"a", "b"})));

        // The result is true in every row, the refused PUT included, so callers cannot tell from
        // it whether the values were stored. The record's marks show that.
        QVERIFY(field.setAllowedValues(texts));
        QTEST(f.count("PUT", path), "puts");
        QCOMPARE(field.allowedValues().texts(), held);
        QTEST(field.data().hasSetFields(), "marked");
        QVERIFY(field.isValid());
        // In the "same values" row no PUT was sent, so there is no body to look at.
        if (f.count("PUT", path)) {
            const QVariantList sent = f.lastBody("PUT", path)
                                          .value(QStringLiteral("allowed_values"))
                                          .toMap()
                                          .value(QStringLiteral("values"))
                                          .toList();
            // The body carries the full new list and not just the difference: for b and c on a
            // field with a and b, two values are sent, the first being b.
            QCOMPARE(sent.size(), texts.size());
            QCOMPARE(sent.first().toMap().value(QStringLiteral("value")).toString(), texts.first());
        }
    }

    void allFieldsOfTheService()
    {
        AssetsTest::Fixture f;
        // The two fields belong to different owner kinds, 0 and 1, and both have to come back.
        f.standIn.answer("GET", QStringLiteral("/custom_metadata_fields"),
                         QVariantList{CustomFieldTestData::fieldJson(1, QStringLiteral("cf_a"), 0, false),
                                      CustomFieldTestData::fieldJson(2, QStringLiteral("cf_b"), 1, false)});
        const QList<Quarn::CustomMetaDataFieldData> fields = Quarn::CustomField::allFields();
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(1).dbKey(), QStringLiteral("cf_b"));
        // The request has to ask for all owner kinds explicitly.
        QVERIFY(f.standIn.lastRequest().target.contains("extends=all"));
    }

    void configuration()
    {
        using Quarn::CustomMetaDataFieldData;
        AssetsTest::Fixture f;
        // Fields 1 and 3 extend assets and field 2 extends log entries; 1 and 2 are required. This
        // separates the two conditions: filtering by owner gives 1 and 3, and adding the required
        // flag leaves only 1. There are no "codecs" or "spaces" entries, so no filter is in force.
        const QVariantMap json{
            {QStringLiteral("configuration_id"), 5},
            {QStringLiteral("name"), QStringLiteral("News")},
            {QStringLiteral("fields"),
             QVariantList{
                 CustomFieldTestData::fieldJson(1, QStringLiteral("cf_a"), CustomMetaDataFieldData::ExtendsAssets,
                                                true),
                 CustomFieldTestData::fieldJson(2, QStringLiteral("cf_b"), CustomMetaDataFieldData::ExtendsLogs, true),
                 CustomFieldTestData::fieldJson(3, QStringLiteral("cf_c"), CustomMetaDataFieldData::ExtendsAssets,
                                                false)}},
            {QStringLiteral("groups"),
             QVariantList{QVariantMap{{QStringLiteral("custom_metadata_group_id"), 8},
                                      {QStringLiteral("name"), QStringLiteral("g")}}}}};
        f.standIn.answer("GET", QStringLiteral("/custom_metadata_configurations/5"), json);

        const Quarn::CustomConfiguration configuration(5);
        // The constructor has already made the request, sort parameter included.
        QVERIFY(f.standIn.lastRequest().target.endsWith("/custom_metadata_configurations/5?sort=true"));
        QVERIFY(configuration.isValid());
        QCOMPARE(configuration.id(), 5);
        QCOMPARE(configuration.name(), QStringLiteral("News"));
        QCOMPARE(configuration.allFields().size(), 3);
        QCOMPARE(configuration.groups().size(), 1);
        // Reduces a field list to its keys, so the comparisons below check both the selection and
        // the order of the fields.
        const auto keys = [](const QList<CustomMetaDataFieldData>& fields) {
            QStringList result;
            for (const CustomMetaDataFieldData& field : fields)
                result.append(field.dbKey());
            return result;
        };
        QCOMPARE(keys(configuration.fields(CustomMetaDataFieldData::ExtendsAssets)), QStringList({"cf_a", "cf_c"}));
        QCOMPARE(keys(configuration.requiredFields(CustomMetaDataFieldData::ExtendsAssets)), QStringList({"cf_a"}));
        QCOMPARE(keys(configuration.requiredFields(CustomMetaDataFieldData::ExtendsLogs)), QStringList({"cf_b"}));
        // A kind that no field extends gives an empty list.
        QVERIFY(configuration.fields(CustomMetaDataFieldData::ExtendsMarkers).isEmpty());
        QVERIFY(configuration.requiredFields(CustomMetaDataFieldData::ExtendsMarkers).isEmpty());
        // Without filters everything passes.
        QVERIFY(configuration.allowsOutputFormat(CustomFieldTestData::format(Wrapper::AVI, QStringLiteral("x"))));
        QVERIFY(configuration.allowsMediaSpace(CustomFieldTestData::space(CustomFieldTestData::spaceA)));
    }

    void unknownConfiguration_data()
    {
        // Three ways for loading to fail: an error status, valid JSON of the wrong shape, and an
        // object that lacks the configuration id.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << 404 << QByteArray("{}");
        QTest::newRow("not a configuration") << 200 << QByteArray("[1,2]");
        // This body does have a name and a field. The test expects both to be empty afterwards, so
        // an answer without an id is dropped as a whole instead of being taken over in part.
        QTest::newRow("without id") << 200 << QByteArray("{\"name\":\"x\",\"fields\":[{\"custom_field_id\":1}]}");
    }

    void unknownConfiguration()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        AssetsTest::Fixture f;
        f.standIn.answerBytes("GET", QStringLiteral("/custom_metadata_configurations/6"), status, body);
        const Quarn::CustomConfiguration configuration(6);
        QVERIFY(!configuration.isValid());
        QCOMPARE(configuration.id(), -1);
        QVERIFY(configuration.allFields().isEmpty());
        QVERIFY(configuration.name().isEmpty());
        // An error is asserted only for the failing status. The other two bodies arrive with
        // status 200 and are turned down because of their content.
        if (status != 200)
            QVERIFY(Util::JSONClient::hasLastError());
        QVERIFY(!Quarn::CustomConfiguration().isValid());
    }

    void filters_data()
    {
        QTest::addColumn<QVariantMap>("filters");
        QTest::addColumn<int>("wrapper");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<bool>("formatAllowed");
        QTest::addColumn<QUuid>("space");
        QTest::addColumn<bool>("spaceAllowed");
        // One allowed codec, given as a wrapper and a name together, and one allowed space, keyed
        // by its uuid.
        const QVariantMap codecs{
            {QStringLiteral("codecs"),
             QVariantList{QVariantMap{{QStringLiteral("codec_id"), 4},
                                      {QStringLiteral("wrapper"), wrapperDisplayName(Wrapper::MXFOpAtom)},
                                      {QStringLiteral("name"), QStringLiteral("DNxHD")}}}},
            {QStringLiteral("spaces"),
             QVariantMap{{CustomFieldTestData::spaceA.toString(QUuid::WithoutBraces), QStringLiteral("Main")}}}};
        QTest::newRow("wrapper and name match")
            << codecs << int(Wrapper::MXFOpAtom) << "DNxHD" << true << CustomFieldTestData::spaceA << true;
        // The name fits but the wrapper is AVI, so the format is refused. This row also covers a
        // space that the filter does not list.
        QTest::newRow("name alone matches")
            << codecs << int(Wrapper::AVI) << "DNxHD" << false << CustomFieldTestData::spaceB << false;
        // Codec names are compared case-sensitively, so "dnxhd" does not match "DNxHD".
        QTest::newRow("name of another case")
            << codecs << int(Wrapper::MXFOpAtom) << "dnxhd" << false << CustomFieldTestData::spaceA << true;
        // A spaces map whose keys are no uuids is present and empty.
        QTest::newRow("spaces filter without spaces")
            << QVariantMap{{QStringLiteral("spaces"), QVariantMap{{QStringLiteral("main"), QStringLiteral("Main")}}}}
            << int(Wrapper::AVI) << "any" << true << CustomFieldTestData::spaceA << false;
    }

    void filters()
    {
        QFETCH(QVariantMap, filters);
        QFETCH(int, wrapper);
        QFETCH(QString, codec);
        QFETCH(QUuid, space);
        AssetsTest::Fixture f;
        QVariantMap json = filters;
        // The filter maps have no id of their own, and without one the configuration would be
        // invalid.
        json.insert(QStringLiteral("configuration_id"), 9);
        f.standIn.answer("GET", QStringLiteral("/custom_metadata_configurations/9"), json);
        const Quarn::CustomConfiguration configuration(9);
        QVERIFY(configuration.isValid());
        QTEST(configuration.allowsOutputFormat(CustomFieldTestData::format(Wrapper(wrapper), codec)), "formatAllowed");
        QTEST(configuration.allowsMediaSpace(CustomFieldTestData::space(space)), "spaceAllowed");
    }

    void storedValues()
    {
        AssetsTest::Fixture f;
        // When useDatabase() returns false the test ends here, before anything is written.
        if (!f.useDatabase())
            return;
        // Derives an asset id from the process id, so concurrent runs rarely share rows. Process
        // 123456 gives 23456 * 10 + 810000000 = 810234560. The step of 10 keeps id + 1 free of
        // other runs' ids, which the lookup of an unknown asset below relies on.
        const int id = 810000000 + int(QCoreApplication::applicationPid() % 100000) * 10;
        QVERIFY(CustomMetaDataField::setAssetValue(id, QStringLiteral("cf_count"), 12)
                != Database::UpdateResult::Failed);
        // The apostrophe would end a quoted SQL string, so this value survives the round trip only
        // if it is escaped or bound properly.
        QVERIFY(CustomMetaDataField::setAssetValue(id, QStringLiteral("cf_text"), QStringLiteral("it's"))
                != Database::UpdateResult::Failed);
        // Log entry values go through the general setter, which is told the table and its key
        // column. The same number can serve as the log entry id because the rows live in another
        // table.
        QVERIFY(CustomMetaDataField::setValue(QStringLiteral("link_custom_log_entry_data"),
                                              QStringLiteral("log_entry_id"), id, QStringLiteral("cf_log_note"),
                                              QStringLiteral("note"))
                != Database::UpdateResult::Failed);

        // Picks the two fields written above, since the schema may define more asset fields. The
        // size check fails early if either definition is missing.
        QList<Quarn::CustomMetaDataFieldData> assetFields;
        for (const Quarn::CustomMetaDataFieldData& field : CustomMetaDataField::fieldsFor(0))
            if (field.dbKey() == QLatin1String("cf_count") || field.dbKey() == QLatin1String("cf_text"))
                assetFields.append(field);
        QCOMPARE(assetFields.size(), 2);
        const QVariantMap values = Quarn::CustomField::assetValues(id, assetFields);
        QCOMPARE(values.value(QStringLiteral("cf_count")), QVariant(12));
        QCOMPARE(values.value(QStringLiteral("cf_text")), QVariant(QStringLiteral("it's")));

        const QVariantMap none = Quarn::CustomField::assetValues(id + 1, assetFields);
        // An asset without stored values gives an invalid variant for the field, not 0.
        QVERIFY(!none.value(QStringLiteral("cf_count")).isValid());

        const QVariantMap logValues = Quarn::CustomField::logEntryValues(id, CustomMetaDataField::fieldsFor(1));
        QCOMPARE(logValues.value(QStringLiteral("cf_log_note")), QVariant(QStringLiteral("note")));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
RIZIVE_TEST(CustomFieldTest)
#include "CustomFieldTest.moc"
