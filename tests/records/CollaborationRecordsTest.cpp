/*
 * Checks how sequence markers, asset collections and asset events are written to JSON and read
 * back. Records are built through setters or fromJSON, then compared as maps, as exact JSON text
 * or through getters. For markers and collections, toJSON(0) gives the full form and toJSON(1) the
 * form limited to fields marked as set, so much of the checking is about what marks a field.
 * Expected log messages are registered with QTest::ignoreMessage before the call that logs them,
 * and a registered message that does not arrive fails the test.
 */
#include "KeySet.h"
#include "RecordTestHelpers.h"
#include "records/collection/AssetCollectionData.h"
#include "records/event/AssetEventData.h"
#include "records/sequence/SequenceMarkerData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// Qt Test runs the private slots as separate test functions, and they share no members, so their
// order does not matter. The class has Q_OBJECT inside a .cpp, which is why the .moc file is
// included at the end, after the class is complete.
class CollaborationRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultMarker()
    {
        const Quarn::SequenceMarkerData marker;
        const QVariantMap full = marker.toJSON(0).toMap();
        // The contains() check has to stand beside the comparison below: value() returns an
        // invalid QVariant for a missing key too, so the comparison alone could not tell a null
        // entry from an absent one.
        QVERIFY(full.contains("time_in_sequence"));
        QCOMPARE(full.value("time_in_sequence"), QVariant());
        // Unset ids and uuids are left out, not written as null. The key doubles as the failure
        // text, so a failing run names the offending entry.
        for (const char* key : {"sequence_marker_id", "sequence_marker_uuid", "sequence_entry_id", "sequence_id",
                                "in_time", "log_entry_id", "log_entry_uuid"})
            QVERIFY2(!full.contains(key), key);
    }

    void markerInEntry()
    {
        const Media::FrameRate pal(25, 1, false);
        Quarn::SequenceMarkerData marker;
        marker.setSequenceEntryID(4);
        // Both times are set on purpose. The full form then writes the time inside the entry and
        // drops time_in_sequence, even though the in time holds 10:00:00:00.
        marker.setInTime(Media::Timecode(10, 0, 0, 0, pal));
        marker.setTimeInSequenceEntry(Media::Timecode(0, 0, 2, 0, pal));
        marker.setLogEntryID(3);
        marker.setUuid(QUuid("6f1e1b8a-1c9e-4d4e-9f00-0123456789ab"));
        QVERIFY(marker.isValid());
        const QVariantMap full = marker.toJSON(0).toMap();
        // The frame rate is appended to the timecode as a fraction, so 2 seconds at 25/1 become
        // 00:00:02:00:25/1.
        QCOMPARE(full.value("time_in_sequence_entry").toString(), QStringLiteral("00:00:02:00:25/1"));
        QVERIFY(!full.contains("time_in_sequence"));
        // The log entry id and uuid come out under the marker's own key names. The uuid text has
        // no braces, unlike the default QUuid::toString().
        QCOMPARE(full.value("sequence_marker_id"), QVariant(3));
        QCOMPARE(full.value("sequence_marker_uuid").toString(), QStringLiteral("6f1e1b8a-1c9e-4d4e-9f00-0123456789ab"));
        QCOMPARE(full.value("sequence_entry_id"), QVariant(4));
        QVERIFY(!Quarn::LogEntryData(marker).isValid()); // a log entry needs a capture
    }

    void markerReading()
    {
        Quarn::SequenceMarkerData marker;
        // With both times in the input, the entry time is taken and the in time stays null. The
        // marker id is read into the log entry id.
        QVERIFY(marker.fromJSON(QVariantMap{{"time_in_sequence", "10:00:01:00:25/1"},
                                            {"time_in_sequence_entry", "00:00:02:00:25/1"},
                                            {"sequence_marker_id", 8},
                                            {"sequence_id", 2}}));
        QVERIFY(marker.inTime().isNull());
        QCOMPARE(marker.timeInSequenceEntry().seconds(), 2);
        QCOMPARE(marker.logEntryID(), 8);
        QCOMPARE(marker.sequenceID(), 2);

        Quarn::SequenceMarkerData untouched;
        // An empty time text must not mark the in time as set.
        untouched.fromJSON(QVariantMap{{"time_in_sequence", ""}});
        QVERIFY(!untouched.isFieldSet(Quarn::LogEntryData::FieldInTime));

        Quarn::SequenceMarkerData changes;
        changes.setLogEntryID(5);
        changes.setSequenceID(2);
        const QVariantMap form = changes.toJSON(1).toMap();
        QCOMPARE(form.value("sequence_marker_id"), QVariant(5));
        QCOMPARE(form.value("sequence_id"), QVariant(2));
        // Without a time set, the changes form has neither time key, whereas the full form of a
        // default marker carries a null time_in_sequence.
        QVERIFY(!form.contains("time_in_sequence") && !form.contains("time_in_sequence_entry"));
    }

    void collectionForms()
    {
        Quarn::AssetCollectionData collection;
        QCOMPARE(variantToJson(collection.toJSON(0)), QByteArray(R"({"asset_collection_uuid":null})"));
        QVERIFY(collection.toJSON(1).toMap().isEmpty());
        // Asset type 3 is written as "clip", and the null third argument leaves no key in the
        // member's JSON.
        collection.addMember(Quarn::AssetCollectionMember(12, 3, QString()));
        QVERIFY(collection.hasMember(12));
        QCOMPARE(variantToJson(collection.toJSON(1)), QByteArray(R"({"members":[{"asset_id":12,"type":"clip"}]})"));

        // Dropping the marks keeps the members but lets the next checks see whether removeMember
        // sets a mark itself.
        collection.clearSetFields();
        QTest::ignoreMessage(QtWarningMsg,
                             "Quarn::AssetCollectionData::removeMember: could not find member to remove 12 \"x\"");
        // The id matches but "x" differs from the stored null text, so nothing is removed, a
        // warning is logged and no field is marked.
        collection.removeMember(Quarn::AssetCollectionMember(12, 3, "x"));
        QVERIFY(!collection.hasSetFields());
        // This removal succeeds although the type is 0 and the stored one is 3, so the type plays
        // no part in the match.
        collection.removeMember(Quarn::AssetCollectionMember(12, 0, QString()));
        QVERIFY(collection.isFieldSet(Quarn::AssetCollectionData::FieldMembers));
        // The members field is marked even though the list is now empty; the full form still
        // leaves out an empty list.
        QVERIFY(!collection.toJSON(0).toMap().contains("members"));
    }

    void collectionReading()
    {
        Quarn::AssetCollectionData collection;
        QTest::ignoreMessage(QtWarningMsg, "unknown type of asset \"folder\"");
        // A member with an unknown type name is kept, with type 0.
        collection.fromJSON(QVariantMap{{"members", QVariantList{QVariantMap{{"asset_id", 1}, {"type", "folder"}}}}});
        QCOMPARE(collection.members().first().assetType, 0);
        QCOMPARE(collection.id(), -1);
        // A missing "members" key leaves the current members alone, while an empty list, as in the
        // next read, clears them.
        collection.fromJSON(QVariantMap{{"name", "n"}});
        QCOMPARE(collection.members().size(), 1);
        collection.fromJSON(QVariantMap{{"members", QVariantList()}});
        QVERIFY(collection.members().isEmpty());

        const QUuid first = QUuid::createUuid();
        collection.setUuid(first);
        // Registered after the first setUuid, so the warning has to come from a later call, when a
        // uuid is already present.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("replacing non-null uuid"));
        collection.setUuid(QUuid::createUuid());
        collection.setUuid(collection.uuid());
    }

    void eventForms()
    {
        const Quarn::AssetEventData empty;
        // The four text entries are written even when empty, but a default event has no time, uuid
        // or asset id entry.
        QCOMPARE(variantToJson(empty.toJSON()),
                 QByteArray(R"({"comment":"","event_type":"unknown","name":"","user":""})"));

        // The one-second margin allows for times written in whole seconds: an event made at
        // 10:00:00.900 could read back as 10:00:00.000, earlier than a bound taken at the same
        // moment.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const Quarn::AssetEventData download(Quarn::AssetEventProxyDownload, 5, "u", "n", "c");
        const QVariantMap map = download.toJSON().toMap();
        QCOMPARE(map.value("event_type").toString(), QStringLiteral("proxy_download"));
        const QDateTime time = QDateTime::fromString(map.value("time").toString(), Qt::ISODate);
        QVERIFY(time >= before && time.timeSpec() == Qt::UTC);
        // 36 characters is a uuid with hyphens but no braces; with braces it would be 38.
        QCOMPARE(map.value("event_uuid").toString().size(), 36);
        QCOMPARE(map.value("asset_id"), QVariant(5));
    }

    void eventReading()
    {
        Quarn::AssetEventData event;
        QTest::ignoreMessage(QtWarningMsg, "assetEventTypeFromString:unknown type \"Scan\"");
        event.fromJSON(QVariantMap{{"event_type", "Scan"}, {"time", "2021-03-04T05:06:07Z"}});
        QVERIFY(!event.isValid());
        QTest::ignoreMessage(QtWarningMsg, "assetEventTypeFromString:unknown type \"\"");
        QTest::ignoreMessage(QtDebugMsg, "invalid date string: \"not-a-date\"");
        QTest::ignoreMessage(QtWarningMsg, "AssetEventData::fromJSON: use 'comment' rather than 'comments'");
        // The event is reused, so the second read shows what survives: the unreadable date leaves
        // the time from the first read in place. The missing event type is handled like an empty
        // one and warns, and "comments" wins over "comment" when both are present.
        event.fromJSON(QVariantMap{{"time", "not-a-date"}, {"comment", "a"}, {"comments", "b"}});
        QCOMPARE(event.time(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC));
        QCOMPARE(event.comment(), QStringLiteral("b"));
        QTest::ignoreMessage(QtWarningMsg, "unknown type of asset event 6");
        // Event type numbers have gaps: 6 has no name, yet 34 is in use.
        QCOMPARE(Quarn::assetEventTypeToString(6), QStringLiteral("unknown"));
        QCOMPARE(Quarn::assetEventTypeFromString("drag_and_drop"), 34);
    }
};

RIZIVE_TEST(CollaborationRecordsTest)
#include "CollaborationRecordsTest.moc"
