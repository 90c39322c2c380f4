#include "browser/markers/SequenceMarkers.h"

#include "MarkersFixture.h"
#include "assets/sequence/Sequence.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMessageLogContext>
#include <QtCore/QRegularExpression>
#include <QtCore/QtMessageHandler>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using Markers::SequenceMarkers;
using MarkersTest::frame;

namespace {

// The sequence times of the markers, in list order.
QList<Media::Timecode> markerTimes(const SequenceMarkers& markers)
{
    QList<Media::Timecode> times;
    for (const SequenceMarkers::Marker* marker : markers.markers())
        times.append(marker->time());
    return times;
}

// Counts the write timer's warning about unstored markers; the test's own handler still gets every
// message.
int unstoredMarkerWarnings = 0;
QtMessageHandler testMessageHandler = nullptr;

void countUnstoredMarkerWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("No entry id - can't update"))
        ++unstoredMarkerWarnings;
    testMessageHandler(type, context, message);
}

} // namespace

// The markers of a stored sequence against the stand-in's marker store: loading onto the entries,
// adding (refused off every entry), trims that move or drop markers, failed creates kept and tried
// again, reconciliation with other clients' changes, and the writes of changed fields.
class SequenceMarkersTest : public QObject
{
    Q_OBJECT

private slots:
    // Entries 11 (100 frames), 12 (50) and 13 (75) follow one another from 00:00:00:00.
    void loadPlacesMarkersOnTheirEntries_data()
    {
        QTest::addColumn<int>("entryId");
        QTest::addColumn<int>("framesInClip");
        QTest::addColumn<Media::Timecode>("expected");
        QTest::newRow("first entry") << 11 << 30 << frame(30);
        QTest::newRow("second entry's first frame") << 12 << 0 << frame(100);
        QTest::newRow("third entry's last frame") << 13 << 74 << frame(224);
        QTest::newRow("past its entry's out") << 12 << 50 << Media::Timecode();
        QTest::newRow("unknown entry") << 99 << 10 << Media::Timecode();
    }
    void loadPlacesMarkersOnTheirEntries()
    {
        QFETCH(int, entryId);
        QFETCH(int, framesInClip);
        QFETCH(Media::Timecode, expected);
        MarkersTest::Fixture f;
        f.storeMarker(11, 5, QStringLiteral("anchor"));
        const int id = f.storeMarker(entryId, framesInClip, QStringLiteral("probe"));
        if (entryId == 99)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("names sequence entry 99")));
        SequenceMarkers markers(f.sequence());
        QList<Media::Timecode> times{frame(5)};
        // A marker of an entry the sequence lacks is left out, not pinned onto the first entry.
        if (entryId != 99)
            times.append(expected);
        QCOMPARE(markerTimes(markers), times);
        if (entryId != 99)
            QCOMPARE(markers.markers().last()->databaseID(), id);
        QCOMPARE(markers.markers().first()->comment(), QStringLiteral("anchor"));
    }

    void addMarker_data()
    {
        QTest::addColumn<Media::Timecode>("time");
        QTest::addColumn<int>("entryId");
        QTest::addColumn<QString>("timeInEntry");
        QTest::newRow("first entry") << frame(10) << 11 << "10:00:00:10:25/1";
        QTest::newRow("second entry") << frame(120) << 12 << "10:00:00:20:25/1";
        QTest::newRow("last frame") << frame(224) << 13 << "10:00:02:24:25/1";
        // No entry covers it: refused, so nothing unattached reaches the service.
        QTest::newRow("past the end") << frame(225) << -1 << QString();
    }
    void addMarker()
    {
        QFETCH(Media::Timecode, time);
        QFETCH(int, entryId);
        QFETCH(QString, timeInEntry);
        MarkersTest::Fixture f;
        SequenceMarkers markers(f.sequence());
        QSignalSpy invalidated(&markers, &SequenceMarkers::markerInvalidated);
        if (entryId < 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no entry covers")));
        const int id = markers.addMarker(time, Qt::red, QStringLiteral("note"),
                                         {{QStringLiteral("topic"), QStringLiteral("goal")}}, -1);
        QCOMPARE(invalidated.count(), 0);
        if (entryId < 0) {
            QCOMPARE(id, -1);
            QVERIFY(markers.markers().isEmpty());
            QCOMPARE(f.count("POST", QStringLiteral("/sequence_markers")), 0);
            return;
        }
        QVERIFY(id > 0);
        QCOMPARE(f.bodies("POST", QStringLiteral("/sequence_markers/%1").arg(entryId)).size(), 1);
        const QList<QVariantMap> stored = f.store.storedSequenceMarkers();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value(QStringLiteral("sequence_entry_id")).toInt(), entryId);
        QCOMPARE(stored.first().value(QStringLiteral("sequence_id")).toInt(), 50);
        QCOMPARE(stored.first().value(QStringLiteral("time_in_sequence_entry")).toString(), timeInEntry);
        const SequenceMarkers::Marker* marker = markers.marker(id);
        QCOMPARE(marker->time(), time);
        QCOMPARE(marker->databaseID(), stored.first().value(QStringLiteral("sequence_marker_id")).toInt());
        QCOMPARE(marker->customValues().value(QStringLiteral("topic")).toString(), QStringLiteral("goal"));
        QVERIFY(!marker->sequenceRecord().isFieldSet(Quarn::LogEntryData::FieldInTime));
    }

    // Entry 12's in point moves 20 frames into its clip: a marker on the cut-away frames loses its
    // place (deleted at the service), the others move 20 frames earlier with their material.
    void trimMovesMarkersWithTheirMaterial()
    {
        MarkersTest::Fixture f;
        const int early = f.storeMarker(12, 5, QStringLiteral("cut away"));
        const int kept = f.storeMarker(12, 30, QStringLiteral("kept"));
        const int later = f.storeMarker(13, 10, QStringLiteral("next entry"));
        const int before = f.storeMarker(11, 99, QStringLiteral("before"));
        SequenceMarkers markers(f.sequence());
        QCOMPARE(markerTimes(markers), (QList<Media::Timecode>{frame(105), frame(130), frame(160), frame(99)}));
        const int earlyId = markers.markers().first()->id();
        QSignalSpy invalidated(&markers, &SequenceMarkers::markerInvalidated);
        QSignalSpy timesChanged(&markers, &SequenceMarkers::timesChanged);

        const Quarn::SequenceEntry entry = f.sequence()->entryForDatabaseId(12);
        QVERIFY(f.sequence()->setEntryIn(entry, MarkersTest::tc(10, 0, 0, 20), true));

        QCOMPARE(invalidated.count(), 1);
        QCOMPARE(invalidated.first().first().toInt(), earlyId);
        QVERIFY(timesChanged.count() >= 1);
        QCOMPARE(markerTimes(markers), (QList<Media::Timecode>{frame(110), frame(140), frame(99)}));
        QCOMPARE(f.count("DELETE", QStringLiteral("/sequence_markers/%1").arg(early)), 1);
        QVERIFY(f.store.storedSequenceMarker(early).isEmpty());
        QVERIFY(!f.store.storedSequenceMarker(kept).isEmpty());
        // Recomputed times are not written back.
        markers.writePending();
        QCOMPARE(f.count("PUT", QStringLiteral("/sequence_markers")), 0);
        Q_UNUSED(later)
        Q_UNUSED(before)
    }

    // The service refuses a create once: the marker stays through a reconciliation and is created by
    // the next write; the warning about it is given once, not on every tick.
    void failedCreateIsKeptAndTriedAgain()
    {
        MarkersTest::Fixture f;
        f.client.standIn.answerBytes("POST", QStringLiteral("/sequence_markers/11"), 500, "{}").times(3);
        SequenceMarkers markers(f.sequence());
        QSignalSpy removed(&markers, &SequenceMarkers::markerRemoved);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not store the marker")));
        const int id = markers.addMarker(frame(40), Qt::blue, QStringLiteral("pending"), {}, -1);
        QVERIFY(id > 0);
        QCOMPARE(markers.marker(id)->databaseID(), -1);

        markers.reload();
        QCOMPARE(removed.count(), 0);
        QVERIFY(markers.marker(id));

        QTest::ignoreMessage(QtWarningMsg, "No entry id - can't update");
        unstoredMarkerWarnings = 0;
        testMessageHandler = qInstallMessageHandler(countUnstoredMarkerWarnings);
        markers.writePending();
        markers.writePending();
        qInstallMessageHandler(testMessageHandler);
        QCOMPARE(unstoredMarkerWarnings, 1);
        QCOMPARE(markers.marker(id)->databaseID(), -1);

        markers.writePending();
        const int stored = markers.marker(id)->databaseID();
        QVERIFY(stored > 0);
        QCOMPARE(f.store.storedSequenceMarker(stored).value(QStringLiteral("comment")).toString(),
                 QStringLiteral("pending"));
        QCOMPARE(f.store.storedSequenceMarkers().size(), 1);
        markers.writePending();
        QCOMPARE(f.count("POST", QStringLiteral("/sequence_markers")), 4);
    }

    // Another client deletes one marker and changes another; the reconciliation reports both and
    // sends no request of its own but the read.
    void reconciliationFollowsOtherClients()
    {
        MarkersTest::Fixture f;
        const int gone = f.storeMarker(11, 10, QStringLiteral("gone"));
        const int changed = f.storeMarker(11, 20, QStringLiteral("old"));
        SequenceMarkers markers(f.sequence());
        QCOMPARE(markers.markers().size(), 2);
        const int goneId = markers.markers().first()->id();
        const int changedId = markers.markers().last()->id();
        // What another client would do.
        Quarn::SequenceMarkerData deleted;
        deleted.setLogEntryID(gone);
        QVERIFY(QuarnAPI::client()->deleteSequenceMarker(deleted));
        Quarn::SequenceMarkerData update = QuarnAPI::client()->getSequenceMarker(changed, false);
        update.setSequenceID(50);
        update.setComment(QStringLiteral("new"));
        QVERIFY(QuarnAPI::client()->updateSequenceMarker(update));
        const int added = f.storeMarker(12, 3, QStringLiteral("added"));
        QSignalSpy removedSpy(&markers, &SequenceMarkers::markerRemoved);
        QSignalSpy changedSpy(&markers, &SequenceMarkers::markerChanged);
        QSignalSpy addedSpy(&markers, &SequenceMarkers::markerAdded);
        f.forgetRequests();

        markers.reload();
        QCOMPARE(removedSpy.count(), 1);
        QCOMPARE(removedSpy.first().first().toInt(), goneId);
        QCOMPARE(changedSpy.count(), 1);
        QCOMPARE(changedSpy.first().first().toInt(), changedId);
        QCOMPARE(markers.marker(changedId)->comment(), QStringLiteral("new"));
        QCOMPARE(addedSpy.count(), 1);
        QCOMPARE(markers.marker(addedSpy.first().first().toInt())->databaseID(), added);
        QCOMPARE(markers.marker(addedSpy.first().first().toInt())->time(), frame(103));
        QCOMPARE(f.count("DELETE", QStringLiteral("/")), 0);
        markers.writePending();
        QCOMPARE(f.count("PUT", QStringLiteral("/")), 0);
    }

    // Each change writes only its own fields; a move to another entry writes the new entry and the
    // time in it, never the sequence time; a colour set just before destruction is still written.
    void changesAreWritten()
    {
        MarkersTest::Fixture f;
        const int stored = f.storeMarker(11, 10, QStringLiteral("first"));
        QVariantMap written;
        {
            SequenceMarkers markers(f.sequence());
            const int id = markers.markers().first()->id();
            markers.setComment(id, QStringLiteral("second"));
            markers.writePending();
            QCOMPARE(f.bodies("PUT", QStringLiteral("/sequence_markers/%1").arg(stored)).size(), 1);
            written = f.bodies("PUT", QStringLiteral("/sequence_markers")).last();
            QCOMPARE(written.value(QStringLiteral("comment")).toString(), QStringLiteral("second"));
            QVERIFY(!written.contains(QStringLiteral("time_in_sequence_entry")));

            QVERIFY(markers.setTime(id, frame(130)));
            markers.writePending();
            written = f.bodies("PUT", QStringLiteral("/sequence_markers")).last();
            QCOMPARE(written.value(QStringLiteral("sequence_entry_id")).toInt(), 12);
            QCOMPARE(written.value(QStringLiteral("time_in_sequence_entry")).toString(),
                     QStringLiteral("10:00:01:05:25/1"));
            QVERIFY(!written.contains(QStringLiteral("time_in_sequence")));
            QVERIFY(!written.contains(QStringLiteral("comment")));

            // Off every entry: the marker stays where it was.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no entry covers")));
            QVERIFY(!markers.setTime(id, frame(500)));
            QCOMPARE(markers.marker(id)->time(), frame(130));

            markers.setColor(id, Qt::magenta);
        }
        written = f.bodies("PUT", QStringLiteral("/sequence_markers")).last();
        QCOMPARE(QColor(written.value(QStringLiteral("color")).toString()), QColor(Qt::magenta));
        const QVariantMap record = f.store.storedSequenceMarker(stored);
        QCOMPARE(record.value(QStringLiteral("sequence_entry_id")).toInt(), 12);
        QCOMPARE(record.value(QStringLiteral("comment")).toString(), QStringLiteral("second"));
    }
};

RIZIVE_TEST(SequenceMarkersTest)
#include "SequenceMarkersTest.moc"
