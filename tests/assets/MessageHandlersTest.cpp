#include "AssetsFixture.h"
#include "assets/asset/Asset.h"
#include "assets/clip/Clip.h"
#include "assets/messages/FileMessageHandler.h"
#include "assets/messages/SequenceMessageHandler.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "database/connection/Connection.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMessageLogContext>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QtMessageHandler>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace MessageHandlersTestData {

// Every log line of the scope, debug lines included.
class LogCapture
{
public:
    // Qt takes a plain function as its message handler, which cannot carry an object; the lines
    // are therefore static and shared, and just one capture may live at a time. The handler it
    // replaces is kept for the destructor. Until then messages go to the list and are not passed
    // on.
    LogCapture() { m_previous = qInstallMessageHandler(&LogCapture::record); }
    // Puts the old handler back before it clears, so that later lines do not land in the list. The
    // clearing is needed because the list outlives the object, and the next capture would count
    // old lines.
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QMutexLocker locker(&mutex());
        lines().clear();
    }
    // Counts lines that hold the text, not occurrences: a line that has it twice adds one.
    int count(const QString& text) const
    {
        // The generator's thread may log while the test counts, so reading takes the same lock as
        // appending.
        QMutexLocker locker(&mutex());
        int found = 0;
        for (const QString& line : lines())
            found += line.contains(text) ? 1 : 0;
        return found;
    }
    bool contains(const QString& text) const { return count(text) > 0; }

private:
    static QMutex& mutex()
    {
        // Built on first use, which C++ makes thread-safe, so the first line may come from
        // whichever thread.
        static QMutex lock;
        return lock;
    }
    static QStringList& lines()
    {
        static QStringList recorded;
        return recorded;
    }
    // Runs on the thread that logs. The kind of message is dropped, so debug lines and warnings
    // are matched alike.
    static void record(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker locker(&mutex());
        lines().append(text);
    }
    QtMessageHandler m_previous = nullptr;
};

// A live clip of the fixture's records that has a proxy, so that a refresh alone does not queue it.
Quarn::ClipPtr liveClip(int clipId, bool withProxy)
{
    Quarn::ClipData record = AssetsTest::clipRecord(clipId);
    // Clip 41, for example, gets the proxy id 700041 and the file proxy41.mp4.
    if (withProxy)
        record.setProxy(clipId + 700000, QStringLiteral("proxy%1.mp4").arg(clipId));
    return Quarn::Clip::clipForRecord(record);
}

} // namespace MessageHandlersTestData

using MessageHandlersTestData::LogCapture;

// The file and sequence message handlers on live clips and sequences of the asset register.
class MessageHandlersTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldUpdates_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("idKey");
        // Added to the clip id 41 to give the id in the payload, for example metadata_id 200041 or
        // asset_id 100041. The offsets have to agree with the ids in the fixture's clip record, or
        // the handler finds no clip. As they differ, an id read as the wrong kind misses the clip
        // too.
        QTest::addColumn<int>("idOffset");
        QTest::addColumn<QString>("fieldName");
        // The field the clip announces, -1 for none; with a warning text when the register cannot apply it.
        QTest::addColumn<int>("announced");
        QTest::addColumn<QString>("warning");

        // QTest stores the text literals as QString, but otherwise checks that a value has exactly
        // the column's type, hence the int() around the field.
        QTest::newRow("clip name") << "clip:metadata:updated"
                                   << "metadata_id" << 200000 << "clipname" << int(Quarn::FieldClipName) << "";
        QTest::newRow("keywords are comments")
            << "clip:metadata:updated"
            << "metadata_id" << 200000 << "keywords" << int(Quarn::FieldComment) << "";
        // A field nobody knows is no error: the message counts as handled, nothing is announced
        // and no warning comes from the register.
        QTest::newRow("unknown clip field") << "clip:metadata:updated"
                                            << "metadata_id" << 200000 << "colour" << -1 << "";
        QTest::newRow("capture tape") << "clip:capture:updated"
                                      << "capture_id" << 300000 << "tape" << int(Quarn::FieldTape) << "";
        QTest::newRow("asset comment") << "asset:metadata:updated"
                                       << "asset_id" << 100000 << "comment" << int(Quarn::FieldComment) << "";
        // This field is passed on to the register, which cannot apply it; the warning is the only
        // trace. The two rows after it stop earlier and must leave no such warning.
        QTest::newRow("thumbnail id as thumbnail")
            << "asset:metadata:updated"
            << "asset_id" << 100000 << "thumbnail_id" << -1 << "un handled field: 40";
        QTest::newRow("thumbnail path ignored") << "asset:metadata:updated"
                                                << "asset_id" << 100000 << "thumbnail_path" << -1 << "";
        QTest::newRow("custom not an asset field") << "asset:metadata:updated"
                                                   << "asset_id" << 100000 << "custom" << -1 << "";
    }
    void fieldUpdates()
    {
        QFETCH(QString, subject);
        QFETCH(QString, idKey);
        QFETCH(int, idOffset);
        QFETCH(QString, fieldName);
        QFETCH(int, announced);
        QFETCH(QString, warning);
        AssetsTest::Fixture f;
        FileMessageHandler handler(nullptr, nullptr);
        const Quarn::ClipPtr clip = MessageHandlersTestData::liveClip(41, true);
        // Connected once the clip is complete, so that signals from setting it up are not counted.
        QSignalSpy changes(clip.data(), &Quarn::Asset::valueChanged);
        LogCapture warnings;
        // The handler answers true in every row, even where nothing changes: the result tells that
        // the subject is its own, not that a clip was found.
        QVERIFY(handler.handleMessage(subject,
                                      QVariantMap{{idKey, 41 + idOffset},
                                                  {QStringLiteral("field_name"), fieldName},
                                                  {QStringLiteral("field_value"), QStringLiteral("New")}}));
        QList<int> fields;
        for (const QList<QVariant>& change : qAsConst(changes))
            fields.append(change.first().value<Quarn::Field>());
        // Compares the whole list, so a second or an additional signal fails the row as well as a
        // missing one.
        QCOMPARE(fields, announced < 0 ? QList<int>() : QList<int>{announced});
        // Rows without a warning text still check that the register did not complain.
        if (!warning.isEmpty())
            QVERIFY(warnings.contains(warning));
        else
            QVERIFY(!warnings.contains(QStringLiteral("un handled field")));
    }

    // A refresh reaches the clip of a numeric payload (text of digits included), announces the
    // recording field, and queues a clip without a proxy first; other payloads are handled and do
    // nothing.
    void clipRefreshes_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QVariant>("payload");
        // Decides two things in the test: whether the recording field is announced once, and
        // whether the clip's record is requested again.
        QTest::addColumn<bool>("announced");
        QTest::newRow("number") << "refresh:clip" << QVariant(51) << true;
        QTest::newRow("text of digits") << "refresh:clip" << QVariant(QStringLiteral("51")) << true;
        QTest::newRow("text that is no number") << "refresh:clip" << QVariant(QStringLiteral("x51")) << false;
        // The empty map in front has no clip id; it is passed over and does not stop the 51 behind
        // it.
        QTest::newRow("list") << "refresh:clip:list" << QVariant(QVariantList{QVariantMap(), 51}) << true;
        // A timecode that cannot be read leaves the clip's end as it was, but the clip is still
        // refreshed.
        QTest::newRow("waypoint") << "recording:waypoint"
                                  << QVariant(QVariantMap{{QStringLiteral("clips"), QVariantList{51}},
                                                          {QStringLiteral("timecode"), QStringLiteral("garbage")}})
                                  << true;
        // The key is "clip" here, not "clips", so no clip is found although the id is right.
        QTest::newRow("waypoint without clips")
            << "recording:waypoint" << QVariant(QVariantMap{{QStringLiteral("clip"), 51}}) << false;
    }
    void clipRefreshes()
    {
        QFETCH(QString, subject);
        QFETCH(QVariant, payload);
        QFETCH(bool, announced);
        AssetsTest::Fixture f;
        // Drains the queue before the clip is made and again after, so that no earlier work
        // announces or requests something while the spy is counting.
        QVERIFY(f.waitForGenerator());
        FileMessageHandler handler(nullptr, nullptr);
        // Made without a proxy, since this is what causes the refresh to queue it and the request
        // for /clips/51 to follow.
        const Quarn::ClipPtr clip = MessageHandlersTestData::liveClip(51, false);
        QVERIFY(f.waitForGenerator());
        const Media::Timecode end = clip->endTimecode();
        QSignalSpy changes(clip.data(), &Quarn::Asset::valueChanged);
        QVERIFY(handler.handleMessage(subject, payload));
        // Queued for generation: the clip reads its record again, on the generator's thread, which also
        // announces what that changed (its state); only the recording field is the handler's.
        QVERIFY(f.waitForGenerator());
        int waypoints = 0;
        // Each comparison adds 0 or 1, so signals for other fields, sent by the generation, do not
        // disturb the count.
        for (const QList<QVariant>& change : qAsConst(changes))
            waypoints += change.first().value<Quarn::Field>() == Quarn::FieldRecordingWaypoint;
        QCOMPARE(waypoints, announced ? 1 : 0);
        QCOMPARE(clip->endTimecode(), end);
        // The rows that announce nothing expect no request at all, which also shows that making
        // the clip from its record asks for none.
        QCOMPARE(f.count("GET", QStringLiteral("/clips/51")) > 0, announced);
    }

    void waypointMovesTheEnd()
    {
        AssetsTest::Fixture f;
        FileMessageHandler handler(nullptr, nullptr);
        const Quarn::ClipPtr clip = MessageHandlersTestData::liveClip(52, true);
        QSignalSpy changes(clip.data(), &Quarn::Asset::valueChanged);
        // Has to differ from the end in the fixture's record, or the first mention would not
        // announce FieldEndTimecode.
        const Media::Timecode end = AssetsTest::tc(10, 0, 30, 0);
        // Names clip 52 twice, as a number and as text, and sends the timecode together with its
        // rate so that the text alone gives back the same value.
        QVERIFY(handler.handleMessage(
            QStringLiteral("recording:waypoint"),
            QVariantMap{{QStringLiteral("clips"), QVariantList{52, QStringLiteral("52")}},
                        {QStringLiteral("timecode"), end.toString(Media::Timecode::FormatWithRate)}}));
        QCOMPARE(clip->endTimecode(), end);
        QList<int> fields;
        for (const QList<QVariant>& change : qAsConst(changes))
            fields.append(change.first().value<Quarn::Field>());
        // The second mention of the clip finds the end already there.
        QCOMPARE(fields,
                 (QList<int>{Quarn::FieldEndTimecode, Quarn::FieldRecordingWaypoint, Quarn::FieldRecordingWaypoint}));
    }

    void registerNotices()
    {
        AssetsTest::Fixture f;
        FileMessageHandler handler(nullptr, nullptr);
        const Quarn::ClipPtr clip = MessageHandlersTestData::liveClip(53, true);
        QSignalSpy filesChanged(Quarn::AssetRegister::instance(), &Quarn::AssetRegister::filesChanged);
        // Neither message names a clip: 0 is no clip id, and the other payload lacks clip_id. Both
        // are handled, but the register stays silent.
        QVERIFY(handler.handleMessage(QStringLiteral("clip:added"), 0));
        QVERIFY(handler.handleMessage(QStringLiteral("asset:added"), QVariantMap{{QStringLiteral("asset"), 5}}));
        QCOMPARE(filesChanged.count(), 0);
        QVERIFY(handler.handleMessage(QStringLiteral("clip:added"), 53));
        QVERIFY(handler.handleMessage(QStringLiteral("asset:added"), QVariantMap{{QStringLiteral("clip_id"), 53}}));
        // The spy is never cleared, so the counts run on: 2 here, still 2 after the list with 0,
        // and 3 after the list with 53.
        QCOMPARE(filesChanged.count(), 2);
        // Restored clips land in a media space too; a list of no clip tells nothing.
        QVERIFY(handler.handleMessage(QStringLiteral("clips:restored:list"), QVariantList{0}));
        QCOMPARE(filesChanged.count(), 2);
        QVERIFY(handler.handleMessage(QStringLiteral("clips:restored:list"), QVariantList{53}));
        QCOMPARE(filesChanged.count(), 3);
        QVERIFY(clip->isValid());
        // Removal turns the clip invalid but does not destroy it; the pointer held here can still
        // be asked.
        QVERIFY(handler.handleMessage(QStringLiteral("clip:removed"), 53));
        QVERIFY(!clip->isValid());
    }

    void fileSubjects_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QVariant>("payload");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("warning");
        // A file subject needs a third part, as in files:restored:job. Without it the handler
        // warns but still answers true.
        QTest::newRow("two parts") << "files:restored" << QVariant(QVariantList{1}) << true << "unexpected flags";
        // An unknown action is the opposite case: it warns too, but answers false.
        QTest::newRow("unknown action") << "files:moved:x" << QVariant(QVariantList{1}) << false << "unknown message:";
        // An empty map gives no file id, so the list counts as empty although it has an entry.
        QTest::newRow("no files") << "files:archived:x" << QVariant(QVariantList{QVariantMap()}) << true
                                  << "\"archived\"  - no files";
        QTest::newRow("no restored clips")
            << "clips:restored:list" << QVariant(QVariantList{}) << true << "clips:restored:list - no clips";
        QTest::newRow("another subject") << "user:message" << QVariant(1) << false << "";
    }
    void fileSubjects()
    {
        QFETCH(QString, subject);
        QFETCH(QVariant, payload);
        QFETCH(bool, handled);
        QFETCH(QString, warning);
        AssetsTest::Fixture f;
        FileMessageHandler handler(nullptr, nullptr);
        LogCapture warnings;
        QCOMPARE(handler.handleMessage(subject, payload), handled);
        // An empty text means that the log is not checked. QVERIFY2 names the missing text when
        // the check fails.
        if (!warning.isEmpty())
            QVERIFY2(warnings.contains(warning), qPrintable(warning));
    }

    // Files name their clips through the database: a clip with two of the files is refreshed once, a
    // clip found by its audio file too, and a virtual sub-clip of a file not at all.
    void restoredFilesRefreshTheirClips()
    {
        AssetsTest::Fixture f;
        // Without a database there is nothing to look the clips up in, so the test ends here.
        if (!f.useDatabase())
            return;
        Database::Connection* db = Database::Connection::keepAlive(QStringLiteral("corvanel"));
        // Runs before the inserts as well as at the end, because a failing QVERIFY leaves the
        // function at once and its rows stay behind for the next run. The essence rows go first,
        // then the clips they name.
        const auto cleanUp = [db] {
            db->execute(QStringLiteral("DELETE FROM corvanel.video_essence WHERE clip_id BETWEEN 910001 AND 910003"));
            db->execute(QStringLiteral("DELETE FROM corvanel.audio_essence WHERE clip_id BETWEEN 910001 AND 910003"));
            db->execute(QStringLiteral("DELETE FROM corvanel.clips WHERE clip_id BETWEEN 910001 AND 910003"));
        };
        cleanUp();
        QVERIFY(db->execute(QStringLiteral("INSERT INTO corvanel.clips (clip_id, virtual_parent_clip_id) VALUES "
                                           "(910001, NULL), (910002, NULL), (910003, 910001)"))
                    .isActive());
        // Clip 910001 has two files, 920001 and 920002, so restoring both finds it twice; the log
        // must still show one refresh.
        QVERIFY(db->execute(QStringLiteral("INSERT INTO corvanel.video_essence (file_id, clip_id) VALUES "
                                           "(920001, 910001), (920002, 910001), (920003, 910003)"))
                    .isActive());
        // Clip 910002 has no video row, so it can be found only through its audio file 920004.
        QVERIFY(db->execute(QStringLiteral("INSERT INTO corvanel.audio_essence (file_id, clip_id) VALUES "
                                           "(920004, 910002)"))
                    .isActive());
        FileMessageHandler handler(nullptr, nullptr);
        const Quarn::ClipPtr first = MessageHandlersTestData::liveClip(910001, true);
        const Quarn::ClipPtr second = MessageHandlersTestData::liveClip(910002, true);
        const Quarn::ClipPtr subClip = MessageHandlersTestData::liveClip(910003, true);
        // Work left from making the clips ends here, before the log and the signals are counted.
        QVERIFY(f.waitForGenerator());
        QSignalSpy filesChanged(Quarn::AssetRegister::instance(), &Quarn::AssetRegister::filesChanged);
        {
            LogCapture log;
            // Mixes a number, digits as text and a map. The first two are read as file ids, the
            // map is passed over.
            QVERIFY(handler.handleMessage(QStringLiteral("files:restored:job"),
                                          QVariantList{920001, QStringLiteral("920002"), QVariantMap(), 920004}));
            QCOMPARE(log.count(QStringLiteral("refreshClip refreshing...: 910001")), 1);
            QCOMPARE(log.count(QStringLiteral("refreshClip refreshing...: 910002")), 1);
            QCOMPARE(log.count(QStringLiteral("refreshClip ID: 910003")), 0);
        }
        // The restored files land in a media space: once for the message. Archived ones stay where they are.
        QCOMPARE(filesChanged.count(), 1);
        QVERIFY(handler.handleMessage(QStringLiteral("files:archived:job"), QVariantList{920001}));
        QCOMPARE(filesChanged.count(), 1);
        // Lets queued work finish before the rows are deleted.
        QVERIFY(f.waitForGenerator());
        cleanUp();
    }

    void sequenceLocks_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<QString>("owner");
        QTest::newRow("lock") << "sequence:lock"
                              << QVariantMap{{QStringLiteral("sequence_id"), 61}, {QStringLiteral("owner_name"), "bob"}}
                              << "bob";
        // The id comes as text and no owner is given: the lock is released and the owner becomes
        // empty.
        QTest::newRow("release without owner")
            << "sequence:release" << QVariantMap{{QStringLiteral("sequence_id"), QStringLiteral("61")}} << "";
        // Sequence 62 is named, so the sequence 61 of the test has to keep its owner.
        QTest::newRow("another sequence")
            << "sequence:lock" << QVariantMap{{QStringLiteral("sequence_id"), 62}, {QStringLiteral("owner_name"), "x"}}
            << "ann";
        QTest::newRow("no id") << "sequence:lock" << QVariantMap{{QStringLiteral("owner_name"), "x"}} << "ann";
    }
    void sequenceLocks()
    {
        QFETCH(QString, subject);
        QFETCH(QVariantMap, payload);
        QFETCH(QString, owner);
        AssetsTest::Fixture f;
        SequenceMessageHandler handler(nullptr, nullptr);
        const Quarn::SequencePtr sequence = Quarn::Sequence::sequenceForId(61, 0);
        // An owner is set first, so that an untouched sequence ("ann") and a released one (empty)
        // can be told apart.
        sequence->setOwner(QStringLiteral("ann"));
        QVERIFY(handler.handleMessage(subject, payload));
        QCOMPARE(sequence->owner(), owner);
        // A clip subject is refused with false even though its id 61 is that of the sequence.
        QVERIFY(!handler.handleMessage(QStringLiteral("refresh:clip"), 61));
    }

    // Both register with a dispatcher and leave it when destroyed, so a later message reaches nobody.
    void dispatcherRegistration()
    {
        AssetsTest::Fixture f;
        SystemMessageHandler dispatcher(QStringLiteral("handlers_test"));
        // The proxy keeps the refresh from queueing the clip, so a message gives exactly one
        // signal and no wait is needed.
        const Quarn::ClipPtr clip = MessageHandlersTestData::liveClip(71, true);
        QSignalSpy changes(clip.data(), &Quarn::Asset::valueChanged);
        {
            // The inner block destroys both handlers while the dispatcher still lives, which is
            // what the test is about.
            FileMessageHandler files(&dispatcher, nullptr);
            SequenceMessageHandler sequences(&dispatcher, nullptr);
            dispatcher.handleMessage(SystemMessage(QStringLiteral("refresh:clip"), 71, QStringLiteral("elsewhere")));
            QCOMPARE(changes.count(), 1);
        }
        dispatcher.handleMessage(SystemMessage(QStringLiteral("refresh:clip"), 71, QStringLiteral("elsewhere")));
        // Still 1: the second message found no handler to refresh the clip.
        QCOMPARE(changes.count(), 1);
        dispatcher.shutdown();
    }
};

RIZIVE_TEST(MessageHandlersTest)
#include "MessageHandlersTest.moc"
