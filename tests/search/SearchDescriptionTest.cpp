/*
 * Checks how Search::Description, with its tree of nodes and filters, is streamed, compared and
 * turned into JSON. The helpers at the top build byte streams from hex text, which pins the stored
 * forms apart from the code that writes them, and readDescription turns bytes back into a
 * description and a stream status. A slot ending in _data fills a table, and the slot of the same
 * name without the ending runs once for each row. Damaged and hostile bytes are judged by the
 * status after the read and, where filters are at stake, by the root staying without them.
 */
#include "records/mediaspace/MediaSpaceData.h"
#include "search/description/Description.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtCore/QTimeZone>
#include <QtCore/QUuid>
#include <QtGui/QColor>
#include <QtTest/QTest>

namespace SearchDescriptionTestData {

QByteArray hex(const char* text)
{
    // The spaces only group the digits for the reader and are dropped before decoding, so "0061
    // 0062" gives the four bytes 00 61 00 62.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Sets no stream version, so the default of the Qt in use applies; readDescription does the same,
// which is why the two fit together.
QByteArray streamed(const Search::Description& description)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << description;
    return bytes;
}

// Returns the description even when the read fails, so that a test can look at what was left in
// it. The status is copied out only if the caller passes a pointer.
Search::Description readDescription(const QByteArray& bytes, QDataStream::Status* status = nullptr)
{
    QDataStream stream(bytes);
    Search::Description description;
    // Set before the read as a mark: if it is still 7 afterwards, the stream operator has left the
    // mask alone, which readsStoredForms checks.
    description.searchTypes = 7;
    stream >> description;
    if (status)
        *status = stream.status();
    return description;
}

// The same digits are spelled out in version3 and in the version 2 row of readsStoredForms, so a
// change here must be made there too.
const QUuid someUuid(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));

// Version 3 of a description named "ab" whose MATCH_ANY root holds CLIPNAME EQUAL_TO "x".
const char* const version3 = "00000003"
                             "00000004 0061 0062"
                             "00112233 4455 6677 8899aabbccddeeff"
                             "00000001 00000001 00000001"
                             "00000001 0000000a ffffffff 00000002 0000000a 00 00000002 0078"
                             "00000000";

// A version 3 description of one filter (CLIPNAME EQUAL_TO) whose streamed value is `value`: its type
// id, null flag and bytes.
QByteArray withFilterValue(const QByteArray& value)
{
    // The value goes between the filter's match and the closing child count. A value that claims
    // more bytes than it brings runs on into those last four bytes.
    return hex("00000003 00000002 0073 00112233 4455 6677 8899aabbccddeeff 00000001 00000001 00000001"
               "00000001 0000000a ffffffff 00000002")
        + value + hex("00000000");
}

// A date-time value in the stream form of Qt 5.2 on: the date's day, noon, then the spec and what follows.
QByteArray dateTimeValue(const QByteArray& specAndZone)
{
    // The time counts milliseconds from midnight: 02932e00 is 43,200,000, which is 12 hours. The
    // caller's bytes start with the one-byte spec, which decides whether an offset or a zone id
    // follows.
    return hex("00000010 00 0000000000258960 02932e00") + specAndZone;
}

// A QString is streamed as its length in bytes and then its UTF-16 units. QTimeZone streams its id
// in this form, so the tests can name zones for which no valid QTimeZone could be made.
QByteArray streamedText(const QString& text)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << text;
    return bytes;
}

} // namespace SearchDescriptionTestData

using namespace SearchDescriptionTestData;

// Qt Test finds the private slots through the meta-object, so declaring a slot here is enough to
// have it run. Because the Q_OBJECT class stands in a .cpp file, the .moc include at the end is
// needed for it to link.
class SearchDescriptionTest : public QObject
{
    Q_OBJECT

private slots:
    // Pins the written form byte by byte: a writer that moves, adds or drops a field fails here.
    // Both sides are compared as hex text so that a mismatch can be read in the test output.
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
        // Version 1 carries no uuid, so the null one is expected. Its root also lacks the node
        // version in front and the child count at the end that version 3 has.
        QTest::newRow("version 1") << hex("00000001 00000004 0061 0062 00000001 00000001"
                                          "00000001 0000000a ffffffff 00000002 0000000a 00 00000002 0078")
                                   << QUuid();
        // Here the uuid follows the root, whereas version 3 has it between the name and the root.
        // A reader must therefore know the version before it can place the uuid.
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
        // readDescription starts from a mask of 7, so this 4 does not come back. The comparison
        // below still holds because equality leaves searchTypes out.
        description.searchTypes = 4;
        QCOMPARE(readDescription(streamed(description)), description);
        // The cast is needed because QCOMPARE takes two values of the same type.
        QCOMPARE(Search::Description().searchTypes, int(Search::SEARCH_ALL_FIELDS));

        Search::SearchNode child;
        child.rule = Search::MATCH_ANY;
        child.filters.append(Search::Filter(Search::SearchField(Search::SEARCH_ASSETS, QStringLiteral("cf_text"), 10),
                                            Search::CONTAINS, QStringLiteral("é")));
        child.filters.append(Search::Filter(Search::CREATED, Search::IS_NEWER_THAN, QDate(2024, 5, 1)));
        // The root holds no filters of its own, so the filters must be read from the second level.
        // Using the child twice makes the reader find where one node ends and the next begins.
        description.root.children = {child, child};
        const Search::Description back = readDescription(streamed(description));
        QCOMPARE(back, description);
        // Checked by itself so that the test does not depend on equality looking at the custom
        // key.
        QCOMPARE(back.root.children.at(1).filters.at(0).field.customKey, QStringLiteral("cf_text"));
    }

    // Unknown versions, damage and truncation leave what was read and report the failure.
    void damagedStreams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("filters");

        // An unknown description version has to fail the stream even though a well-formed name
        // follows it.
        QTest::newRow("description version 4") << hex("00000004 00000004 0061 0062") << true << 0;
        // An unknown version of the node is treated differently from that of the description: the
        // status is expected to stay Ok and the root just stays empty, although the bytes announce
        // one filter.
        QTest::newRow("node version 2") << hex("00000003 ffffffff 00000000 0000 0000 0000000000000000"
                                               "00000002 00000001 00000001")
                                        << false << 0;
        // The full form has 71 bytes. The first 60 end right after the value's type id, so the
        // only filter is begun but cannot be finished, and a half-read filter must not be added.
        QTest::newRow("truncated filter") << hex(version3).left(60) << true << 0;
        // The count is 2,147,483,647 and no filter follows. A reader that reserved room by the
        // count, and not by what the stream still holds, would ask for a huge block of memory
        // before failing.
        QTest::newRow("huge filter count") << hex("00000003 ffffffff 00000000 0000 0000 0000000000000000"
                                                  "00000001 00000000 7fffffff")
                                           << true << 0;
        // The same count one level deeper, inside the filter's value: the failure has to travel up
        // from the value so that the filter is dropped as well.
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
        // Asks only whether the read failed, not how, so running past the end and corrupt data
        // both count.
        QCOMPARE(status != QDataStream::Ok, failed);
        QCOMPARE(description.root.filters.size(), filters);
        QCOMPARE(description.root.children.size(), 0);
    }

    // The values a filter holds come back as written, from the stream versions of the old settings
    // (Qt 4.6), of Qt 5.0 and of today.
    void storedValuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("version");
        // Seconds and milliseconds are set so that a stream form losing either would show.
        const QDateTime noon(QDate(2024, 5, 1), QTime(12, 0, 30, 250));
        // Values are chosen to show a loss: 2^40 does not fit in 32 bits, and the offsets of 19800
        // and -9000 seconds are 5:30 and -2:30 hours, which rounding to whole hours would change.
        const struct
        {
            const char* name;
            QVariant value;
            // False for date-times with an offset or a zone. Qt's stream form carries these only
            // from Qt 5.2 on, so they could not come back from the two older versions.
            bool everyVersion;
        } rows[] = {
            {"text", QStringLiteral("Zoë"), true},
            {"number", 42, true},
            {"size", qulonglong(1) << 40, true},
            {"flag", true, true},
            {"texts", QStringList{QStringLiteral("a"), QString()}, true},
            {"date", QDate(2024, 2, 29), true},
            {"time", QTime(23, 59, 58, 999), true},
            {"local date-time", noon, true},
            {"UTC date-time", QDateTime(noon.date(), noon.time(), Qt::UTC), true},
            {"date-time at an offset", QDateTime(noon.date(), noon.time(), Qt::OffsetFromUTC, 19800), false},
            {"date-time in a zone", QDateTime(noon.date(), noon.time(), QTimeZone("Europe/Berlin")), false},
            {"date-time in a custom zone",
             QDateTime(noon.date(), noon.time(),
                       QTimeZone("Custom/Zone", -9000, QStringLiteral("Custom"), QStringLiteral("CZ"),
                                 QLocale::AnyCountry, QString())),
             false},
            {"colour", QColor(0x12, 0x34, 0x56, 0x78), true},
            {"hsv colour", QColor::fromHsv(359, 10, 20), true},
            {"invalid colour", QColor(), true},
            {"list", QVariantList{QDate(2020, 1, 1), QVariantMap{{QStringLiteral("k"), QColor(Qt::red)}}}, true},
        };
        // Each of the 16 values gets a row for the current version, and the 13 that fit every
        // version get two more, which makes 42 rows.
        for (const auto& row : rows) {
            // The version is cast to int because the type of the data must match the type the
            // column was added with.
            QTest::addRow("%s", row.name) << row.value << int(QDataStream::Qt_DefaultCompiledVersion);
            if (row.everyVersion) {
                QTest::addRow("%s, Qt 4.6", row.name) << row.value << int(QDataStream::Qt_4_6);
                QTest::addRow("%s, Qt 5.0", row.name) << row.value << int(QDataStream::Qt_5_0);
            }
        }
    }
    void storedValuesRoundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(int, version);
        Search::Description description(QStringLiteral("stored"));
        // Each value goes under the same date-time field, whatever its own type, so the test also
        // shows that reading does not convert a value to suit its field.
        description.root.filters.append(Search::Filter(Search::CREATED_TIME, Search::EQUAL_TO, value));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The bytes do not say which stream version wrote them, so the reader below must be
            // set to the same one; the layouts of dates and colours differ between versions.
            out.setVersion(version);
            out << description;
        }
        QDataStream in(bytes);
        in.setVersion(version);
        Search::Description back;
        in >> back;
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(back.root.filters.size(), 1);
        const QVariant read = back.root.filters.at(0).value;
        // The type is compared first because comparing two QVariants can convert one of them, and
        // a number that came back as text could then pass as equal.
        QCOMPARE(read.userType(), value.userType());
        QCOMPARE(read, value);
        // Equal date-times are only the same moment: 12:00 in Berlin on this day equals 10:00 UTC.
        // The zone therefore needs a check of its own.
        if (value.userType() == QMetaType::QDateTime)
            QCOMPARE(read.toDateTime().timeZone(), value.toDateTime().timeZone());
    }

    // A stored search is outside input: a filter value of a type no filter holds, a count beyond the
    // bytes or a date-time Qt would keep broken fails the read, and the search is not taken.
    void hostileFilterValues_data()
    {
        // "warning" is a regular expression for the message the read must print; an empty one
        // means that no particular message is asked for.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("warning");
        // 0x56 is 86. The expected message is about the type and not about the count, so the
        // refusal has to come before the points are read.
        QTest::newRow("point list of 100 million points") << hex("00000056 00 05f5e100") << "type 86 .* not";
        QTest::newRow("bitmap") << hex("00000049 00 00000001 00 89504e470d0a1a0a") << "type 73 .* not";
        // Read as a signed 32-bit number this count is -1, so a check for counts that are too
        // large would miss it if it used a signed type.
        QTest::newRow("list of 2^32-1 values") << hex("00000009 00 ffffffff") << QString();
        QTest::newRow("time zone unknown here")
            << dateTimeValue(hex("03") + streamedText(QStringLiteral("Nowhere/Atlantis"))) << "time zone is unknown";
        // Qt::TimeSpec ends at 3, so 7 names no spec and nothing tells what should follow it.
        QTest::newRow("time spec 7") << dateTimeValue(hex("07")) << "time spec is unknown";
        // 00011940 is 72,000 seconds, which is 20 hours; the limit of 14 hours is 50,400 seconds.
        QTest::newRow("offset of 20 hours") << dateTimeValue(hex("02 00011940")) << "beyond 14 hours";
        QTest::newRow("extended colour") << hex("00000043 00 05 ffff 3c00 3c00 3c00 0000") << "colour's spec";
        // QColor keeps the hue in hundredths of a degree, so 9c40, which is 40,000, means 400
        // degrees. The round trip above uses 359, the highest whole degree that is valid.
        QTest::newRow("hue of 400 degrees") << hex("00000043 00 02 ffff 9c40 ffff ffff 0000") << "hue";
        // The id claims 16 bytes. Only 2 follow here, and the closing count from withFilterValue
        // adds 4, so 6 are left.
        QTest::newRow("truncated time zone") << dateTimeValue(hex("03 00000010 0045")) << "bytes left";
    }
    void hostileFilterValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, warning);
        // This is a check as well: Qt Test fails the test if the announced message does not
        // arrive. It has to be set up before the read that prints it.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QDataStream::Status status = QDataStream::Ok;
        const Search::Description description = readDescription(withFilterValue(value), &status);
        QVERIFY(status != QDataStream::Ok);
        QCOMPARE(description.root.filters.size(), 0);
    }

    // Qt opens a time zone's id as a file under the zone folder, "../" and all: a zone file copied
    // elsewhere and named by a path that climbs out to it is no zone of this system.
    void timeZonesOutsideTheZoneFolderAreRefused()
    {
        Testing::TemporaryFolder folder;
        QVERIFY(folder.isValid());
        // The copy is a real zone file, so its content gives no ground for refusal and only its
        // path can. The system must have this file, or the test fails here.
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"),
                            folder.filePath(QStringLiteral("Berlin"))));
        // Three steps up lead from /usr/share/zoneinfo to the root, and the absolute path of the
        // copy is added from there. The canonical path has no symbolic links left in it.
        const QString climbing
            = QStringLiteral("../../..") + QDir(folder.path()).canonicalPath() + QStringLiteral("/Berlin");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("time zone is unknown")));
        QDataStream::Status status = QDataStream::Ok;
        const Search::Description description
            = readDescription(withFilterValue(dateTimeValue(hex("03") + streamedText(climbing))), &status);
        QCOMPARE(status, QDataStream::ReadCorruptData);
        QCOMPARE(description.root.filters.size(), 0);
    }

    // A reader that calls itself for every level without a limit would use up the stack on this
    // input.
    void deepNestingIsRefused()
    {
        QByteArray bytes = hex("00000003 ffffffff 00000000 0000 0000 0000000000000000");
        // Each round adds 16 bytes: a node without filters that announces one child, which the
        // next round supplies. The whole chain is 1,600,000 bytes long.
        for (int i = 0; i < 100000; ++i)
            bytes += hex("00000001 00000000 00000000 00000001");
        QDataStream::Status status;
        readDescription(bytes, &status);
        // The last node announces a child that is not there, so a reader that followed the chain
        // to its end would report ReadPastEnd. Corrupt data shows that it gave up earlier.
        QCOMPARE(status, QDataStream::ReadCorruptData);
    }

    // A QVariant with a custom type is stored with the type's name, and reading looks the type up
    // by that name. Renaming the type or losing its stream operators would make stored values
    // unreadable.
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
        // The name has its own check because equality does not look at it.
        QCOMPARE(value.value<Search::Description>().name, QStringLiteral("saved"));
        QCOMPARE(value.value<Search::Description>(), description);
    }

    // Only the tree counts for equality: name, uuid and mask all differ at first and the two are
    // still equal. After that, b is made equal to a again before each single change, so each
    // inequality has one cause.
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
        // Even an empty child, which is not valid by itself, makes the trees differ.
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
        // The CLIPNAME filter between the two is skipped and the order is kept, so index 1 is the
        // filter with "c".
        QCOMPARE(node.filtersOf(Search::TAPE).size(), 2);
        QCOMPARE(node.filtersOf(Search::TAPE).at(1).value.toString(), QStringLiteral("c"));
        // The lookup covers the node's own filters and does not go down into children, where the
        // SCENE filter sits.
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
        // The uuid was read without braces but goes into the filter with them, as a list of one
        // text.
        QCOMPARE(filter.value.toStringList(), QStringList{uuid.toString()});
        // A media space without a uuid still gives a filter, holding the null uuid's text, and not
        // an empty root.
        QCOMPARE(Search::Description(Quarn::MediaSpaceData()).root.filters.first().value.toStringList(),
                 QStringList{QUuid().toString()});
    }

    // "search" is converted by the search field's value type, not by the value's own.
    void filterJson_data()
    {
        QTest::addColumn<Search::Filter>("filter");
        QTest::addColumn<QVariant>("search");

        const QDateTime local(QDate(2024, 5, 1), QTime(12, 0), Qt::LocalTime);
        // 12:00 at an offset of 7200 seconds, or two hours, is 10:00 in UTC.
        QTest::newRow("date-time in UTC") << Search::Filter(
            Search::CREATED_TIME, Search::EQUAL_TO, QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::OffsetFromUTC, 7200))
                                          << QVariant("2024-05-01T10:00:00Z");
        // The expected text is worked out from the local zone, so the row holds on a machine in
        // any zone.
        QTest::newRow("local date-time in UTC") << Search::Filter(Search::CREATED_TIME, Search::EQUAL_TO, local)
                                                << QVariant(local.toUTC().toString(Qt::ISODate));
        // Takes the state of a field read back from a stream, where the value type is 0. Without a
        // type the date-time passes through unconverted. The variable hides the streamed() helper
        // in this slot.
        Search::Filter streamed(Search::CREATED_TIME, Search::EQUAL_TO, local);
        streamed.field.valueType = 0;
        QTest::newRow("date-time without a type") << streamed << QVariant(local);
        // A time alone has no date from which to work out UTC, so it is written as it stands.
        QTest::newRow("date-time field with a time")
            << Search::Filter(Search::CREATED_TIME, Search::LATER_THAN, QTime(9, 8, 7)) << QVariant("09:08:07");
        QTest::newRow("date") << Search::Filter(Search::CREATED, Search::EQUAL_TO, QDate(2024, 2, 29))
                              << QVariant("2024-02-29");
        QTest::newRow("date from text") << Search::Filter(Search::CREATED, Search::EQUAL_TO, "2024-02-29")
                                        << QVariant("2024-02-29");
        // Text that cannot be read as the field's type is passed on as it is and is not replaced
        // by a null value.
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
        // A missing key also gives a null QVariant, so this row does not tell a null "search" from
        // an absent one.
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
        // Empty lists are left out: a node without filters and children writes only how it
        // combines. Whole maps are compared, so an extra key would fail the test.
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
        // The casts give numbers without a name in the enums. toJSON must still write every key,
        // with a fallback text and one warning for each.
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
