#include "records/mediaspace/MediaSpaceData.h"
#include "search/description/Description.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtGui/QColor>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace SearchDescriptionTestData {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray streamed(const Search::Description& description)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << description;
    return bytes;
}

Search::Description readDescription(const QByteArray& bytes, QDataStream::Status* status = nullptr)
{
    QDataStream stream(bytes);
    Search::Description description;
    description.searchTypes = 7;
    stream >> description;
    if (status)
        *status = stream.status();
    return description;
}

const QUuid someUuid(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));

// Version 3 of a description named "ab" whose MATCH_ANY root holds CLIPNAME EQUAL_TO "x".
const char* const version3 = "00000003"
                             "00000004 0061 0062"
                             "00112233 4455 6677 8899aabbccddeeff"
                             "00000001 00000001 00000001"
                             "00000001 0000000a ffffffff 00000002 0000000a 00 00000002 0078"
                             "00000000";

} // namespace SearchDescriptionTestData

using namespace SearchDescriptionTestData;

class SearchDescriptionTest : public QObject
{
    Q_OBJECT

private slots:
    void writesVersion3()
    {
        Search::Description description(QStringLiteral("ab"));
        description.uuid = someUuid;
        description.root.rule = Search::MATCH_ANY;
        description.root.filters.append(Search::Filter(Search::CLIPNAME, Search::EQUAL_TO, QStringLiteral("x")));
        QCOMPARE(streamed(description).toHex(), hex(version3).toHex());
    }

    // The stored forms of older settings are read as well; the mask is never stored.
    void readsStoredForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QUuid>("uuid");

        QTest::newRow("version 3") << hex(version3) << someUuid;
        QTest::newRow("version 1") << hex("00000001 00000004 0061 0062 00000001 00000001"
                                          "00000001 0000000a ffffffff 00000002 0000000a 00 00000002 0078")
                                   << QUuid();
        QTest::newRow("version 2") << hex("00000002 00000004 0061 0062 00000001 00000001"
                                          "00000001 0000000a ffffffff 00000002 0000000a 00 00000002 0078"
                                          "00112233 4455 6677 8899aabbccddeeff")
                                   << someUuid;
    }
    void readsStoredForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QUuid, uuid);
        QDataStream::Status status;
        const Search::Description description = readDescription(bytes, &status);
        QCOMPARE(status, QDataStream::Ok);
        QCOMPARE(description.name, QStringLiteral("ab"));
        QCOMPARE(description.uuid, uuid);
        QCOMPARE(description.root.rule, Search::MATCH_ANY);
        QCOMPARE(description.root.children.size(), 0);
        QCOMPARE(description.root.filters.size(), 1);
        const Search::Filter filter = description.root.filters.first();
        QCOMPARE(filter.field.group, Search::SEARCH_FILES);
        QCOMPARE(filter.field.field, Search::CLIPNAME);
        QCOMPARE(filter.match, Search::EQUAL_TO);
        QCOMPARE(filter.value, QVariant(QStringLiteral("x")));
        // What the stream does not carry is back at its defaults.
        QCOMPARE(filter.field.valueType, 0);
        QCOMPARE(filter.field.id, -1);
        QCOMPARE(description.searchTypes, 7);
    }

    void roundTrips()
    {
        Search::Description description;
        description.searchTypes = 4;
        QCOMPARE(readDescription(streamed(description)), description);
        QCOMPARE(Search::Description().searchTypes, int(Search::SEARCH_ALL_FIELDS));

        Search::SearchNode child;
        child.rule = Search::MATCH_ANY;
        child.filters.append(Search::Filter(Search::SearchField(Search::SEARCH_ASSETS, QStringLiteral("cf_text"), 10),
                                            Search::CONTAINS, QStringLiteral("é")));
        child.filters.append(Search::Filter(Search::CREATED, Search::IS_NEWER_THAN, QDate(2024, 5, 1)));
        description.root.children = {child, child};
        const Search::Description back = readDescription(streamed(description));
        QCOMPARE(back, description);
        QCOMPARE(back.root.children.at(1).filters.at(0).field.customKey, QStringLiteral("cf_text"));
    }

    // Unknown versions, damage and truncation leave what was read and report the failure.
    void damagedStreams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("filters");

        QTest::newRow("description version 4") << hex("00000004 00000004 0061 0062") << true << 0;
        QTest::newRow("node version 2") << hex("00000003 ffffffff 00000000 0000 0000 0000000000000000"
                                               "00000002 00000001 00000001")
                                        << false << 0;
        QTest::newRow("truncated filter") << hex(version3).left(60) << true << 0;
        QTest::newRow("huge filter count") << hex("00000003 ffffffff 00000000 0000 0000 0000000000000000"
                                                  "00000001 00000000 7fffffff")
                                           << true << 0;
        QTest::newRow("huge list inside a value")
            << hex("00000003 ffffffff 00000000 0000 0000 0000000000000000 00000001 00000000 00000001"
                   "00000001 0000000a ffffffff 00000002 00000009 00 7fffffff")
            << true << 0;
    }
    void damagedStreams()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, failed);
        QFETCH(int, filters);
        QDataStream::Status status;
        const Search::Description description = readDescription(bytes, &status);
        QCOMPARE(status != QDataStream::Ok, failed);
        QCOMPARE(description.root.filters.size(), filters);
        QCOMPARE(description.root.children.size(), 0);
    }

    void deepNestingIsRefused()
    {
        QByteArray bytes = hex("00000003 ffffffff 00000000 0000 0000 0000000000000000");
        for (int i = 0; i < 100000; ++i)
            bytes += hex("00000001 00000000 00000000 00000001");
        QDataStream::Status status;
        readDescription(bytes, &status);
        QCOMPARE(status, QDataStream::ReadCorruptData);
    }

    void variantsAndSettings()
    {
        Search::Description description(QStringLiteral("saved"));
        description.root.filters.append(Search::Filter(Search::TAPE, Search::EQUAL_TO, QStringLiteral("t1")));
        QByteArray bytes;
        {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream << QVariant::fromValue(description);
        }
        QDataStream stream(bytes);
        QVariant value;
        stream >> value;
        QCOMPARE(QString::fromLatin1(value.typeName()), QStringLiteral("Search::Description"));
        QCOMPARE(value.value<Search::Description>().name, QStringLiteral("saved"));
        QCOMPARE(value.value<Search::Description>(), description);
    }

    void equality()
    {
        Search::Description a(QStringLiteral("one"));
        Search::Description b(QStringLiteral("two"));
        b.uuid = someUuid;
        b.searchTypes = 2;
        QVERIFY(a == b);
        b.root.rule = Search::MATCH_ANY;
        QVERIFY(a != b);
        a.root.filters.append(Search::Filter(Search::TAPE, Search::EQUAL_TO, QStringLiteral("1")));
        b = a;
        QVERIFY(a == b);
        b.root.filters[0].match = Search::CONTAINS;
        QVERIFY(a != b);
        b = a;
        b.root.filters[0].value = QStringLiteral("2");
        QVERIFY(a != b);
        b = a;
        b.root.children.append(Search::SearchNode());
        QVERIFY(a != b);
    }

    void nodeLookups()
    {
        Search::SearchNode node;
        node.filters = {Search::Filter(Search::TAPE, Search::EQUAL_TO, QStringLiteral("a")),
                        Search::Filter(Search::CLIPNAME, Search::EQUAL_TO, QStringLiteral("b")),
                        Search::Filter(Search::TAPE, Search::CONTAINS, QStringLiteral("c"))};
        Search::SearchNode child;
        child.filters = {Search::Filter(Search::SCENE, Search::EQUAL_TO, QStringLiteral("d"))};
        node.children = {child};
        QCOMPARE(node.filtersOf(Search::TAPE).size(), 2);
        QCOMPARE(node.filtersOf(Search::TAPE).at(1).value.toString(), QStringLiteral("c"));
        QVERIFY(!node.hasFilterOn(Search::SCENE));
        QVERIFY(node.isValid());
        QVERIFY(!Search::SearchNode().isValid());
        QVERIFY(!Search::Filter().isValid());
    }

    void mediaSpaceDescription()
    {
        const QUuid uuid(QStringLiteral("{aaaaaaaa-0000-0000-0000-000000000001}"));
        Quarn::MediaSpaceData space;
        space.fromJSON(QVariantMap{{"uuid", uuid.toString(QUuid::WithoutBraces)}});
        QCOMPARE(space.uuid(), uuid);
        const Search::Description described(space);
        QCOMPARE(described.root.filters.size(), 1);
        const Search::Filter filter = described.root.filters.first();
        QCOMPARE(filter.field.field, Search::MEDIA_SPACES_UUIDS);
        QCOMPARE(filter.match, Search::EQUAL_TO);
        QCOMPARE(filter.value.toStringList(), QStringList{uuid.toString()});
        QCOMPARE(Search::Description(Quarn::MediaSpaceData()).root.filters.first().value.toStringList(),
                 QStringList{QUuid().toString()});
    }

    // "search" is converted by the search field's value type, not by the value's own.
    void filterJson_data()
    {
        QTest::addColumn<Search::Filter>("filter");
        QTest::addColumn<QVariant>("search");

        const QDateTime local(QDate(2024, 5, 1), QTime(12, 0), Qt::LocalTime);
        QTest::newRow("date-time in UTC") << Search::Filter(
            Search::CREATED_TIME, Search::EQUAL_TO, QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::OffsetFromUTC, 7200))
                                          << QVariant("2024-05-01T10:00:00Z");
        QTest::newRow("local date-time in UTC") << Search::Filter(Search::CREATED_TIME, Search::EQUAL_TO, local)
                                                << QVariant(local.toUTC().toString(Qt::ISODate));
        Search::Filter streamed(Search::CREATED_TIME, Search::EQUAL_TO, local);
        streamed.field.valueType = 0;
        QTest::newRow("date-time without a type") << streamed << QVariant(local);
        QTest::newRow("date-time field with a time")
            << Search::Filter(Search::CREATED_TIME, Search::LATER_THAN, QTime(9, 8, 7)) << QVariant("09:08:07");
        QTest::newRow("date") << Search::Filter(Search::CREATED, Search::EQUAL_TO, QDate(2024, 2, 29))
                              << QVariant("2024-02-29");
        QTest::newRow("date from text") << Search::Filter(Search::CREATED, Search::EQUAL_TO, "2024-02-29")
                                        << QVariant("2024-02-29");
        QTest::newRow("bad date unchanged")
            << Search::Filter(Search::CREATED, Search::EQUAL_TO, "yesterday") << QVariant("yesterday");
        QTest::newRow("time") << Search::Filter(Search::CLIP_START_TIME, Search::EQUAL_TO, QTime(10, 0, 1))
                              << QVariant("10:00:01");
        QTest::newRow("colour by name") << Search::Filter(Search::LOG_COLOR, Search::EQUAL_TO, "red")
                                        << QVariant("#ff0000");
        QTest::newRow("colour") << Search::Filter(Search::LOG_COLOR, Search::EQUAL_TO, QColor(1, 2, 255))
                                << QVariant("#0102ff");
        QTest::newRow("bad colour unchanged")
            << Search::Filter(Search::LOG_COLOR, Search::EQUAL_TO, "not a colour") << QVariant("not a colour");
        QTest::newRow("list") << Search::Filter(Search::MEDIA_SPACES_UUIDS, Search::EQUAL_TO, QStringList{"a", "b"})
                              << QVariant(QStringList{"a", "b"});
        QTest::newRow("null") << Search::Filter(Search::CREATED, Search::EQUAL_TO, QVariant()) << QVariant();
        QTest::newRow("number") << Search::Filter(Search::FRAME_WIDTH, Search::GREATER_THAN, 1920) << QVariant(1920);
    }
    void filterJson()
    {
        QFETCH(Search::Filter, filter);
        QFETCH(QVariant, search);
        const QVariantMap json = filter.toJSON(0);
        QCOMPARE(json.value(QStringLiteral("search")), search);
        QCOMPARE(json.value(QStringLiteral("match")).toString(), matchAsString(filter.match));
        QCOMPARE(json.value(QStringLiteral("field")).toMap(), filter.field.toJSON(0));
    }

    void nodeJson()
    {
        QCOMPARE(Search::SearchNode().toJSON(0), QVariantMap({{"combine", "MATCH_ALL"}}));

        Search::SearchNode child;
        child.rule = Search::MATCH_ANY;
        child.filters.append(Search::Filter(Search::LOG_COMMENT, Search::CONTAINS, QStringLiteral("foo")));
        Search::SearchNode root;
        root.children.append(child);
        const QVariantMap field{
            {"group", "SEARCH_LOGS"}, {"fixed_field", "LOG_COMMENT"}, {"type", "QString"}, {"read_only", true}};
        const QVariantMap filter{{"field", field}, {"match", "CONTAINS"}, {"search", "foo"}};
        const QVariantMap expected{
            {"combine", "MATCH_ALL"},
            {"children", QVariantList{QVariantMap{{"combine", "MATCH_ANY"}, {"filters", QVariantList{filter}}}}}};
        QCOMPARE(root.toJSON(0), expected);
    }

    void unknownNamesGoAsFallbacks()
    {
        Search::SearchNode node;
        node.rule = Search::Rule(5);
        node.filters.append(Search::Filter(Search::SearchField(Search::Group(3), Search::CLIPNAME, 10),
                                           Search::Match(3), QStringLiteral("x")));
        QTest::ignoreMessage(QtWarningMsg, "ruleAsString: unknown Rule: 5");
        QTest::ignoreMessage(QtWarningMsg, "matchAsString: unknown Match: 3");
        QTest::ignoreMessage(QtWarningMsg, "groupsAsString: unknown Group: 3");
        const QVariantMap json = node.toJSON(0);
        QCOMPARE(json.value("combine").toString(), QStringLiteral("Unknown Rule"));
        const QVariantMap filter = json.value("filters").toList().first().toMap();
        QCOMPARE(filter.value("match").toString(), QStringLiteral("Unknown Match"));
        QCOMPARE(filter.value("field").toMap().value("group").toString(), QStringLiteral("Unknown Group"));
    }
};

Q_DECLARE_METATYPE(QDataStream::Status)

RIZIVE_TEST(SearchDescriptionTest)
#include "SearchDescriptionTest.moc"
