/*
 * Checks custom metadata values and the field definitions that describe them. An asset writes its
 * custom values as two parallel maps: "custom" holds JSON-friendly values and "customtypes" the
 * type names needed to rebuild them, and several slots follow a value out through one and back
 * through the other. The remaining slots cover the conversion helpers, the test for filled values,
 * field definitions, their sort order and display text. Where a slot has a partner ending in
 * _data, Qt Test fills the table from the partner first and then runs the slot once per row.
 */
#include "RecordTestHelpers.h"
#include "records/asset/AssetData.h"
#include "records/base/JsonValues.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtTest/QTest>

class CustomValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void customToJSON()
    {
        Quarn::AssetData asset;
        // setCustom fills the map without marking its keys as changed, while setCustomValue below
        // marks the one it touches. That is why the changes form further down holds "count" alone.
        asset.setCustom({{"when", QDateTime(QDate(2022, 1, 2), QTime(3, 4, 5), Qt::UTC)},
                         {"tags", QStringList{"a", "b"}},
                         {"count", 3},
                         {"colour", QColor(Qt::red)},
                         {"link", QUrl(QStringLiteral("http://host/x"))},
                         {"area", QRect(1, 2, 30, 40)},
                         {"day", QDate()}});
        asset.setCustomValue(QStringLiteral("count"), 4);

        const QVariantMap full = asset.toJSON(0).toMap();
        // Both sides are normalised first, so the comparison does not hang on the spacing of the
        // expected text. The invalid date is written as null, yet its type is still recorded in
        // "customtypes".
        QCOMPARE(RecordTest::normalised(full.value("custom")),
                 RecordTest::normalisedText(
                     "{\"area\":\"1, 2, 30, 40\",\"colour\":\"#ff0000\",\"count\":4,\"day\":null, "
                     "\"link\":\"http://host/x\",\"tags\":[\"a\",\"b\"],\"when\":\"2022-01-02T03:04:05Z\"}"));
        QCOMPARE(
            RecordTest::normalised(full.value("customtypes")),
            RecordTest::normalisedText("{\"area\":\"QRect\",\"colour\":\"QColor\",\"count\":\"int\",\"day\":\"QDate\", "
                                       "\"link\":\"QUrl\",\"tags\":\"QString\",\"when\":\"QDateTime\"}"));

        const QVariantMap changes = asset.toJSON(Quarn::SystemData::ChangesOnly).toMap();
        QCOMPARE(changes.value("custom").toMap().keys(), QStringList{"count"});
        QVERIFY(!asset.toJSON(Quarn::SystemData::WithoutCustomTypes).toMap().contains("customtypes"));
        // An asset without custom values leaves the key out and does not write an empty map.
        QVERIFY(!Quarn::AssetData().toJSON(0).toMap().contains("custom"));
    }

    void customFromJSON_data()
    {
        // Rows must stream their values in this column order and with these types, since Qt Test
        // checks the type of each value against its column.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("warning");
        const QDateTime time(QDate(2022, 1, 2), QTime(3, 4, 5), Qt::UTC);
        QTest::newRow("date-time") << QVariant("2022-01-02T03:04:05Z") << "QDateTime" << QVariant(time) << true
                                   << QString();
        // The text "null" becomes a null value that still has the date-time type, which differs
        // from an invalid QVariant; the userType check in the test tells them apart.
        QTest::newRow("null date-time") << QVariant("null") << "QDateTime" << QVariant(QVariant::DateTime) << true
                                        << QString();
        // A failed conversion keeps the original text, so no data is lost, and makes fromJSON
        // return false.
        QTest::newRow("bad date") << QVariant("someday") << "QDate" << QVariant("someday") << false
                                  << "customFromJSON can't convert: \"someday\" to a date (custom key \"v\")";
        QTest::newRow("bad time") << QVariant("25:99") << "QTime" << QVariant("25:99") << false
                                  << "customFromJSON can't convert: \"25:99\" to a time (custom key \"v\")";
        // The type name describes single elements, so a list under "QString" becomes a QStringList
        // and is not joined into one text.
        QTest::newRow("list as text type")
            << QVariant(QVariantList{"a", "b"}) << "QString" << QVariant(QStringList{"a", "b"}) << true << QString();
        QTest::newRow("number as text") << QVariant(5) << "QString" << QVariant("5") << true << QString();
        // A map under "QVariantMap" is kept as compact JSON text, not as a map.
        QTest::newRow("map as text") << QVariant(QVariantMap{{"k", 1}}) << "QVariantMap" << QVariant("{\"k\":1}")
                                     << true << QString();
        QTest::newRow("undefined url") << QVariant("undefined") << "QUrl" << QVariant(QUrl()) << true << QString();
        QTest::newRow("url") << QVariant("http://a/b") << "QUrl" << QVariant(QUrl("http://a/b")) << true << QString();
        // JSON numbers arrive as doubles, so 7.0 has to be turned back into the int 7.
        QTest::newRow("int") << QVariant(7.0) << "int" << QVariant(7) << true << QString();
        QTest::newRow("bad int") << QVariant("seven") << "int" << QVariant("seven") << false
                                 << "customFromJSON failed to convert: \"seven\" to type: \"int\" (custom key \"v\")";
        QTest::newRow("unknown type")
            << QVariant("x") << "NoSuchType" << QVariant("x") << false
            << "customFromJSON failed to convert: \"x\" to type: \"NoSuchType\" (custom key \"v\")";
        // A missing type is milder than a wrong one: the value is kept and a warning logged, but
        // fromJSON still returns true.
        QTest::newRow("no type")
            << QVariant("x") << QString() << QVariant("x") << true
            << "customFromJSON can't convert: \"x\" - no type information supplied (custom key \"v\")";
    }
    void customFromJSON()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        QFETCH(QVariant, expected);
        QFETCH(bool, ok);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QVariantMap types;
        // For the row without a type the key is left out altogether, so the reader finds no entry
        // for "v" instead of an empty name.
        if (!type.isEmpty())
            types.insert("v", type);
        Quarn::AssetData asset;
        QCOMPARE(asset.fromJSON(QVariantMap{{"custom", QVariantMap{{"v", value}}}, {"customtypes", types}}), ok);
        QCOMPARE(asset.customValue("v"), expected);
        // Checked separately because comparing QVariants can convert between types; 7.0 and 7
        // could pass as equal above.
        QCOMPARE(asset.customValue("v").userType(), expected.userType());
        // The key counts as set even in the rows where the conversion failed.
        QCOMPARE(asset.setCustomKeys(), QSet<QString>{"v"});
    }

    void customRoundTrip()
    {
        Quarn::AssetData asset;
        asset.setCustomValue("when", QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::UTC));
        asset.setCustomValue("flag", true);
        asset.setCustomValue("names", QStringList{"x", "y"});
        asset.setCustomValue("size", 2.5);
        Quarn::AssetData copy;
        // Goes through real JSON bytes, not just the variant map, so the date-time becomes plain
        // text on the way and can be restored only with the help of "customtypes".
        QVERIFY(copy.fromJSON(jsonToVariant(variantToJson(asset.toJSON(0)))));
        QCOMPARE(copy.custom(), asset.custom());
        QVERIFY(!Quarn::AssetData().customValue("missing").isValid());
    }

    // A list goes back under "QString" only when reading it as texts keeps it.
    void customListReadsBack_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("typed");
        // The rows marked false would change if read as texts: the number 1 would come back as
        // "1", for example. They are written without a type, and the reader warns about that.
        QTest::newRow("maps") << QVariant(QVariantList{QVariantMap{{"a", 1}}}) << false;
        QTest::newRow("numbers") << QVariant(QVariantList{1, 2.5}) << false;
        QTest::newRow("text and null") << QVariant(QVariantList{"a", QVariant::fromValue(nullptr)}) << false;
        QTest::newRow("nested list") << QVariant(QVariantList{QVariantList{"a"}}) << false;
        QTest::newRow("texts") << QVariant(QVariantList{"a", "b"}) << true;
        // An empty list has no element that reading as texts could alter, so it keeps its type.
        QTest::newRow("empty") << QVariant(QVariantList{}) << true;
    }
    void customListReadsBack()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, typed);
        Quarn::AssetData asset;
        asset.setCustomValue("list", value);
        const QByteArray json = variantToJson(asset.toJSON(0));
        // The warning is expected for untyped rows alone. The pattern leaves out the printed
        // value, which differs per row, and ends with $ to fix the end of the message.
        if (!typed)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("no type information supplied \\(custom key \"list\"\\)$"));
        Quarn::AssetData copy;
        QVERIFY(copy.fromJSON(jsonToVariant(json)));
        // Compared as JSON because the container may differ after reading: a QVariantList of texts
        // can come back as a QStringList.
        QCOMPARE(variantToJson(copy.customValue("list")), variantToJson(value));
        // Writing the copy must give the same bytes, so repeated reading and writing does not
        // drift.
        QCOMPARE(variantToJson(copy.toJSON(0)), json);
    }

    void convertCustomValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("result");
        QTest::newRow("same type unchanged") << QVariant(3) << int(QMetaType::Int) << true << QVariant(3);
        // Lists turn into text according to their length: one element gives that element, none
        // gives an empty text, and two or more give a JSON array as text.
        QTest::newRow("one-element list to text")
            << QVariant(QStringList{"only"}) << int(QMetaType::QString) << true << QVariant("only");
        QTest::newRow("empty list to text")
            << QVariant(QVariantList()) << int(QMetaType::QString) << true << QVariant(QString());
        QTest::newRow("longer list to JSON text")
            << QVariant(QStringList{"a", "b"}) << int(QMetaType::QString) << true << QVariant("[\"a\",\"b\"]");
        // A map field holds its content as text, so a list of two is accepted and stored as its
        // JSON text.
        QTest::newRow("map field takes text")
            << QVariant(QStringList{"a", "b"}) << int(QMetaType::QVariantMap) << true << QVariant("[\"a\",\"b\"]");
        // For a url the text is accepted as it stands and does not become a QUrl.
        QTest::newRow("text stays text for url")
            << QVariant("http://x") << int(QMetaType::QUrl) << true << QVariant("http://x");
        QTest::newRow("numeric text to int") << QVariant("12") << int(QMetaType::Int) << true << QVariant(12);
        // On failure the value has to come back unchanged, so the expected result repeats the
        // input.
        QTest::newRow("word to int fails") << QVariant("twelve") << int(QMetaType::Int) << false << QVariant("twelve");
        QTest::newRow("list to int fails")
            << QVariant(QVariantList{1, 2}) << int(QMetaType::Int) << false << QVariant(QVariantList{1, 2});
        QTest::newRow("text to date-time") << QVariant("2020-01-01T00:00:00Z") << int(QMetaType::QDateTime) << true
                                           << QVariant(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
    }
    void convertCustomValue()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(bool, ok);
        QFETCH(QVariant, result);
        // The function converts in place and returns whether it succeeded, so it has to run before
        // the value is compared. QFETCH made a local copy, and the table row is not touched.
        QCOMPARE(Quarn::convertCustomValue(value, type), ok);
        QCOMPARE(value, result);
    }

    void jsonValueConversions()
    {
        QVariant rect = QRect(1, 2, 3, 4);
        // Both helpers overwrite the variant they are given. The rectangle becomes "x, y, width,
        // height", and the same variable is then fed back to restore it.
        QVERIFY(convertToJSONValue(QMetaType::QRect, rect));
        QCOMPARE(rect, QVariant("1, 2, 3, 4"));
        QVERIFY(convertFromJSONValue(QMetaType::QRect, rect));
        QCOMPARE(rect, QVariant(QRect(1, 2, 3, 4)));
        // Three numbers are not enough for a rectangle, so the result is an empty QRect and the
        // text is not kept.
        QVariant badRect = QString("1,2,3");
        convertFromJSONValue(QMetaType::QRect, badRect);
        QCOMPARE(badRect, QVariant(QRect()));
        QVariant colour = QString("#00ff00");
        convertFromJSONValue(QMetaType::QColor, colour);
        QCOMPARE(colour.value<QColor>(), QColor(Qt::green));
        QVariant invalidTime = QTime();
        convertToJSONValue(QMetaType::QTime, invalidTime);
        // A QVariant holding an invalid QTime is itself valid, so this shows that the content was
        // replaced by an invalid QVariant, which JSON writes as null.
        QVERIFY(!invalidTime.isValid());
        QVariant number = 5;
        // A number is not a readable date-time and is left as it was.
        convertFromJSONValue(QMetaType::QDateTime, number);
        QCOMPARE(number, QVariant(5));
    }

    void hasValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("filled");
        QTest::newRow("invalid") << int(QMetaType::Int) << QVariant() << false;
        QTest::newRow("text") << int(QMetaType::QString) << QVariant("a") << true;
        QTest::newRow("empty text") << int(QMetaType::QString) << QVariant("") << false;
        // A text field may hold several texts, so an empty list counts as unfilled just like an
        // empty text.
        QTest::newRow("empty list for text") << int(QMetaType::QString) << QVariant(QStringList()) << false;
        QTest::newRow("list for text") << int(QMetaType::QString) << QVariant(QStringList{"a"}) << true;
        QTest::newRow("empty url") << int(QMetaType::QUrl) << QVariant(QUrl()) << false;
        // Map fields can hold JSON text, so "{}" has to count as empty although the text itself is
        // not.
        QTest::newRow("empty map text") << int(QMetaType::QVariantMap) << QVariant("{}") << false;
        QTest::newRow("map") << int(QMetaType::QVariantMap) << QVariant(QVariantMap{{"a", 1}}) << true;
        // For a bool, false is an answer and not a missing value.
        QTest::newRow("false bool counts") << int(QMetaType::Bool) << QVariant(false) << true;
    }
    void hasValue()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(bool, filled);
        Quarn::CustomMetaDataFieldData field;
        field.setType(type);
        QCOMPARE(field.hasValue(value), filled);
    }

    void fieldDefinitionJSON()
    {
        Quarn::CustomMetaDataFieldData field;
        field.setID(9);
        field.setDbKey("cf_genre");
        field.setName("Genre");
        field.setType(QMetaType::QString);
        field.setExtends(Quarn::CustomMetaDataFieldData::ExtendsLogs);
        field.setMultiSelect(true);
        // Zero is a real position. The JSON below shows 0 for this row but null for the column,
        // which was not set.
        field.setUiGroupRow(0);
        Quarn::CustomMetaDataFieldValuesData values;
        values.setValues(
            {Quarn::CustomMetaDataFieldValuesDataValue("Drama"), Quarn::CustomMetaDataFieldValuesDataValue("News")});
        field.setAllowedValues(values);
        QCOMPARE(
            RecordTest::normalised(field.toJSON(0)),
            RecordTest::normalisedText(
                "{ \"allowed_values\":{\"allowed_values_id\":null,\"name\":\"\",\"values\":[ "
                "{\"thumbnail\":\"\",\"value\":\"Drama\",\"value_id\":null},{\"thumbnail\":\"\",\"value\":\"News\","
                "\"value_id\":null}]}, \"attributes\":0,\"custom_field_id\":9,\"custom_metadata_group_id\":null, "
                "\"custom_metadata_group_ui_group_column\":null,\"custom_metadata_group_ui_group_row\":0, "
                "\"custom_metadata_group_ui_group_show_label\":true,\"db_key\":\"cf_genre\",\"extends\":\"logs\", "
                "\"multi_select\":true,\"name\":\"Genre\",\"required_field\":false,\"type\":\"QString\",\"uuid\":"
                "null}"));
        // Eight setters were called but six field numbers are marked, so not every setter leaves a
        // mark here. Code that adds or renumbers fields has to keep this set in step.
        QCOMPARE(field.setFields(), (QSet<int>{2, 3, 4, 7, 10, 12}));

        Quarn::CustomMetaDataFieldData read;
        // Reading the full form must rebuild an equal definition, including the nested allowed
        // values with their order.
        QVERIFY(read.fromJSON(field.toJSON(0)));
        QCOMPARE(read, field);
        QCOMPARE(read.allowedValues().texts(), (QStringList{"Drama", "News"}));

        QVariantMap changes = field.toJSON(Quarn::SystemData::ChangesOnly).toMap();
        QVERIFY(changes.contains("extends"));
        // The full form writes required_field as false, but it was not set and so stays out of the
        // changes.
        QVERIFY(!changes.contains("required_field"));
        field.clearSetFields();
        // Clearing the marks must reach the nested values record too, or it would still report
        // changes after its owner was cleared.
        QVERIFY(!field.allowedValues().hasSetFields());
    }

    void orderInsideAGroup()
    {
        const auto make = [](int row, int column, const QString& name) {
            Quarn::CustomMetaDataFieldData field;
            field.setUiGroupRow(row);
            field.setUiGroupColumn(column);
            field.setName(name);
            return field;
        };
        // The first pair shows that the row outweighs column and name: row 0 comes first despite
        // column 5 and "z". The next pairs let the column decide within a row, and then the name
        // within a cell.
        QVERIFY(Quarn::CustomMetaDataFieldData::lessByUiPosition(make(0, 5, "z"), make(1, 0, "a")));
        QVERIFY(Quarn::CustomMetaDataFieldData::lessByUiPosition(make(1, 0, "z"), make(1, 1, "a")));
        QVERIFY(Quarn::CustomMetaDataFieldData::lessByUiPosition(make(1, 1, "a"), make(1, 1, "b")));
        // The reverse must be false; sorting algorithms such as std::sort need a strict order, in
        // which two items cannot each come before the other.
        QVERIFY(!Quarn::CustomMetaDataFieldData::lessByUiPosition(make(1, 1, "b"), make(1, 1, "a")));
    }

    void simpleStrings_data()
    {
        QTest::addColumn<QVariant>("value");
        // A string literal streamed into a row is stored as a QString, so this column has to be
        // declared with that type.
        QTest::addColumn<QString>("text");
        QTest::newRow("invalid") << QVariant() << QString();
        QTest::newRow("list") << QVariant(QStringList{"a", "b"}) << "a, b";
        QTest::newRow("bool") << QVariant(true) << "true";
        QTest::newRow("date") << QVariant(QDate(2021, 2, 3)) << "2021-02-03";
        QTest::newRow("number") << QVariant(2.5) << "2.5";
    }
    void simpleStrings()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        // The field is a default one with no type set up, so the differences between the rows come
        // from the values themselves.
        QCOMPARE(CustomField::toSimpleString(Quarn::CustomMetaDataFieldData(), value), text);
    }
};

RIZIVE_TEST(CustomValuesTest)
#include "CustomValuesTest.moc"
