/*
 * Checks the mapping of one imported or exported value to a fixed or custom metadata field, from
 * its JSON forms to the findings of its validation. The first tests cover defaults, round trips
 * and unusable input; the next ones cover how a sample text is stored and how its type is guessed.
 * The free functions that convert between text, dates and variants are tested on their own with
 * data rows. Validation comes last: it takes a context that holds the format and the known custom
 * field names, and that collects the targets already used, so mappings sharing a context influence
 * each other in the order they are validated.
 */
#include "RecordTestHelpers.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "records/mapping/MetadataFieldMapping.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtTest/QTest>

using Quarn::FieldInfoData;
using Quarn::MetadataFieldMapping;
using Severity = Quarn::FieldInfoData::Severity;

namespace FieldMappingTestSupport {

// Builds the mapping most validation rows start from. The false keeps the sample as the text
// given: with conversion, "abc" for the number field CLIP_ID would be refused and stored as empty,
// and validate() would have nothing to object to.
MetadataFieldMapping withSample(const QString& sample, Search::Field field, const QString& format = QString())
{
    MetadataFieldMapping mapping;
    mapping.setFixedField(field);
    mapping.setValueFormat(format);
    mapping.setSampleValue(sample, false);
    return mapping;
}

} // namespace FieldMappingTestSupport

class FieldMappingTest : public QObject
{
    Q_OBJECT

private slots:
    void newFullForm()
    {
        // A new mapping writes its defaults in the full form, but no id and no uuid key, as it is
        // not stored yet. The changes-only form of the same object is empty.
        const MetadataFieldMapping mapping;
        QCOMPARE(RecordTest::normalised(mapping.toJSON(0)),
                 RecordTest::normalisedText(R"({"parent_mapping_id":-1,"match_criteria":"","fixed_field":"NO_FIELD",
                     "custom_field":"","allowed_values_rule":1,"value_format":"","display_index":1,
                     "sample_value":"","overwrite_behaviour":1,"type":"","info":{}})"));
        QCOMPARE(mapping.toJSON(Quarn::SystemData::ChangesOnly).toMap(), QVariantMap());
    }

    void roundTrip()
    {
        // Carries a value other than the default for most keys, so that a key lost on reading
        // shows up as a difference. The info names its field by JSON key, "value_format", and is
        // asked for below by field number.
        const QByteArray json = R"({"metadata_field_mapping_id":5,
            "metadata_field_mapping_uuid":"0b7a0000-1111-4222-8333-444455556666","parent_mapping_id":2,
            "match_criteria":"/clips/clip/date","fixed_field":"CAPTURED","custom_field":"","allowed_values_rule":0,
            "value_format":"dd.MM.YY","display_index":3,"sample_value":"01.02.69","overwrite_behaviour":2,
            "type":"QDateTime","info":{"value_format":{"error":"bad"}}})";
        MetadataFieldMapping mapping;
        QVERIFY(mapping.fromJSON(jsonToVariant(json)));
        QCOMPARE(mapping.id(), 5);
        QVERIFY(mapping.isStored());
        QCOMPARE(mapping.fixedField(), Search::CAPTURED);
        QCOMPARE(mapping.valueType(), int(QMetaType::QDateTime));
        QCOMPARE(mapping.overwriteBehaviour(), MetadataFieldMapping::OverwriteBehaviour::Ignore);
        QCOMPARE(mapping.info(MetadataFieldMapping::FieldValueFormat, Severity::Error), QStringLiteral("bad"));
        QCOMPARE(RecordTest::normalised(mapping.toJSON(0)), RecordTest::normalisedText(json));
        // Every key read is marked, so the partial form is the whole form.
        QCOMPARE(RecordTest::normalised(mapping.toJSON(1)), RecordTest::normalisedText(json));
        // Id and type are written in the partial form without being tracked as set fields, so code
        // that looks at isFieldSet() alone does not learn that they were read.
        QVERIFY(!mapping.isFieldSet(MetadataFieldMapping::FieldType));
        QVERIFY(!mapping.isFieldSet(MetadataFieldMapping::FieldId));
    }

    // The registered media types come back as themselves.
    void mediaValueTypesRoundTrip()
    {
        MetadataFieldMapping mapping;
        mapping.setFixedField(Search::CLIP_START_TIME);
        // The type follows from the fixed field and is written by its registered name, which
        // reading has to resolve to the same type number.
        QCOMPARE(mapping.valueType(), qMetaTypeId<Media::Timecode>());
        QCOMPARE(mapping.toJSON(0).toMap().value("type").toString(), QStringLiteral("Media::Timecode"));
        MetadataFieldMapping back;
        back.fromJSON(mapping.toJSON(0));
        QCOMPARE(back.valueType(), qMetaTypeId<Media::Timecode>());
        QVERIFY(back == mapping);
    }

    void partialForm()
    {
        MetadataFieldMapping mapping;
        mapping.setId(4);
        mapping.setMatchCriteria("/a/b");
        // The id goes along with a partial form so that the receiver knows which mapping is meant.
        // The type is left out here, as the target field has not changed.
        QCOMPARE(RecordTest::normalised(mapping.toJSON(1)),
                 RecordTest::normalisedText(R"({"metadata_field_mapping_id":4,"match_criteria":"/a/b"})"));
        mapping.setCustomField("Producer");
        // Setting the custom field adds the type next to it, even though it is empty, because the
        // type depends on the target.
        QCOMPARE(RecordTest::normalised(mapping.toJSON(1)),
                 RecordTest::normalisedText(
                     R"({"metadata_field_mapping_id":4,"match_criteria":"/a/b","custom_field":"Producer","type":""})"));
    }

    void readingKeepsAbsentAndNulls()
    {
        MetadataFieldMapping mapping;
        mapping.setMatchCriteria("/x");
        mapping.setId(3);
        mapping.setUuid(QUuid::createUuid());
        // setMatchCriteria() has marked its field; without this call hasSetFields() below would be
        // true whatever the reading did.
        mapping.clearSetFields();
        QVERIFY(mapping.fromJSON(QVariantMap()));
        // Id and uuid are the exception to keeping what is absent: reading an empty map resets
        // them to -1 and null, while "/x" stays.
        QCOMPARE(mapping.id(), -1);
        QVERIFY(mapping.uuid().isNull());
        QCOMPARE(mapping.matchCriteria(), QStringLiteral("/x"));
        QVERIFY(!mapping.hasSetFields());

        QVERIFY(
            mapping.fromJSON(QVariantMap{{"allowed_values_rule", QVariant()}, {"overwrite_behaviour", QVariant()}}));
        // An explicit null leaves both values at their defaults, 1 and Overwrite, and does not
        // count as setting the field.
        QCOMPARE(mapping.allowedValuesRule(), 1);
        QCOMPARE(mapping.overwriteBehaviour(), MetadataFieldMapping::OverwriteBehaviour::Overwrite);
        QVERIFY(!mapping.isFieldSet(MetadataFieldMapping::FieldAllowedValuesRule));
        QVERIFY(!mapping.isFieldSet(MetadataFieldMapping::FieldOverwriteBehaviour));
    }

    void hostileValues()
    {
        MetadataFieldMapping mapping;
        // Expected messages have to be announced before the call that logs them, and the test
        // fails if one of them does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("overwrite behaviour out of range"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("fieldFromString: unknown Field:.*NOPE"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("display_index"));
        QVERIFY(mapping.fromJSON(QVariantMap{{"overwrite_behaviour", 7},
                                             {"fixed_field", "NOPE"},
                                             {"display_index", QVariantList{1}},
                                             {"type", "NoSuchType"}}));
        // One bad value does not stop the reading: fromJSON() still returns true, and each field
        // falls back to its neutral value. 7 becomes Overwrite, an unknown field becomes NO_FIELD,
        // a list as index leaves 1, and an unknown type name gives 0.
        QCOMPARE(mapping.overwriteBehaviour(), MetadataFieldMapping::OverwriteBehaviour::Overwrite);
        QCOMPARE(mapping.fixedField(), Search::NO_FIELD);
        QCOMPARE(mapping.displayIndex(), 1);
        QCOMPARE(mapping.valueType(), 0);
        // A value that is no map reads as an empty one.
        QVERIFY(mapping.fromJSON(QVariant(QStringLiteral("text"))));
    }

    void fixedAndCustomFieldExcludeEachOther()
    {
        MetadataFieldMapping mapping;
        mapping.setCustomField("Producer");
        // Clears the mark of the custom field, so that the set compared below holds only what
        // setFixedField() marks. Emptying the custom field as a side effect adds no mark of its
        // own.
        mapping.clearSetFields();
        mapping.setFixedField(Search::CLIPNAME);
        QCOMPARE(mapping.customField(), QString());
        QCOMPARE(mapping.valueType(), int(QMetaType::QString));
        QCOMPARE(mapping.setFields(), QSet<int>{MetadataFieldMapping::FieldFixedField});
        mapping.setCustomField("Producer");
        QCOMPARE(mapping.fixedField(), Search::NO_FIELD);
        // The type goes with the target: CLIPNAME brought QString, and a custom field has no type
        // known here, so it drops to 0.
        QCOMPARE(mapping.valueType(), 0);
        QVERIFY(mapping.isMapped());
        // The fixed field was given up when the custom field was set, so emptying the custom field
        // leaves no target at all.
        mapping.setCustomField(QString());
        QVERIFY(!mapping.isMapped());
    }

    void samples()
    {
        MetadataFieldMapping mapping;
        mapping.setSampleValue(QVariant(QStringList{"a", "b"}), true);
        QVERIFY(mapping.hasSeveralSamples());
        // A list has no single text, so sampleValue() and the JSON both give an empty one. Only
        // sampleVariant() returns the whole list, which means several samples do not survive a
        // trip through JSON.
        QCOMPARE(mapping.sampleValue(), QString());
        QCOMPARE(mapping.sampleVariant(), QVariant(QStringList{"a", "b"}));
        QCOMPARE(mapping.toJSON(0).toMap().value("sample_value").toString(), QString());
        mapping.clearSetFields();
        // The same texts in another kind of list count as the value already held, so the field is
        // not marked as changed. The clearSetFields() before it makes that visible.
        mapping.setSampleValue(QVariant(QVariantList{"a", "b"}), true);
        QVERIFY(!mapping.isFieldSet(MetadataFieldMapping::FieldSampleValue));
        mapping.clearSampleValue();
        QVERIFY(!mapping.hasSeveralSamples());

        // With conversion, a text that is no value of the type is refused.
        mapping.setFixedField(Search::CLIP_ID);
        mapping.setSampleValue(QStringLiteral("x"), true);
        QCOMPARE(mapping.sampleValue(), QString());
        mapping.setSampleValue(QStringLiteral("12"), true);
        // CLIP_ID holds an int, so the converted sample is the number 12 and not the text "12".
        QCOMPARE(mapping.sampleVariant(), QVariant(12));
        mapping.setSampleValue(QVariant(QDate(2021, 3, 4)), false);
        // Without conversion a date value is not turned into text: the sample reads as empty, and
        // the 12 from before is gone.
        QCOMPARE(mapping.sampleValue(), QString());
    }

    void sampleType_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("type");
        // The rows fix which guess wins. "1" is a Bool although it is also a number, while "42" is
        // an Int; " TRUE " shows that spaces and case do not matter. Dates and times are
        // recognised by the format alone, so "2021-03-04" without one remains text, and so does
        // "Scene 4", which does not fit "yyyy".
        QTest::newRow("empty") << ""
                               << "" << int(QMetaType::QString);
        QTest::newRow("one") << "1"
                             << "" << int(QMetaType::Bool);
        QTest::newRow("TRUE") << " TRUE "
                              << "" << int(QMetaType::Bool);
        QTest::newRow("int") << "42"
                             << "" << int(QMetaType::Int);
        QTest::newRow("double") << "1.5"
                                << "" << int(QMetaType::Double);
        QTest::newRow("url") << "https://x.org"
                             << "" << int(QMetaType::QUrl);
        QTest::newRow("www") << "WWW.x.org"
                             << "" << int(QMetaType::QUrl);
        QTest::newRow("time") << "10:30"
                              << "hh:mm" << int(QMetaType::QTime);
        // The format decides between the three kinds: only a date part gives QDate, only a time
        // part gives QTime, and both together give QDateTime.
        QTest::newRow("date") << "01.02.69"
                              << "dd.MM.YY" << int(QMetaType::QDate);
        QTest::newRow("date-time") << "2021-03-04 10:00"
                                   << "yyyy-MM-dd hh:mm" << int(QMetaType::QDateTime);
        QTest::newRow("date without format") << "2021-03-04"
                                             << "" << int(QMetaType::QString);
        QTest::newRow("text") << "Scene 4"
                              << "yyyy" << int(QMetaType::QString);
    }
    void sampleType()
    {
        QFETCH(QString, sample);
        QFETCH(QString, format);
        QFETCH(int, type);
        MetadataFieldMapping mapping;
        mapping.setValueFormat(format);
        mapping.setSampleValue(sample, false);
        QCOMPARE(mapping.sampleType(), type);
    }

    void stringToDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDateTime>("utc");
        // In the format, "+-" stands for the sign of the offset. The result is in UTC, so the
        // offset is subtracted: 10:00+02:00 is 08:00, 10:00-02:00 is 12:00, and 10:00+0130 is
        // 08:30.
        QTest::newRow("plus offset") << "2021-03-04 10:00+02:00"
                                     << "yyyy-MM-dd hh:mm+-hh:mm" << QDateTime(QDate(2021, 3, 4), QTime(8, 0), Qt::UTC);
        QTest::newRow("minus offset") << "2021-03-04 10:00-02:00"
                                      << "yyyy-MM-dd hh:mm+-hh:mm"
                                      << QDateTime(QDate(2021, 3, 4), QTime(12, 0), Qt::UTC);
        QTest::newRow("compact offset") << "2021-03-04 10:00+0130"
                                        << "yyyy-MM-dd hh:mm+-hhmm"
                                        << QDateTime(QDate(2021, 3, 4), QTime(8, 30), Qt::UTC);
        // A Z at the end of text and format means the time is UTC already, so 10:00 stays 10:00.
        // The next row combines it with YY, where 21 becomes 2021.
        QTest::newRow("Z") << "2021-03-04T10:00Z"
                           << "yyyy-MM-ddThh:mmZ" << QDateTime(QDate(2021, 3, 4), QTime(10, 0), Qt::UTC);
        QTest::newRow("YY with Z") << "04.03.21 10:00Z"
                                   << "dd.MM.YY hh:mmZ" << QDateTime(QDate(2021, 3, 4), QTime(10, 0), Qt::UTC);
        QTest::newRow("garbage") << "soon"
                                 << "yyyy-MM-ddZ" << QDateTime();
    }
    void stringToDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QDateTime, utc);
        const QDateTime time = Quarn::stringToDateTime(text, format);
        QCOMPARE(time, utc);
        // Comparing two date-times compares the moment and not how it is expressed, so a result in
        // local time would pass the line above. An invalid result has no time spec worth checking.
        if (utc.isValid())
            QCOMPARE(time.timeSpec(), Qt::UTC);
    }

    void badOffsetWarns()
    {
        // Each announcement covers one message, hence one per call. The first text has dashes in
        // its date and the second has none; neither has an offset, and a dash of the date must not
        // pass for the sign of one.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unable to parse time zone offset"));
        QVERIFY(!Quarn::stringToDateTime("2021-03-04 10:00", "yyyy-MM-dd hh:mm+-hh:mm").isValid());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unable to parse time zone offset"));
        QVERIFY(!Quarn::stringToDateTime("2021/03/04 10:00", "yyyy/MM/dd hh:mm+-hh:mm").isValid());
    }

    void localTimeWithoutOffset()
    {
        // Without an offset the text is taken as local time. The expected value is computed from
        // the local zone too, so the test holds on a machine in any time zone.
        const QDateTime local(QDate(2021, 3, 4), QTime(10, 0), Qt::LocalTime);
        QCOMPARE(Quarn::stringToDateTime("2021-03-04 10:00", "yyyy-MM-dd hh:mm"), local.toUTC());
    }

    void stringToVariant_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariant>("value");
        const int timecode = qMetaTypeId<Media::Timecode>();
        const int rate = qMetaTypeId<Media::FrameRate>();
        // Type 0 means no type is wanted, and the text comes back as it is.
        QTest::newRow("none") << "x" << 0 << "" << QVariant("x");
        // Frames count from 0, so frame 30 does not exist at 30 frames a second or less. The text
        // alone has to lead to a timecode that can hold it; the expected one is built at 60.
        QTest::newRow("timecode") << "01:00:00:30" << timecode << ""
                                  << QVariant::fromValue(Media::Timecode::fromSimpleString(
                                         "01:00:00:30", Media::FrameRate(60, 1, false)));
        QTest::newRow("bad timecode") << "later" << timecode << "" << QVariant();
        QTest::newRow("rational rate") << "30000/1001" << rate << ""
                                       << QVariant::fromValue(Media::FrameRate(30000, 1001, false));
        // A rate of zero or below is refused with an invalid variant, although both texts are
        // well-formed fractions.
        QTest::newRow("zero rate") << "0/1" << rate << "" << QVariant();
        QTest::newRow("negative rate") << "-25/1" << rate << "" << QVariant();
        QTest::newRow("date") << "01.02.69" << int(QMetaType::QDate) << "dd.MM.YY" << QVariant(QDate(2069, 2, 1));
        // The same text as in the row above, but with no format there is no guessing of a date.
        QTest::newRow("date without format") << "01.02.69" << int(QMetaType::QDate) << "" << QVariant();
        QTest::newRow("time") << "10:30" << int(QMetaType::QTime) << "hh:mm" << QVariant(QTime(10, 30));
        QTest::newRow("date-time") << "2021-03-04T10:00Z" << int(QMetaType::QDateTime) << "yyyy-MM-ddThh:mmZ"
                                   << QVariant(QDateTime(QDate(2021, 3, 4), QTime(10, 0), Qt::UTC));
        QTest::newRow("bool") << " true " << int(QMetaType::Bool) << "" << QVariant(true);
        QTest::newRow("int") << "12" << int(QMetaType::Int) << "" << QVariant(12);
        // The whole text has to be a number; the leading 12 is not taken on its own.
        QTest::newRow("bad int") << "12a" << int(QMetaType::Int) << "" << QVariant();
        QTest::newRow("double") << "2.5" << int(QMetaType::Double) << "" << QVariant(2.5);
    }
    void stringToVariant()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, format);
        QFETCH(QVariant, value);
        const QVariant result = Quarn::stringToVariant(text, type, format);
        // Validity is compared first because a failed conversion is expected as an invalid
        // variant, for which the type and value checks below have no meaning.
        QCOMPARE(result.isValid(), value.isValid());
        if (value.isValid()) {
            // The type is checked apart from the value, to catch a result that looks right but is
            // held differently, such as the text "12" in place of the int 12.
            QCOMPARE(result.userType(), value.userType());
            // The media types have no comparison registered with the variant system.
            if (value.userType() == qMetaTypeId<Media::Timecode>())
                QCOMPARE(result.value<Media::Timecode>(), value.value<Media::Timecode>());
            else if (value.userType() == qMetaTypeId<Media::FrameRate>())
                QCOMPARE(result.value<Media::FrameRate>(), value.value<Media::FrameRate>());
            else
                QCOMPARE(result, value);
        }
    }

    void variantToString()
    {
        QCOMPARE(Quarn::variantToString(QVariant::fromValue(Media::Timecode::fromSimpleString(
                                            "01:02:03:04", Media::FrameRate(25, 1, false))),
                                        QString()),
                 QStringLiteral("01:02:03:04"));
        QCOMPARE(Quarn::variantToString(QVariant::fromValue(Media::FrameRate(25, 1, false)), QString()),
                 QStringLiteral("25 fps"));
        // Writing with YY drops the century, so 2069 is written as 69. Reading "01.02.69" back
        // with the same format gives 2069 again.
        QCOMPARE(Quarn::variantToString(QDate(2069, 2, 1), "dd.MM.YY"), QStringLiteral("01.02.69"));
        QCOMPARE(Quarn::variantToString(QTime(10, 30), "hh:mm"), QStringLiteral("10:30"));
        QCOMPARE(Quarn::variantToString(7, QString()), QStringLiteral("7"));
        // UU is written with two digits like YY but covers other years: 2070 survives a round trip
        // with UU, while YY would read the 70 as 1970.
        QCOMPARE(Quarn::dateTimeToString(QDateTime(QDate(2070, 2, 1), QTime(0, 0)), "dd.MM.UU"),
                 QStringLiteral("01.02.70"));
    }

    // Each row: one field mapping alone, the findings it gets.
    void validate_data()
    {
        // The format is carried as an int and cast back in validate(). The findings are compared
        // as lists, so the expected fields have to stand in the order of their numbers.
        QTest::addColumn<MetadataFieldMapping>("mapping");
        QTest::addColumn<int>("format");
        QTest::addColumn<QList<int>>("errors");
        QTest::addColumn<QList<int>>("warnings");
        using M = MetadataFieldMapping;
        using FieldMappingTestSupport::withSample;
        const int xml = AssetIO::ImportExportXML;
        const int path = AssetIO::ImportExportFilePath;
        QTest::newRow("clip name") << withSample("A001", Search::CLIPNAME) << xml << QList<int>() << QList<int>();
        // "12" is guessed to be an Int while CLIPNAME takes text. That conversion works, so it is
        // a warning on the type and not an error.
        QTest::newRow("number to text") << withSample("12", Search::CLIPNAME) << xml << QList<int>()
                                        << QList<int>{M::FieldType};
        QTest::newRow("ambiguous") << withSample("[Ambiguous]", Search::CLIPNAME) << xml << QList<int>()
                                   << QList<int>{M::FieldSampleValue};
        // For a date target the finding goes to the format, whether it is missing, as here, or
        // does not fit the sample, as in the next row.
        QTest::newRow("date without format")
            << withSample("2021", Search::CAPTURED) << xml << QList<int>{M::FieldValueFormat} << QList<int>();
        QTest::newRow("date of wrong format") << withSample("2021-03-04", Search::CAPTURED, "dd.MM.yyyy") << xml
                                              << QList<int>{M::FieldValueFormat} << QList<int>();
        QTest::newRow("date-time of its format") << withSample("2021-03-04 10:00", Search::CAPTURED, "yyyy-MM-dd hh:mm")
                                                 << xml << QList<int>() << QList<int>();
        // The reverse of the number-to-text row: "abc" cannot become an int, so this is an error
        // and is reported on the chosen field.
        QTest::newRow("text to an int") << withSample("abc", Search::CLIP_ID) << xml << QList<int>{M::FieldFixedField}
                                        << QList<int>();
        // With no target, both fields that could name one get a warning.
        QTest::newRow("unmapped") << M() << xml << QList<int>() << QList<int>{M::FieldFixedField, M::FieldCustomField};
        // validate() puts only "Producer" in the list of known custom fields, so "Nobody" is an
        // error and "Producer" passes.
        M unknownCustom;
        unknownCustom.setCustomField("Nobody");
        QTest::newRow("unknown custom field")
            << unknownCustom << xml << QList<int>{M::FieldCustomField} << QList<int>();
        M knownCustom;
        knownCustom.setCustomField("Producer");
        QTest::newRow("known custom field") << knownCustom << xml << QList<int>() << QList<int>();
        // For file paths the rule needs exactly one "?" as a path part. "/a/?/b" passes, while the
        // copies below with none and with two differ only in the rule, which is where the error
        // goes.
        M onePath = withSample("x", Search::CLIPNAME);
        onePath.setMatchCriteria("/a/?/b");
        QTest::newRow("path with a selector") << onePath << path << QList<int>() << QList<int>();
        M noSelector = onePath;
        noSelector.setMatchCriteria("/a/b");
        QTest::newRow("path without a selector")
            << noSelector << path << QList<int>{M::FieldMatchCriteria} << QList<int>();
        M twoSelectors = onePath;
        twoSelectors.setMatchCriteria("/?/?");
        QTest::newRow("path with two selectors")
            << twoSelectors << path << QList<int>{M::FieldMatchCriteria} << QList<int>();
        M xmlRule = withSample("x", Search::CLIPNAME);
        xmlRule.setMatchCriteria("/clip/name");
        QTest::newRow("xml rule") << xmlRule << xml << QList<int>() << QList<int>();
        // The prefix p2 is declared nowhere in the mapping, and that alone does not make the rule
        // an error.
        M prefixedRule = xmlRule;
        prefixedRule.setMatchCriteria("/p2:P2Main/p2:ClipContent/p2:ClipName");
        QTest::newRow("xml rule with prefixes") << prefixedRule << xml << QList<int>() << QList<int>();
        // An unclosed bracket cannot be parsed as a query. The same rule is tried with three
        // formats: it is an error for XML and for the P2 device, and passes for JSON, where the
        // rule is not read as a query.
        M brokenRule = xmlRule;
        brokenRule.setMatchCriteria("/clip/[name");
        QTest::newRow("broken xml rule") << brokenRule << xml << QList<int>{M::FieldMatchCriteria} << QList<int>();
        QTest::newRow("broken rule of a card format")
            << brokenRule << int(AssetIO::ImportExportP2Device) << QList<int>{M::FieldMatchCriteria} << QList<int>();
        QTest::newRow("rule of a json format is not a query")
            << brokenRule << int(AssetIO::ImportExportQuarnJSON) << QList<int>() << QList<int>();
        // Appending makes sense only for some targets: a clip name gets a warning, and a number,
        // in the row below, an error.
        M append = withSample("x", Search::CLIPNAME);
        append.setOverwriteBehaviour(M::OverwriteBehaviour::Append);
        QTest::newRow("append to the clip name")
            << append << xml << QList<int>() << QList<int>{M::FieldOverwriteBehaviour};
        M appendNumber = withSample("3", Search::CLIP_ID);
        appendNumber.setOverwriteBehaviour(M::OverwriteBehaviour::Append);
        QTest::newRow("append to a number")
            << appendNumber << xml << QList<int>{M::FieldOverwriteBehaviour} << QList<int>();
        // "1" is guessed to be a Bool, yet it raises no finding against the int target. The
        // warning is for the Ignore behaviour alone.
        M ignoreFlag = withSample("1", Search::CLIP_ID);
        ignoreFlag.setOverwriteBehaviour(M::OverwriteBehaviour::Ignore);
        QTest::newRow("ignore on a number")
            << ignoreFlag << xml << QList<int>() << QList<int>{M::FieldOverwriteBehaviour};
    }
    void validate()
    {
        QFETCH(MetadataFieldMapping, mapping);
        QFETCH(int, format);
        QFETCH(QList<int>, errors);
        QFETCH(QList<int>, warnings);
        // No row expects a finding on the id, so this error has to be gone afterwards: validate()
        // must start from empty info and not add to what an earlier run left.
        mapping.setInfo(MetadataFieldMapping::FieldId, Severity::Error, "stale");
        // A new context for each row, because validation records the fields it meets there and a
        // shared one would produce findings about repeated use.
        Quarn::FieldMappingValidationContext context;
        context.format = AssetIO::ImportExportFormat(format);
        context.customFieldNames = QStringList{"Producer"};
        mapping.validate(context);
        QCOMPARE(mapping.fieldsWithInfo(Severity::Error), errors);
        QCOMPARE(mapping.fieldsWithInfo(Severity::Warning), warnings);
        // The info field counts as set just when there are findings. In the rows without any, this
        // also proves that the mark left by the stale error was taken back.
        QCOMPARE(mapping.isFieldSet(MetadataFieldMapping::FieldInfo), !errors.isEmpty() || !warnings.isEmpty());
    }

    // A list claims its targets in order: the second use of a field is a warning.
    void fieldsUsedTwice()
    {
        Quarn::FieldMappingValidationContext context;
        context.format = AssetIO::ImportExportXML;
        context.customFieldNames = QStringList{"Producer"};
        MetadataFieldMapping first = FieldMappingTestSupport::withSample("a", Search::CLIPNAME);
        // The copies are made before any validation, so first and second are equal and only their
        // position in the loop can explain a different result.
        MetadataFieldMapping second = first;
        MetadataFieldMapping custom;
        custom.setCustomField("Producer");
        MetadataFieldMapping customAgain = custom;
        // Loops over pointers because validate() stores its findings in the mapping; looping over
        // values would check copies and leave these four unchanged.
        for (MetadataFieldMapping* mapping : {&first, &second, &custom, &customAgain})
            mapping->validate(context);
        QCOMPARE(first.fieldsWithInfo(Severity::Warning), QList<int>());
        QCOMPARE(second.fieldsWithInfo(Severity::Warning), QList<int>{MetadataFieldMapping::FieldFixedField});
        QCOMPARE(second.fieldsWithInfo(Severity::Error), QList<int>());
        QCOMPARE(customAgain.fieldsWithInfo(Severity::Warning), QList<int>{MetadataFieldMapping::FieldCustomField});
        // Fixed and custom targets share one set of names, and a repeated use adds nothing to it:
        // four mappings leave two entries.
        QCOMPARE(context.usedFields, (QSet<QString>{"CLIPNAME", "Producer"}));
    }
};

RIZIVE_TEST(FieldMappingTest)
#include "FieldMappingTest.moc"
