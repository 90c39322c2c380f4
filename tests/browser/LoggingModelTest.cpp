#include "browser/logging/LoggingModel.h"

#include "HtmlReader.h"
#include "LoggingFixture.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/SequenceEntry.h"
#include "browser/logging/LoggingSortModel.h"
#include "browser/logging/QuarnLogDataProvider.h"
#include "interchange/files/InterchangeFiles.h"
#include "logentries/markers/MarkerRegister.h"
#include "logentries/markers/MarkersMessageHandler.h"
#include "media/time/TimecodePeriod.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"
#include "testing/services/BrokerLink.h"
#include "testing/services/LogCaptureSequence.h"

#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QUrl>
#include <QtGui/QWindow>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>

#include <memory>

using LoggingTest::pal;
using Testing::StandInLogStore;

namespace LoggingModelTestData {

// Clip ids are 1000 plus this number, which is why the drags below expect clip 1050.
constexpr int capture = 50;

// A model with its provider over the fixture's store, showing the capture sequence of capture 50 whose
// store holds the given entries; the timer is left to the test.
struct ModelFixture
{
    // The capture's clips follow one another, 250 frames each.
    explicit ModelFixture(const QList<QVariantMap>& stored = {}, int clips = 1)
    {
        // Stored before the model gets its sequences, so the rows are there when the constructor
        // returns. The store numbers entries from 1 in this order, and the cases use those ids in
        // request paths.
        for (const QVariantMap& entry : stored)
            f.store.addLogEntry(entry);
        // One hour in milliseconds, far longer than a case runs, so no timed flush can mix with
        // those the test asks for.
        model.setFlushInterval(3600000);
        model.setDataProvider(&provider);
        model.setSequences({Testing::logCaptureSequence(capture, clips)});
    }

    // Finds a row by its name cell, so cases need not assume the order in which the model lists
    // stored entries. The first match wins when names repeat, and -1 means none.
    int rowOfName(const QString& name) const
    {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, Logging::LoggingModel::NameColumn).data().toString() == name)
                return row;
        return -1;
    }

    // The order of these members matters: the model is destroyed first, then its provider, and
    // last the service that both rely on.
    LoggingTest::Fixture f;
    Logging::QuarnLogDataProvider provider;
    Logging::LoggingModel model;
};

// Builds the payload another program would drop: clip id, in time, out time, picture. QDataStream
// writes integers with the high byte first and a picture as a marker followed by PNG data; a null
// picture leaves just the marker. Clip 1001 is not the clip on show, 1050, and good payloads are
// accepted all the same.
QByteArray clipMark(const Media::Timecode& in, const Media::Timecode& out, const QImage& picture)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(1001) << in << out << picture;
    return bytes;
}

// Times carry their rate after the frames, as in "10:00:02:00:25/1". An empty out time makes an
// entry that marks a single moment.
QVariantMap stored(const QString& name, const QString& in, const QString& out, const QString& comment = QString())
{
    return StandInLogStore::logEntry(capture, name, in, out, comment);
}

} // namespace LoggingModelTestData

using LoggingModelTestData::ModelFixture;
using LoggingModelTestData::stored;

// The log table model over the provider and the stateful stand-in: its cells, the flush that writes
// edits once, remote changes that keep what the user has not written yet, two models following each
// other through RabbitMQ, clip-mark drops from other programs, and the sort model.
class LoggingModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The drags wrote interchange files, which the program removes at exit.
    void cleanup() { deleteTemporaryInterchangeFiles(); }

    void cells()
    {
        ModelFixture x({stored("Take", "10:00:00:00:25/1", "10:00:02:00:25/1", "<b>bold</b> & co"),
                        stored("Moment", "10:00:03:00:25/1", QString())});
        // The tester listens to the model's signals and checks rows, indexes and parents after
        // each change; with this mode a broken rule fails the running case.
        QAbstractItemModelTester tester(&x.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(x.model.rowCount(), 2);
        // Columns 0 to 11 are built in, and the template's one custom field adds column 12.
        QCOMPARE(x.model.columnCount(), 13);
        QCOMPARE(x.model.headerData(12, Qt::Horizontal).toString(), QStringLiteral("Log note"));
        const int take = x.rowOfName("Take");
        const int moment = x.rowOfName("Moment");
        // The id column pads the stored id to four digits.
        QCOMPARE(x.model.index(take, 1).data().toString(), QStringLiteral("0001"));
        QCOMPARE(x.model.index(take, 5).data().toString(), QStringLiteral("10:00:00:00"));
        // The comment must be escaped, since a tool tip inside qt tags is drawn as rich text and
        // would otherwise turn the user's characters into formatting.
        QCOMPARE(x.model.index(take, 8).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("<qt>&lt;b&gt;bold&lt;/b&gt; &amp; co</qt>"));
        QCOMPARE(x.model.index(moment, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 128, 20));
        QCOMPARE(x.model.index(moment, 0).data(Logging::LoggingModel::StatusFlagsRole).toInt(), 0);
        // The moment has no out time, so there is no range to drag; the take next to it can be
        // dragged.
        QVERIFY(!(x.model.flags(x.model.index(moment, 4)) & Qt::ItemIsDragEnabled));
        QVERIFY(x.model.flags(x.model.index(take, 4)) & Qt::ItemIsDragEnabled);
        QCOMPARE(x.model.index(take, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("clip1050"));
        // 129 is left (1) plus vertically centred (128). An invalid index gives 132, which is
        // centred both ways (4 + 128).
        QCOMPARE(x.model.index(take, 8).data(Qt::TextAlignmentRole).toInt(), 129);
        QCOMPARE(x.model.data(QModelIndex(), Qt::TextAlignmentRole).toInt(), 132);

        // Times outside the sequence, and an in time not before the out time, are refused.
        QVERIFY(!x.model.setData(x.model.index(take, 5), QVariant::fromValue(pal("11:00:00:00"))));
        // This is exactly the out time of the take, so equal times are refused too. One second
        // earlier, on the next line, is accepted.
        QVERIFY(!x.model.setData(x.model.index(take, 5), QVariant::fromValue(pal("10:00:02:00"))));
        QVERIFY(x.model.setData(x.model.index(take, 5), QVariant::fromValue(pal("10:00:01:00"))));
        QVERIFY(!x.model.setData(x.model.index(take, 0), "x"));
        x.model.setReadOnly(true);
        QVERIFY(!x.model.setData(x.model.index(take, 4), "x"));
        QVERIFY(!(x.model.flags(x.model.index(take, 4)) & Qt::ItemIsEditable));
        // Read-only takes the edit flag from the name column but leaves it on the rating column.
        QVERIFY(x.model.flags(x.model.index(take, 9)) & Qt::ItemIsEditable);
        // A read-only model answers -1 and adds nothing; a successful insert returns an id above
        // 0.
        QCOMPARE(x.model.insertRows(Logging::LogListEntry(), -1), -1);
        x.model.setReadOnly(false);
    }

    // Edits collect and are written once by the flush; a new entry is created once, a removed one deleted.
    void flushWritesOnce()
    {
        ModelFixture x({stored("Take", "10:00:00:00:25/1", "10:00:02:00:25/1")});
        QAbstractItemModelTester tester(&x.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int take = x.rowOfName("Take");
        // Two edits of one cell and one of the custom column must end up in a single request,
        // which carries only the last comment.
        QVERIFY(x.model.setData(x.model.index(take, 8), "first"));
        QVERIFY(x.model.setData(x.model.index(take, 8), "second"));
        QVERIFY(x.model.setData(x.model.index(take, 12), "note"));
        Logging::LogListEntry values({}, QImage(), "New", pal("10:00:05:00"), pal("10:00:06:00"), "added", 4);
        // This id is the caller's handle on the entry. It still works for removeEntry() further
        // down, after the service has stored the entry as number 2.
        const int id = x.model.insertRows(values, -1);
        QVERIFY(id > 0);
        // Until the service has stored the entry, its id cell shows a dash.
        QCOMPARE(x.model.index(x.model.rowCount() - 1, 1).data().toString(), QStringLiteral("-"));
        x.f.client.standIn.service().clearRequests();
        QVERIFY(LoggingTest::flushAndWait(x.model));
        QCOMPARE(x.f.requests("PUT"), QStringList{"PUT /log_entries/1"});
        // The body holds the changed fields and nothing else; name and times were not touched and
        // are absent. A custom value travels with its type under "customtypes". The update must
        // also be the first request of the flush, ahead of the create.
        QCOMPARE(LoggingTest::pythonFields(x.f.client.standIn.requests().first().body),
                 QStringList(
                     {"comment=\"second\"", "custom={\"cf_log\": \"note\"}", "customtypes={\"cf_log\": \"QString\"}"}));
        QCOMPARE(x.f.requests("POST"), QStringList{"POST /log_entries"});
        QCOMPARE(x.f.store.storedLogEntries().size(), 2);
        QCOMPARE(x.f.store.storedLogEntry(2).value("name").toString(), QStringLiteral("New"));
        QCOMPARE(x.f.store.storedLogEntry(2).value("capture_id").toInt(), LoggingModelTestData::capture);
        // The id given by the service has replaced the dash.
        QCOMPARE(x.model.index(x.model.rowCount() - 1, 1).data().toString(), QStringLiteral("0002"));

        // With nothing pending, a flush must send no request at all.
        x.f.client.standIn.service().clearRequests();
        QVERIFY(LoggingTest::flushAndWait(x.model));
        QVERIFY(x.f.requests().isEmpty());
        QVERIFY(x.model.removeEntry(id));
        QVERIFY(LoggingTest::flushAndWait(x.model));
        // Removing a stored entry costs one DELETE and no update before it.
        QCOMPARE(x.f.requests(), QStringList{"DELETE /log_entries/2"});
        QCOMPARE(x.f.store.storedLogEntries().size(), 1);
    }

    // The service dies in the middle of a flush: what it missed is written by the next flush, what it
    // stored is not written twice.
    void serviceKilledMidFlush()
    {
        ModelFixture x({stored("Take", "10:00:00:00:25/1", "10:00:02:00:25/1")});
        // Three new entries with in times one frame apart: 10:00:05:00, 10:00:05:01 and
        // 10:00:05:02.
        for (int i = 0; i < 3; ++i)
            x.model.insertRows(Logging::LogListEntry({}, QImage(), QStringLiteral("New %1").arg(i),
                                                     pal("10:00:05:00").addFrames(i), pal("10:00:06:00"), "", 3),
                               -1);
        QVERIFY(x.model.setData(x.model.index(x.rowOfName("Take"), 8), "edited"));
        Testing::StandInService& service = x.f.client.standIn.service();
        // The first create and the update die with the service: the connection drops in the middle of
        // the answer.
        const QByteArray cut(64, ' ');
        // These routes answer in place of the store, so it never sees the two requests. Each
        // serves one request only; later ones reach the store again.
        service.route("POST", "/log_entries").reply(200, cut, "application/json").resetAfter(1).times(1);
        service.route("PUT", "/log_entries/1").reply(200, cut, "application/json").resetAfter(1).times(1);
        service.clearRequests();
        QVERIFY(LoggingTest::flushAndWait(x.model));
        // All three creates are sent, so one failure does not stop the rest. The store then holds
        // the take and two new entries, three in all.
        QCOMPARE(x.f.requests("POST").size(), 3);
        QCOMPARE(x.f.store.storedLogEntries().size(), 3);
        // The update was lost with its connection, so the stored comment is still empty.
        QCOMPARE(x.f.store.storedLogEntry(1).value("comment").toString(), QString());
        service.clearRequests();
        QVERIFY(LoggingTest::flushAndWait(x.model));
        // Only the create and the update that failed are sent again; repeating the other two
        // creates would store them twice.
        QCOMPARE(x.f.requests("POST"), QStringList{"POST /log_entries"});
        QCOMPARE(x.f.requests("PUT"), QStringList{"PUT /log_entries/1"});
        QStringList names;
        for (const QVariantMap& row : x.f.store.storedLogEntries())
            names.append(row.value("name").toString());
        // Sorted because the entry that failed first is stored last, which changes the order in
        // the store.
        names.sort();
        QCOMPARE(names, QStringList({"New 0", "New 1", "New 2", "Take"}));
        QCOMPARE(x.f.store.storedLogEntry(1).value("comment").toString(), QStringLiteral("edited"));
        // A dash left in any row would mean an entry that the model still takes for unstored.
        for (int row = 0; row < x.model.rowCount(); ++row)
            QVERIFY(x.model.index(row, 1).data().toString() != QLatin1String("-"));
        // A third flush proves that the repeated writes were taken off the pending list.
        service.clearRequests();
        QVERIFY(LoggingTest::flushAndWait(x.model));
        QVERIFY(x.f.requests().isEmpty());
    }

    // Another client's change takes every field the user has not written yet; the user's pending
    // changes stay, marked, and the next flush writes only them.
    void remoteUpdateKeepsPendingEdits()
    {
        ModelFixture x({stored("Take", "10:00:00:00:25/1", "10:00:02:00:25/1", "old")});
        const int take = x.rowOfName("Take");
        QVERIFY(x.model.setData(x.model.index(take, 8), "mine"));
        QVERIFY(x.model.setData(x.model.index(take, 9), 5));
        // Changes the store behind the model's back, as another client would. Comment and rating
        // collide with pending edits, name and event do not.
        x.f.store.updateLogEntry(1, {{"comment", "theirs"}, {"name", "Renamed"}, {"rating", 2}, {"event", "Goal"}});
        // Plays the notice of a remote change. The checks follow without waiting, so the model
        // must have fetched and merged the entry by the time this returns.
        emit Markers::MarkerRegister::instance()->clipLogEntryUpdated(LoggingModelTestData::capture, 1);
        QCOMPARE(x.model.index(take, 4).data().toString(), QStringLiteral("Renamed"));
        QCOMPARE(x.model.index(take, 11).data().toString(), QStringLiteral("Goal"));
        QCOMPARE(x.model.index(take, 8).data().toString(), QStringLiteral("mine"));
        QCOMPARE(x.model.index(take, 9).data().toInt(), 5);
        x.f.client.standIn.service().clearRequests();
        QVERIFY(LoggingTest::flushAndWait(x.model));
        QCOMPARE(x.f.requests("PUT"), QStringList{"PUT /log_entries/1"});
        // Only the two pending fields are written. Sending the whole row could overwrite what the
        // other client changed in the meantime.
        QCOMPARE(LoggingTest::pythonFields(x.f.client.standIn.lastRequest().body),
                 QStringList({"comment=\"mine\"", "rating=5"}));
        QCOMPARE(x.f.store.storedLogEntry(1).value("name").toString(), QStringLiteral("Renamed"));

        // A reply without the entry's id changes nothing.
        x.f.client.standIn.service()
            .route("GET", "/log_entries/1")
            .reply(200, "{\"name\":\"ghost\"}", "application/json");
        emit Markers::MarkerRegister::instance()->clipLogEntryUpdated(LoggingModelTestData::capture, 1);
        QCOMPARE(x.model.index(take, 4).data().toString(), QStringLiteral("Renamed"));
    }

    // Two programs showing the same capture follow each other's adds, edits and removals through the
    // broker.
    void twoModelsThroughRabbitMq()
    {
        const Testing::PeerAddress broker = Testing::Peers::amqp();
        // Without a broker there is nothing to follow, and the case ends before building anything.
        if (!broker.isValid())
            return;
        Testing::BrokerLink link(broker);
        MarkersMessageHandler handler(link.listener(), nullptr);
        // A message published before the queue is bound would not be delivered to it, so no change
        // may be made earlier than this.
        QVERIFY(link.waitUntilBound());
        ModelFixture x;
        // From here on the store announces its changes through the broker.
        x.f.store.setPoster(link.poster());
        // The second model has a provider of its own, so the two share only the service and the
        // notices of changes.
        Logging::QuarnLogDataProvider otherProvider;
        Logging::LoggingModel other;
        other.setFlushInterval(3600000);
        other.setDataProvider(&otherProvider);
        // Shows the same capture as the first model, so changes to it concern both.
        other.setSequences({LoggingTest::captureSequence(LoggingModelTestData::capture)});
        QAbstractItemModelTester tester(&other, QAbstractItemModelTester::FailureReportingMode::QtTest);

        const int id = x.model.insertRows(
            Logging::LogListEntry({}, QImage(), "Shared", pal("10:00:01:00"), pal("10:00:02:00"), "c", 3), -1);
        QVERIFY(LoggingTest::flushAndWait(x.model));
        // The notice arrives some time after the flush has finished, so this polls with the event
        // loop running, for up to ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(other.rowCount(), 1, 10000);
        QCOMPARE(other.index(0, 4).data().toString(), QStringLiteral("Shared"));
        // Our own add comes back too and is not doubled.
        QTest::qWait(200);
        // That no second row appears cannot be polled for, hence the fixed wait before this check.
        QCOMPARE(x.model.rowCount(), 1);

        QVERIFY(x.model.setData(x.model.index(0, 8), "seen elsewhere"));
        QVERIFY(LoggingTest::flushAndWait(x.model));
        QTRY_COMPARE_WITH_TIMEOUT(other.index(0, 8).data().toString(), QStringLiteral("seen elsewhere"), 10000);

        QVERIFY(x.model.removeEntry(id));
        QVERIFY(LoggingTest::flushAndWait(x.model));
        // The removal travels the same way and must leave the other model empty.
        QTRY_COMPARE_WITH_TIMEOUT(other.rowCount(), 0, 10000);
        // The poster belongs to the link, so the store lets go of it before either is destroyed.
        x.f.store.setPoster(nullptr);
    }

    // Clip marks from other programs: checked as they are read; a good one is one entry, twice.
    void clipMarkDrops_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("accepted");
        const Media::Timecode in = pal("10:00:01:00");
        const Media::Timecode out = pal("10:00:03:00");
        QImage small(32, 18, QImage::Format_RGB32);
        small.fill(Qt::red);
        const QByteArray good = LoggingModelTestData::clipMark(in, out, small);
        QTest::newRow("with picture") << good << true;
        QTest::newRow("without picture") << LoggingModelTestData::clipMark(in, out, QImage()) << true;
        // A PNG ends with a chunk of 12 bytes, so dropping 10 cuts into that chunk and leaves the
        // times whole.
        QTest::newRow("truncated in the picture") << good.left(good.size() - 10) << false;
        // The clip id takes 4 of the 20 bytes, and the remaining 16 do not hold both times.
        QTest::newRow("truncated in the times") << good.left(20) << false;
        QTest::newRow("empty") << QByteArray() << false;
        // A stored entry may lack an out time, but a dropped clip mark may not.
        QTest::newRow("null out time") << LoggingModelTestData::clipMark(in, Media::Timecode(), QImage()) << false;
        QByteArray huge = LoggingModelTestData::clipMark(in, out, small);
        // The PNG header claims 100000 x 100000 pixels.
        const int ihdr = huge.indexOf("IHDR") + 4;
        // Opened for reading and writing on the existing bytes, so the two numbers replace width
        // and height in place and the length stays the same.
        QDataStream patch(&huge, QIODevice::ReadWrite);
        // In a PNG the width and then the height follow the chunk name directly, as 32-bit numbers
        // with the high byte first, which is also how QDataStream writes them.
        patch.device()->seek(ihdr);
        patch << quint32(100000) << quint32(100000);
        QTest::newRow("picture too large") << huge << false;
        QByteArray garbage = good;
        // The chunk name is preceded by its 4-byte length and the 8-byte PNG signature, so going
        // back 12 reaches the signature, and just those 8 bytes are overwritten.
        garbage.replace(good.indexOf("IHDR") - 12, 8, QByteArray(8, 'x'));
        QTest::newRow("picture not PNG") << garbage << false;
    }

    void clipMarkDrops()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, accepted);
        ModelFixture x;
        QMimeData mime;
        mime.setData(QStringLiteral("application/clip.mark.in.out"), payload);
        // Row and column -1 with no parent mean a drop on the view's empty area, not on an entry.
        QCOMPARE(x.model.dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex()), accepted);
        QCOMPARE(x.model.rowCount(), accepted ? 1 : 0);
        if (!accepted)
            return;
        // Dropping the same mark again is accepted but adds no row.
        QCOMPARE(x.model.dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex()), true);
        QCOMPARE(x.model.rowCount(), 1);
        QCOMPARE(x.model.index(0, 5).data().toString(), QStringLiteral("10:00:01:00"));
        // The payload carries no rating, so 3 is what the model gives a dropped mark.
        QCOMPARE(x.model.index(0, 9).data().toInt(), 3);
    }

    // A drag of a stored entry carries its record and the preview ids, byte for byte.
    void dragPayload()
    {
        ModelFixture x({stored("Take", "10:00:00:10:25/1", "10:00:02:00:25/1", "c")});
        // Two cells of one row must still give one entry. The caller owns the returned object,
        // hence the unique_ptr.
        std::unique_ptr<QMimeData> mime(x.model.mimeData({x.model.index(0, 0), x.model.index(0, 1)}));
        QVERIFY(mime);
        QByteArray ids;
        QDataStream idStream(&ids, QIODevice::WriteOnly);
        // The clip id and then the entry id, four bytes each: 00 00 04 1A 00 00 00 01.
        idStream << qint32(1050) << qint32(1);
        QCOMPARE(mime->data(QStringLiteral("application/preview/log.id")), ids);
        QDataStream list(mime->data(QStringLiteral("application/log.entry.list")));
        qint32 count = 0, clipId = 0, logId = 0;
        Media::Timecode in, out;
        QString name, comment;
        QImage picture;
        // Unlike a clip mark, the record has a count in front, and name, comment and entry id
        // between the times and the picture.
        list >> count >> clipId >> in >> out >> name >> comment >> logId >> picture;
        QCOMPARE(list.status(), QDataStream::Ok);
        // A good status shows that no field was missing, and the end of the data that none was
        // left over.
        QVERIFY(list.atEnd());
        QCOMPARE(count, 1);
        QCOMPARE(clipId, 1050);
        QCOMPARE(in, pal("10:00:00:10"));
        QCOMPARE(out, pal("10:00:02:00"));
        QCOMPARE(name, QStringLiteral("Take"));
        QCOMPARE(logId, 1);
    }

    // An entry that runs into the next clip is dragged as one piece per clip, each inside its clip, and
    // (without Alt) one subclip file per piece. With Alt held the drag carries an HTML table of the rows
    // instead of the subclip files, which an outside reader parses.
    void dragAcrossClips_data()
    {
        QTest::addColumn<bool>("alt");
        QTest::newRow("subclips") << false;
        QTest::newRow("html with Alt") << true;
    }
    void dragAcrossClips()
    {
        QFETCH(bool, alt);
        // Each clip has 250 frames, ten seconds at 25 fps, so the first ends on 10:00:09:24. The
        // entry must split into 10:00:08:00 to 10:00:09:24 and 10:00:10:00 to 10:00:12:00.
        ModelFixture x({stored("Across", "10:00:08:00:25/1", "10:00:12:00:25/1", "into the next")}, 2);
        const QList<Quarn::SequenceEntry> clips = x.model.sequences().first()->entries();
        QCOMPARE(clips.size(), 2);
        // mimeData() takes no modifier keys, so Alt has to be held in the application's own state,
        // and a key event needs a window to go to.
        QWindow window;
        window.show();
        if (alt)
            QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
        // The whole row, as a table view drags a selected row.
        QModelIndexList row;
        for (int column = 0; column < x.model.columnCount(); ++column)
            row.append(x.model.index(0, column));
        std::unique_ptr<QMimeData> mime(x.model.mimeData(row));
        // Released before the first check, because a failing check leaves the function at once and
        // Alt would stay held for what runs next.
        if (alt)
            QTest::keyRelease(&window, Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(mime);

        QDataStream list(mime->data(QStringLiteral("application/log.entry.list")));
        qint32 count = 0;
        list >> count;
        QCOMPARE(count, 2);
        const Media::Timecode firstEnd = clips.first().clip()->endTimecode();
        for (int piece = 0; piece < 2; ++piece) {
            qint32 clipId = 0, logId = 0;
            Media::Timecode in, out;
            QString name, comment;
            QImage picture;
            list >> clipId >> in >> out >> name >> comment >> logId >> picture;
            // The pieces come in the order of the clips, so the piece number also picks the clip.
            const Quarn::ClipPtr clip = clips.at(piece).clip();
            QCOMPARE(clipId, clip->clipId());
            // The pieces follow one another: the second starts on the frame after the first clip's end.
            const QString range = in.toString() + QLatin1Char(' ') + out.toString();
            QVERIFY2(in == (piece == 0 ? pal("10:00:08:00") : firstEnd.addFrames(1)), qPrintable(range));
            QVERIFY2(out == (piece == 0 ? firstEnd : pal("10:00:12:00")), qPrintable(range));
            const Media::TimecodePeriod period(clip->startTimecode(), clip->endTimecode());
            QVERIFY2(period.contains(in) && period.contains(out), qPrintable(range));
        }
        // Checked after both records, so a short read in either one shows up here.
        QCOMPARE(list.status(), QDataStream::Ok);

        const QList<QUrl> urls = mime->urls();
        if (!alt) {
            // One file per piece, not one for the whole entry; each must exist and have content.
            QCOMPARE(urls.size(), 2);
            for (const QUrl& url : urls) {
                QFile file(url.toLocalFile());
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
                QVERIFY(file.size() > 0);
            }
            return;
        }
        // A single HTML file takes the place of the subclip files.
        QCOMPARE(urls.size(), 1);
        QVERIFY(urls.first().toLocalFile().endsWith(QStringLiteral(".html")));
        const QStringList texts = HtmlReaderTest::html5Texts(urls.first().toLocalFile());
        // Each text must match one parsed text in full, not a part of it. The time is the out time
        // of the whole entry, which lies in the second clip.
        for (const char* text : {"Across", "into the next", "10:00:12:00"})
            QVERIFY2(texts.contains(QLatin1String(text)), qPrintable(texts.join(QLatin1Char('|'))));
    }

    // Rows numbered in view order and sorted by time within the span the sequences cover; order keys
    // follow the view.
    void sortModel()
    {
        // Stored out of time order, so an unsorted view would give B, A, C and fail the first
        // check.
        ModelFixture x({stored("B", "10:00:04:00:25/1", "10:00:05:00:25/1", "b"),
                        stored("A", "10:00:01:00:25/1", "10:00:02:00:25/1", "A"),
                        stored("C", "10:00:07:00:25/1", "10:00:08:00:25/1", "c")});
        Logging::LoggingSortModel sort;
        sort.setSourceModel(&x.model);
        // The sort model needs the sequences as well as the source model, since the span it shows
        // comes from them.
        sort.setSequences(x.model.sequences());
        QVERIFY(sort.unifiedPeriod().isValid());
        QAbstractItemModelTester tester(&sort, QAbstractItemModelTester::FailureReportingMode::QtTest);
        sort.sort(Logging::LoggingModel::InColumn, Qt::AscendingOrder);
        QStringList names;
        for (int row = 0; row < sort.rowCount(); ++row)
            names.append(sort.index(row, 4).data().toString());
        QCOMPARE(names, QStringList({"A", "B", "C"}));
        QCOMPARE(sort.index(0, 0).data().toString(), QStringLiteral("001"));
        // The order key counts from 0 while the number shown counts from 001, so the third row has
        // key 2.
        QCOMPARE(x.model.entryAt(sort.mapToSource(sort.index(2, 0)))->order(), 2);
        sort.sort(Logging::LoggingModel::InColumn, Qt::DescendingOrder);
        QCOMPARE(sort.index(0, 4).data().toString(), QStringLiteral("C"));
        // Under the descending sort C stands first yet still shows 003, while its order key
        // becomes 0: the key follows the view, the number does not.
        QCOMPARE(sort.index(0, 0).data().toString(), QStringLiteral("003"));
        QCOMPARE(x.model.entryAt(sort.mapToSource(sort.index(0, 0)))->order(), 0);
        // By comment the view must again start with A, this time from the text "A" against "b" and
        // "c".
        sort.sort(Logging::LoggingModel::CommentColumn, Qt::AscendingOrder);
        QCOMPARE(sort.index(0, 4).data().toString(), QStringLiteral("A"));
    }
};

RIZIVE_TEST(LoggingModelTest)
#include "LoggingModelTest.moc"
