/*
 * Checks the settings around custom metadata: search field names, sort orders, clip name tokens,
 * UI groups and the configuration record that combines them. Most slots read a record with
 * fromJSON, look at its members and write it again, which shows how bad, missing and empty input
 * is treated. The helper functions build small groups and fields for arrangement(), which checks
 * how groups are placed in a grid and how fields are sorted inside them. The slots share no state.
 */
#include "KeySet.h"
#include "RecordTestHelpers.h"
#include "records/custom/CustomMetaDataConfigurationData.h"
#include "records/custom/CustomMetaDataUIGroupData.h"
#include "records/ingest/StringToken.h"
#include "records/search/SearchFields.h"
#include "testing/TestRegistry.h"

#include <QtCore/QPoint>
#include <QtCore/QSet>
#include <QtTest/QTest>

namespace CustomConfigurationTestData {

// Reads the group from JSON without any span entries. A missing span reads as 0, as groupForms()
// shows for the row span, so arrangement() also covers groups that arrive without a usable span.
Quarn::CustomMetaDataUIGroupData group(int id, const QString& name, int row, int column)
{
    Quarn::CustomMetaDataUIGroupData data;
    data.fromJSON(QVariantMap{{"custom_metadata_group_id", id}, {"name", name}, {"row", row}, {"column", column}});
    return data;
}

// Row and column here are the field's place inside its group, not in the grid of groups. A groupID
// of 0 serves as a field without a group.
Quarn::CustomMetaDataFieldData field(const QString& name, int groupID, int row, int column)
{
    Quarn::CustomMetaDataFieldData data;
    data.fromJSON(QVariantMap{{"name", name},
                              {"custom_metadata_group_id", groupID},
                              {"custom_metadata_group_ui_group_row", row},
                              {"custom_metadata_group_ui_group_column", column}});
    return data;
}

} // namespace CustomConfigurationTestData

class CustomConfigurationTest : public QObject
{
    Q_OBJECT

private slots:
    void searchVocabulary()
    {
        QCOMPARE(fieldFromString("CLIPNAME"), Search::CLIPNAME);
        // Pins the number itself, so inserting or removing an enum entry ahead of it shows up
        // here.
        QCOMPARE(int(Search::CLIPNAME), 10);
        QTest::ignoreMessage(QtWarningMsg, "fieldFromString: unknown Field: \"clipname\"");
        // Names are matched with case, so the lower-case spelling is unknown and gives NO_FIELD.
        QCOMPARE(fieldFromString("clipname", true), Search::NO_FIELD);
        QTest::ignoreMessage(QtWarningMsg, "fieldsString: unknown Field: 9");
        // Value 9 has a name for users but none in the search vocabulary. MIMETYPE below is the
        // opposite case: it has a vocabulary name, but its user name is empty and logs a warning.
        QCOMPARE(fieldsString(Search::Field(9)), QStringLiteral("Unknown Field"));
        QCOMPARE(Search::fieldAsUserName(Search::Field(9)), QStringLiteral("Username"));
        QTest::ignoreMessage(QtWarningMsg, "Search::fieldAsUserName: unhandled for \"MIMETYPE\"");
        QVERIFY(Search::fieldAsUserName(Search::MIMETYPE).isEmpty());
        QCOMPARE(fieldsString(Search::AVID_TAPE_MOB_ID), QStringLiteral("AVID_TAPE_MOB_ID"));
        // Turns each value into its name and back, so a new field lacking a name in either
        // direction fails here. Value 9 is skipped because its text is the shared "Unknown Field",
        // which does not lead back to it.
        for (int value = 0; value < Search::FieldCount; ++value) {
            if (value == 9)
                continue;
            QCOMPARE(int(fieldFromString(fieldsString(Search::Field(value)), false)), value);
        }
    }

    void sortForms()
    {
        Search::Sort sort;
        QCOMPARE(variantToJson(sort.toJSON()), QByteArray(R"({"sort_order":"ascending"})"));
        // Reading changes just what the input mentions: this name survives because the map has no
        // key for it.
        sort.customFieldName = "keep";
        sort.fromJSON(QVariantMap{{"fixed_field", "CLIPNAME"}, {"sort_order", "descending"}});
        QCOMPARE(sort.fixedField, Search::CLIPNAME);
        QCOMPARE(sort.order, 1);
        QCOMPARE(sort.customFieldName, QStringLiteral("keep"));
        // The order was 1 after the previous read. The upper-case word is not recognised and sets
        // it back to 0, ascending, instead of leaving it alone.
        sort.fromJSON(QVariantMap{{"sort_order", "DESCENDING"}});
        QCOMPARE(sort.order, 0);
    }

    void tokens()
    {
        // The second argument of autoIncrement is the minimum number of digits: 7 with 3 digits
        // gives "007", so the parts join to "CAM" + "007" + "_x". With 0 digits, as set further
        // down, the number stays "7".
        QList<StringToken> tokens{StringToken::fixedText("CAM"), StringToken::autoIncrement(7, 3),
                                  StringToken::freeText(QString())};
        tokens[2].setValue("_x");
        QCOMPARE(clipNameFromTokens(tokens), QStringLiteral("CAM007_x"));
        tokens[1] = StringToken::autoIncrement(7, 0);
        QCOMPARE(clipNameFromTokens(tokens), QStringLiteral("CAM7_x"));

        StringToken list = StringToken::list({"A", "B", "C"}, "A");
        QTest::ignoreMessage(QtWarningMsg,
                             R"(StringToken::setValue "D" is not one of the allowed values ("A", "B", "C"))");
        // A value outside the list is reported but still stored, so callers cannot rely on
        // setValue to reject it.
        list.setValue("D");
        QCOMPARE(list.valueText(), QStringLiteral("D"));
        // A list token writes its "values" array even when empty, while a free text token without
        // text writes nothing but its type.
        QCOMPARE(variantToJson(StringToken::list({}, QString()).toJSON()),
                 QByteArray(R"({"type":"list","values":[]})"));
        QCOMPARE(variantToJson(StringToken::freeText(QString()).toJSON()), QByteArray(R"({"type":"free_text"})"));

        // Each of these kinds must compare equal after a round trip into a default token, and its
        // label must then match its format.
        for (const StringToken& original : {StringToken::number(1, 20, 2, 5), StringToken::time("yyyy"),
                                            StringToken::metadata("show"), StringToken::autoIncrement(3, 2)}) {
            StringToken back;
            back.fromJSON(original.toJSON());
            QVERIFY(back == original);
            QCOMPARE(back.label(), back.format());
        }
        // The name decides this: "CLIPNAME" is also a search field and is not custom, "show" is.
        QVERIFY(StringToken::metadata("show").isCustomMetadata());
        QVERIFY(!StringToken::metadata("CLIPNAME").isCustomMetadata());

        StringToken capital;
        // The capitalised type is not recognised and gives Invalid, but the value is read all the
        // same.
        capital.fromJSON(QVariantMap{{"type", "Time"}, {"value", "v"}});
        QCOMPARE(capital.type(), StringToken::Invalid);
        QCOMPARE(capital.valueText(), QStringLiteral("v"));
    }

    void groupForms()
    {
        Quarn::CustomMetaDataUIGroupData group;
        // A new group spans one row and one column, and its unset id and name are left out.
        QCOMPARE(variantToJson(group.toJSON(0)), QByteArray(R"({"column":0,"column_span":1,"row":0,"row_span":1})"));
        group.setID(5);
        QCOMPARE(variantToJson(group.toJSON(1)), QByteArray(R"({"custom_metadata_group_id":5})"));
        Quarn::CustomMetaDataUIGroupData read;
        // Reading an empty map is not the same as leaving the group untouched: the row span
        // becomes 0 instead of the default 1, and nothing is marked as set.
        read.fromJSON(QVariantMap());
        QCOMPARE(read.id(), 0);
        QCOMPARE(read.rowSpan(), 0);
        QVERIFY(!read.hasSetFields());
    }

    void arrangement()
    {
        using namespace CustomConfigurationTestData;
        // A and B claim the same cell and C has a negative position, so the three cannot stay
        // where they ask to be. D, at row 1 and column 4, has its cell to itself.
        const QList<Quarn::CustomMetaDataUIGroupData> groups{group(1, "A", 0, 0), group(2, "B", 0, 0),
                                                             group(3, "C", -2, -1), group(4, "D", 1, 4)};
        const QList<Quarn::CustomMetaDataFieldData> fields{field("z", 1, 1, 0), field("b", 1, 0, 1),
                                                           field("a", 1, 0, 1), field("free", 0, 0, 0),
                                                           field("lost", 9, 0, 0)};
        QTest::ignoreMessage(QtDebugMsg, "group: \"A\" 0 0");
        QTest::ignoreMessage(QtDebugMsg, "group: \"B\" 0 0");
        // The logged position is the one from the input, before any correction.
        QTest::ignoreMessage(QtDebugMsg, "group: \"C\" -2 -1");
        QTest::ignoreMessage(QtDebugMsg, "group: \"D\" 1 4");
        const QList<Quarn::CustomMetaDataGroupItem> items = Quarn::arrangeCustomFieldGroups(fields, groups);
        QCOMPARE(items.size(), 5);
        // QPoint takes the column as x and the row as y, the reverse of the helpers' argument
        // order. Row 0 is filled at columns 0, 1 and 2, D keeps column 4 in row 1, and the extra
        // item without a real group follows at column 5.
        const QList<QPoint> cells{{0, 0}, {1, 0}, {2, 0}, {4, 1}, {5, 1}};
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(QPoint(items.at(i).column, items.at(i).row), cells.at(i));
            QCOMPARE(items.at(i).rowSpan, 1);
        }
        QStringList names;
        for (const auto& f : items.first().fields)
            names << f.name();
        // Sorted by row, then column, then name: "a" and "b" share row 0, column 1, and "z" is in
        // row 1. The input order was z, b, a.
        QCOMPARE(names, (QStringList{"a", "b", "z"}));
        // The extra item has group id -1. It holds one field, although both "free" (group 0) and
        // "lost" (group 9, absent from the list) belong to no listed group.
        QCOMPARE(items.last().group.id(), -1);
        QCOMPARE(items.last().fields.size(), 1);
        QVERIFY(items.at(1).fields.isEmpty());
    }

    void configurationBlock()
    {
        // Good and bad entries are mixed. One space has a key that is not a uuid and another has
        // an empty name, and the channel text contains a word and a zero.
        const QByteArray json = R"({"configuration_id":3,"name":"T","is_default":true,"members":["m"],
            "codecs":[{"codec_id":4,"name":"ProRes","wrapper":"MXF"}],
            "spaces":{"6f1e1b8a-1c9e-4d4e-9f00-0123456789ab":"Media","not-a-uuid":"X","11111111-2222-3333-4444-555555555555":""},
            "audio_channels":"1 3 x 0 8","sort_order":{"fixed_field":"SCENE","sort_order":"descending"},
            "display_aspect_ratio":"16:9","clip_name_format":[{"type":"fixed_text","format":"CAM"}],
            "required_fields":["SCENE","TAKE"],
            "groups":[{"custom_metadata_group_id":2,"name":"G","row":0,"column":0,"row_span":1,"column_span":1}]})";
        Quarn::CustomMetaDataConfigurationData config;
        config.fromJSON(jsonToVariant(json));
        const Quarn::CustomMetaDataFilters& filters = config.filters();
        QCOMPARE(filters.codecs.first().wrapper, Wrapper::MXF);
        QCOMPARE(filters.spaces.size(), 1);
        // Channels count from 1 and bits from 0, so channels 1, 3 and 8 set bits 0, 2 and 7. The
        // array is as long as the highest channel, and "x" and 0 are skipped.
        QCOMPARE(filters.audioChannels.size(), 8);
        QVERIFY(filters.audioChannels.testBit(0) && filters.audioChannels.testBit(2)
                && filters.audioChannels.testBit(7));
        QCOMPARE(filters.requiredFields, (QList<Search::Field>{Search::SCENE, Search::TAKE}));
        // Reading marks what it found, so the changes form returns the whole block, with the
        // dropped spaces and channels gone from it.
        const QVariantMap changes = config.toJSON(1).toMap();
        QCOMPARE(changes.value("audio_channels").toString(), QStringLiteral("1 3 8"));
        QCOMPARE(changes.value("spaces").toMap().size(), 1);
        QCOMPARE(changes.value("display_aspect_ratio").toString(), QStringLiteral("16:9"));
        QCOMPARE(changes.value("codecs").toList().first().toMap().value("wrapper").toString(), QStringLiteral("MXF"));
        // Comparing the complete key set catches unexpected keys as well as missing ones.
        QCOMPARE(RecordTest::keySet(changes),
                 (QSet<QString>{"codecs", "spaces", "audio_channels", "sort_order", "display_aspect_ratio",
                                "clip_name_format", "required_fields", "configuration_id", "name", "is_default",
                                "members", "groups"}));
    }

    void emptyBlockMembersKeepTheirMarks()
    {
        Quarn::CustomMetaDataConfigurationData config;
        // Three kinds of empty input: an empty list, a map whose single entry is invalid, and a
        // JSON null. The list leaves hasCodecs false, while the map sets hasSpaces without
        // yielding a space.
        config.fromJSON(QVariantMap{{"codecs", QVariantList()},
                                    {"spaces", QVariantMap{{"bad", "x"}}},
                                    {"audio_channels", QVariant::fromValue(nullptr)}});
        QVERIFY(!config.filters().hasCodecs);
        QVERIFY(config.filters().hasSpaces && config.filters().spaces.isEmpty());
        const QVariantMap full = config.toJSON(0).toMap();
        QCOMPARE(full.value("codecs").toList().size(), 0);
        // Needed next to the size check, because toList() on a missing key also gives an empty
        // list. The null channels below need the same pairing.
        QVERIFY(full.contains("codecs"));
        QCOMPARE(full.value("audio_channels"), QVariant());
        QVERIFY(full.contains("audio_channels"));

        Quarn::CustomMetaDataConfigurationData plain;
        // None of these keys were read, so both forms must leave them out; an absent setting stays
        // distinct from an empty one.
        plain.fromJSON(QVariantMap{{"name", "x"}});
        for (const char* key : {"codecs", "spaces", "audio_channels", "sort_order", "display_aspect_ratio",
                                "clip_name_format", "required_fields"}) {
            QVERIFY2(!plain.toJSON(0).toMap().contains(key), key);
            QVERIFY2(!plain.toJSON(1).toMap().contains(key), key);
        }
        QCOMPARE(plain.toJSON(1).toMap().value("groups").toList().size(), 0);
    }
};

RIZIVE_TEST(CustomConfigurationTest)
#include "CustomConfigurationTest.moc"
