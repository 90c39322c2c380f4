#include "archive/restore/VaulkJob.h"

#include "RestoreServerFixture.h"
#include "archive/restore/RestoreSettings.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/archive/StandInVaulkServer.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/records/ClipBuilder.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

namespace VaulkJobTesting {

using S = Testing::StandInVaulkServer;

// At 25 frames a second the 50-frame clips last 2 seconds and the 100-frame clips 4, which decides
// which of the timecodes from at() lie inside them.
const Media::FrameRate jobTestRate(25, 1, false);

// A clip of the given length from 10:00:00:00, known to the register as it would be after a load.
Quarn::ClipPtr restoreClip(int clipId, int lengthFrames, int parentId = -1)
{
    // A parent is passed only by fillFromSections, whose master row expects it in place of the
    // clip.
    return Testing::ClipBuilder(clipId)
        .withAsset()
        .named()
        .parent(parentId)
        .rate(jobTestRate)
        .frames(lengthFrames)
        .loaded()
        .clip();
}

// Counts from the clips' common start: at(1) is 10:00:01:00, 25 frames in, while at(59) lies far
// beyond the end of a 100-frame clip.
Media::Timecode at(int seconds, int frames = 0)
{
    return Media::Timecode(10, 0, seconds, frames, jobTestRate);
}

// An unreadable or absent file gives an empty array, which cannot equal the 32-byte digest of a
// file that was read.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// The payload of an item notice: job id, the item's UUID as its 16 raw bytes, then the state or
// the percentage. The order and the 32-bit width of the numbers are part of the format, hence the
// casts to qint32.
QByteArray itemSignal(int jobId, const QUuid& item, qint32 value)
{
    return S::streamed(qint32(jobId)) + item.toRfc4122() + S::streamed(value);
}

} // namespace VaulkJobTesting

using namespace VaulkJobTesting;

class VaulkJobTest : public QObject
{
    Q_OBJECT

    RestoreServerFixture m_restore;
    // Raised before each use, so the first clip is 7101. The register lives for the whole run, and
    // an id used twice would let one test meet the clip of another.
    int m_nextClip = 7100;

    // A job the stand-in made, as the restore page makes it.
    Vaulk::VaulkJobPtr createdJob()
    {
        Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
        const int id = m_restore.proxy->createRestoreJob();
        if (id != -1)
            job->setId(id);
        return job;
    }

    // Clips made by ffmpeg as the archive's copies, each of its own size.
    QList<Quarn::ClipPtr> archivedClips(const Testing::TemporaryFolder& folder, int count)
    {
        // Returns an empty list as soon as one file can't be made, so callers check the size
        // before they use the clips.
        QList<Quarn::ClipPtr> clips;
        QDir().mkpath(folder.filePath("archive"));
        for (int i = 0; i < count; ++i) {
            const int clipId = ++m_nextClip;
            const QString path = folder.filePath(QStringLiteral("archive/clip%1.mov").arg(clipId));
            QString error;
            // The width grows by 16 with each clip: 64x48, 80x48, 96x48. With pictures of
            // different sizes, a file restored under the wrong clip's name shows up in the
            // comparison of hashes.
            QStringList input = Testing::FfmpegFixtures::videoInput(QStringLiteral("%1x48").arg(64 + 16 * i));
            if (!Testing::FfmpegFixtures::make(path, input + QStringList{"-t", "2", "-c:v", "mpeg4"}, &error)) {
                qWarning() << error;
                return {};
            }
            // The file is tied to the clip id, by which the server finds what to copy. The two
            // seconds of video match the 50 frames given to the clip below.
            m_restore.vaulk.setArchivedFile(S::ItemKind::Clip, clipId, path);
            clips << restoreClip(clipId, 50);
        }
        return clips;
    }

private slots:
    void initTestCase()
    {
        // The password set here is the one editsGatheredIntoOneUpdate expects in the job it finds
        // on the server.
        Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("secret-pw"));
        Quarn::AssetRegister::create();
        QVERIFY(m_restore.start());
    }

    // The proxy goes down before the register, so no late notice reaches the jobs while the clips'
    // register is being destroyed.
    void cleanupTestCase()
    {
        m_restore.stop();
        Quarn::AssetRegister::destroy();
    }

    void init()
    {
        // After serverKilledMidRestore fails halfway, the server may still be down. It has to come
        // back on its old port, since the setting and the proxy keep that one.
        if (!m_restore.vaulk.rpc())
            QVERIFY(m_restore.vaulk.start(m_restore.vaulk.port()));
        // Undoes the slow copying of serverKilledMidRestore, and empties the call list so that the
        // counts in a test are its own. init also runs before each data row.
        m_restore.vaulk.setChunkDelayMs(0);
        m_restore.vaulk.clearCalls();
        QTRY_VERIFY_WITH_TIMEOUT(m_restore.proxy->isConnected(), 10000);
    }

    // Start refuses what it cannot send, before any call; a location outside the media space is
    // refused by the update too.
    void startRefusals_data()
    {
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("warning");
        // Each row has one thing wrong and the rest in order, so the expected warning can have
        // only that cause. The first three are refused by start itself, the others by the update
        // that start makes.
        QTest::newRow("no id") << false << "News"
                               << "Content/a"
                               << "VaulkJob::start: can't start jobs with no id";
        QTest::newRow("no target") << true << ""
                                   << "Content/a"
                                   << "VaulkJob::start: can't start jobs with no target";
        QTest::newRow("no location") << true << "News"
                                     << ""
                                     << "VaulkJob::start: can't start jobs with no restore location";
        QTest::newRow("absolute location")
            << true << "News"
            << "/etc"
            << "VaulkJob::update: refusing a restore location outside the media space: \"/etc\"";
        // One step up leaves Content for the root of the media space, and the second leaves the
        // space, so a harmless first part does not make the path acceptable.
        QTest::newRow("climbing location")
            << true << "News"
            << "Content/../../home"
            << "VaulkJob::update: refusing a restore location outside the media space: \"Content/../../home\"";
        // The location has single backslashes; the warning prints it quoted, with each one
        // doubled, which makes four in the source of the expected text. The row holds that
        // backslashes count as separators on every platform.
        QTest::newRow("backslash climb")
            << true << "News"
            << "Content\\..\\x"
            << "VaulkJob::update: refusing a restore location outside the media space: \"Content\\\\..\\\\x\"";
        // A drive letter is refused on every platform, also where "C:/x" would be an ordinary
        // relative path.
        QTest::newRow("drive letter") << true << "News"
                                      << "C:/x"
                                      << "VaulkJob::update: refusing a restore location outside the media space: "
                                         "\"C:/x\"";
    }

    void startRefusals()
    {
        QFETCH(bool, created);
        QFETCH(QString, target);
        QFETCH(QString, location);
        QFETCH(QString, warning);
        Vaulk::VaulkJobPtr job = created ? createdJob() : Vaulk::VaulkJobPtr(new Vaulk::VaulkJob);
        QCOMPARE(job->state(), JobConfiguring);
        job->setRestoreTarget(target, false);
        job->setRestoreLocation(location, false);
        job->addEntry(restoreClip(++m_nextClip, 50), Media::Timecode(), Media::Timecode(), -1);
        // Set up after the edits, so that only a state change caused by start would be counted.
        QSignalSpy state(job.data(), &Vaulk::VaulkJob::stateChanged);
        // Must be announced before the call. QtTest fails the test if the message does not come,
        // so this also checks that the refusal is reported.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QVERIFY(!job->start());
        // Neither an update nor a start was sent, and the job is left as before: configuring and
        // editable, so the user can correct it and try again.
        QCOMPARE(m_restore.vaulk.callCount(S::MethodUpdateRestoreJob), 0);
        QCOMPARE(m_restore.vaulk.callCount(S::MethodStartRestoreJob), 0);
        QCOMPARE(job->state(), JobConfiguring);
        QVERIFY(!job->isReadOnly());
        QCOMPARE(state.count(), 0);
    }

    // A burst of edits within a second reaches the server as one update a second after the first
    // edit; while the job runs an edit sends nothing.
    void editsGatheredIntoOneUpdate()
    {
        Vaulk::VaulkJobPtr job = createdJob();
        QVERIFY(job->id() != -1);
        const Quarn::ClipPtr clip = restoreClip(++m_nextClip, 100);
        QElapsedTimer clock;
        clock.start();
        job->setName(QStringLiteral("Evening news"), true);
        job->setRestoreTarget(QStringLiteral("News"), true);
        job->setRestoreLocation(QStringLiteral("Content/restored"), true);
        job->addEntry(clip, at(1), at(2), -1);
        QTest::qWait(700);
        // Falls 700 ms into the waiting time. If it led to an update of its own, that would arrive
        // about 1700 ms after the start, inside the 1300 ms waited below, and the count would be
        // 2.
        job->setLinkToMaster(true, true);
        QTRY_COMPARE_WITH_TIMEOUT(m_restore.vaulk.callCount(S::MethodUpdateRestoreJob), 1, 3000);
        // The 50 ms below a full second leave room for a coarse Qt timer, which may fire up to 5
        // percent early.
        QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(1300);
        QCOMPARE(m_restore.vaulk.callCount(S::MethodUpdateRestoreJob), 1);
        const Vaulk::RestoreJob sent = m_restore.vaulk.updatedJobs().last();
        QCOMPARE(sent.id, job->id());
        QCOMPARE(sent.name, QStringLiteral("Evening news"));
        // The update carries the current user's password; serverKilledMidRestore checks that the
        // server's job list does not hand it back.
        QCOMPARE(sent.password, QStringLiteral("secret-pw"));
        QCOMPARE(sent.restoreTarget, QStringLiteral("News"));
        QCOMPARE(sent.restoreLocation, QStringLiteral("Content/restored"));
        QCOMPARE(sent.items.size(), 1);
        QCOMPARE(sent.items.first().clipId, clip->clipId());
        QCOMPARE(sent.items.first().inPoint, at(1));
        QCOMPARE(sent.items.first().outPoint, at(2));
        // The job has to keep the very id it sent, since later notices name the item by it.
        QCOMPARE(sent.items.first().id, job->entry(0).restoreItemId());

        // Running: the timer still runs out, but nothing is sent.
        m_restore.vaulk.sendSignal(S::SignalRestoreStarted, S::streamed(qint32(job->id())));
        QTRY_COMPARE(job->state(), JobInProgress);
        QVERIFY(job->isReadOnly());
        job->setName(QStringLiteral("renamed"), true);
        QTest::qWait(1300);
        // Still the one update from before. The rename changed only the job at hand, as a running
        // restore must not be reconfigured from outside.
        QCOMPARE(m_restore.vaulk.callCount(S::MethodUpdateRestoreJob), 1);
    }

    // Entry ids rise across jobs; insertion positions, bounded point moves and the points sent.
    void entryEdits()
    {
        Vaulk::VaulkJobPtr first(new Vaulk::VaulkJob);
        Vaulk::VaulkJobPtr second(new Vaulk::VaulkJob);
        const Quarn::ClipPtr clip = restoreClip(++m_nextClip, 100);
        QSignalSpy added(second.data(), &Vaulk::VaulkJob::entryAdded);
        QSignalSpy changed(second.data(), &Vaulk::VaulkJob::entryChanged);
        const int a = first->addEntry(clip, Media::Timecode(), Media::Timecode(), -1);
        const int b = second->addEntry(clip, Media::Timecode(), Media::Timecode(), -1);
        // The ids come from one counter for all jobs, so an id names an entry without its job.
        QVERIFY(b > a);
        const Vaulk::VaulkJobEntry copy = second->entry(0);
        // The inserted copy gets an id of its own. Inserted at 0 it stands before the original,
        // and the order is now c, b.
        const int c = second->insertEntry(copy, 0);
        QVERIFY(c > b);
        QCOMPARE(second->entry(0).id(), c);
        QCOMPARE(added.count(), 2);
        // The signal passes on the position as it was asked for, so an appended entry reports -1
        // and not its real place.
        QCOMPARE(added.at(0).at(1).toInt(), -1);
        QCOMPARE(added.at(1).at(1).toInt(), 0);

        // The whole clip: effective points are the clip's own.
        const Vaulk::VaulkJobEntry entry = second->entryForId(b);
        QCOMPARE(entry.inPoint(), clip->startTimecode());
        QCOMPARE(entry.outPoint(), clip->endTimecode());
        QCOMPARE(entry.name(), clip->name());
        // An in-point on the out-point, or outside the clip, is refused; one on the current in-point
        // changes nothing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^setEntryStart: timecode is before entry end:"));
        // The out-point is the last frame of the entry, and in- and out-point must differ.
        second->setEntryStart(entry, clip->endTimecode());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^setEntryStart: timecode is outside bounds of file:"));
        // 59 seconds into a clip of 4 seconds, so this breaks the bounds of the clip and not just
        // the order of the points.
        second->setEntryStart(entry, at(59));
        second->setEntryStart(entry, clip->startTimecode());
        QCOMPARE(changed.count(), 0);
        second->setEntryStart(entry, at(1));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^setEntryEnd: timecode is after entry start:"));
        // The in-point was moved to the same place just before, so the end is measured against the
        // job's present in-point.
        second->setEntryEnd(entry, at(1));
        second->setEntryEnd(entry, at(2));
        // Two accepted moves make two signals; the three refusals and the move to the same place
        // made none.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(second->entryForId(b).inPoint(), at(1));
        QCOMPARE(second->entryForId(b).outPoint(), at(2));
        // An unknown id is no error: the result is an entry with id -1 and no clip, which callers
        // have to check for.
        QCOMPARE(second->entryForId(9999999).id(), -1);
        QVERIFY(!second->entryForId(9999999).clip());

        // Turns c, b into b, c. After the first removal entryForId gives the entry with id -1, so
        // the second removal finds nothing and returns false.
        QVERIFY(second->moveEntry(second->entryForId(c), 1));
        QCOMPARE(second->entry(1).id(), c);
        QVERIFY(second->removeEntry(second->entryForId(c)));
        QVERIFY(!second->removeEntry(second->entryForId(c)));
        QCOMPARE(second->entryCount(), 1);
    }

    // Whole clips travel without points; every update gives new item ids, and a notice for an old
    // one finds nothing.
    void updateRenewsItems()
    {
        Vaulk::VaulkJobPtr job = createdJob();
        job->setRestoreLocation(QStringLiteral("Content"), false);
        const Quarn::ClipPtr clip = restoreClip(++m_nextClip, 100);
        job->addEntry(clip, clip->startTimecode(), clip->endTimecode(), -1);
        QVERIFY(job->update());
        const Vaulk::RestoreItem sent = m_restore.vaulk.updatedJobs().last().items.first();
        // Points equal to the clip's own bounds are left out, so the server is asked for the whole
        // clip instead of a section that happens to cover it.
        QVERIFY(sent.inPoint.isNull());
        QVERIFY(sent.outPoint.isNull());
        const QUuid old = job->entry(0).restoreItemId();
        QVERIFY(!old.isNull());
        QVERIFY(job->update());
        // The id is renewed although nothing was edited in between. The entry also starts over,
        // configuring and at 0 percent, so it shows nothing from the earlier item.
        QVERIFY(job->entry(0).restoreItemId() != old);
        QCOMPARE(job->entry(0).restoreState(), int(JobConfiguring));
        QCOMPARE(job->entry(0).progress(), 0);
        QSignalSpy progress(job.data(), &Vaulk::VaulkJob::progressChanged);
        QTest::ignoreMessage(QtWarningMsg, " - failed to find matching restore clip");
        m_restore.vaulk.sendSignal(S::SignalItemProgressChanged, itemSignal(job->id(), old, 40));
        // progressChanged comes even though no entry matched, which lets the test wait for the
        // notice before it checks that nothing moved.
        QVERIFY(progress.wait(5000));
        QCOMPARE(job->entry(0).progress(), 0);
    }

    // The server's notices as the job takes them: other jobs' ignored, unknown states refused,
    // progress bounded to 0..100.
    void serverNotices_data()
    {
        QTest::addColumn<qint32>("signal");
        QTest::addColumn<int>("jobOffset");
        QTest::addColumn<qint32>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("warning");
        QTest::newRow("state complete") << qint32(S::SignalItemStateChanged) << 0 << qint32(JobComplete)
                                        << int(JobComplete) << 0 << "";
        // The offset of 1 makes the job id that of another job while the item id is still right,
        // so only the job id can cause the notice to be ignored.
        QTest::newRow("other job's state")
            << qint32(S::SignalItemStateChanged) << 1 << qint32(JobComplete) << int(JobConfiguring) << 0 << "";
        QTest::newRow("unknown state") << qint32(S::SignalItemStateChanged) << 0 << qint32(3) << int(JobConfiguring)
                                       << 0 << "^VaulkJob::onRestoreItemStateChanged: ignoring unknown state 3";
        QTest::newRow("progress 60") << qint32(S::SignalItemProgressChanged) << 0 << qint32(60) << int(JobConfiguring)
                                     << 60 << "";
        // 250 is brought down to 100 and, in the next row, -7 up to 0. Both are reported with a
        // warning but not dropped.
        QTest::newRow("progress above 100") << qint32(S::SignalItemProgressChanged) << 0 << qint32(250)
                                            << int(JobConfiguring) << 100 << "^VaulkJob::onRestoreItemProgressChanged";
        QTest::newRow("progress below 0") << qint32(S::SignalItemProgressChanged) << 0 << qint32(-7)
                                          << int(JobConfiguring) << 0 << "^VaulkJob::onRestoreItemProgressChanged";
    }

    void serverNotices()
    {
        QFETCH(qint32, signal);
        QFETCH(int, jobOffset);
        QFETCH(qint32, value);
        QFETCH(int, state);
        QFETCH(int, progress);
        QFETCH(QString, warning);
        Vaulk::VaulkJobPtr job = createdJob();
        job->setRestoreLocation(QStringLiteral("Content"), false);
        job->addEntry(restoreClip(++m_nextClip, 100), Media::Timecode(), Media::Timecode(), -1);
        QVERIFY(job->update());
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        // Sent after the update on purpose, since the update gives the entry the item id used
        // here.
        m_restore.vaulk.sendSignal(signal, itemSignal(job->id() + jobOffset, job->entry(0).restoreItemId(), value));
        // A notice for this job's own restore start follows as a marker that the first has arrived.
        m_restore.vaulk.sendSignal(S::SignalRestoreStarted, S::streamed(qint32(job->id())));
        QTRY_COMPARE(job->state(), JobInProgress);
        // The start of the job leaves its entries' states alone, so the marker does not blur the
        // rows that expect JobConfiguring.
        QCOMPARE(job->entry(0).restoreState(), state);
        QCOMPARE(job->entry(0).progress(), progress);
    }

    // Completion: with errors failed and the messages kept, else complete; editable again either way.
    void completion_data()
    {
        QTest::addColumn<bool>("errors");
        QTest::addColumn<int>("state");
        QTest::newRow("errors") << true << int(JobFailed);
        QTest::newRow("clean") << false << int(JobComplete);
    }

    void completion()
    {
        QFETCH(bool, errors);
        QFETCH(int, state);
        Vaulk::VaulkJobPtr job = createdJob();
        m_restore.vaulk.sendSignal(S::SignalRestoreStarted, S::streamed(qint32(job->id())));
        // Waits for the job to become read-only before the spy is made, so the spy sees only the
        // change back to editable.
        QTRY_VERIFY(job->isReadOnly());
        QSignalSpy readOnly(job.data(), &Vaulk::VaulkJob::readOnlyChanged);
        // The same messages go out in both rows. The error flag alone decides between failed and
        // complete, and the messages are kept in either case.
        const QStringList messages{QStringLiteral("disk full")};
        m_restore.vaulk.sendSignal(S::SignalRestoreCompleted,
                                   S::streamed(qint32(job->id())) + S::streamed(errors) + S::streamed(messages));
        QVERIFY(readOnly.wait(5000));
        QCOMPARE(int(job->state()), state);
        QCOMPARE(job->errorMessages(), messages);
        QVERIFY(!job->isReadOnly());
        QVERIFY(job->isEditable());
    }

    // A clip of 100 frames at 50 % and an image-sized part at 0 % make 25 %, only while the job runs.
    void progressWeighsEntries()
    {
        Vaulk::VaulkJobPtr job = createdJob();
        const Quarn::ClipPtr clip = restoreClip(++m_nextClip, 100);
        const Quarn::ClipPtr other = restoreClip(++m_nextClip, 100);
        job->addEntry(clip, Media::Timecode(), Media::Timecode(), -1);
        job->addEntry(other, Media::Timecode(), Media::Timecode(), -1);
        // The out-point is the last frame itself, so the count must include it; a plain difference
        // of the points would give 99.
        QCOMPARE(job->entry(0).period().frameCountInclusive(), 100);
        job->setEntryProgress(job->entry(0).id(), 50);
        // Minus one stands for no progress, so the sum is (50 x 100 + 0 x 100) / 200 = 25.
        job->setEntryProgress(job->entry(1).id(), -1);
        // Until the job runs its progress stays 0, whatever its entries hold.
        QCOMPARE(job->progress(), 0); // configuring
        m_restore.vaulk.sendSignal(S::SignalRestoreStarted, S::streamed(qint32(job->id())));
        QTRY_COMPARE(job->state(), JobInProgress);
        QCOMPARE(job->progress(), 25);

        // Every frame weighs, the last one included: a one-frame entry is a quarter of four frames.
        Vaulk::VaulkJobPtr small = createdJob();
        small->addEntry(restoreClip(++m_nextClip, 3), Media::Timecode(), Media::Timecode(), -1);
        small->addEntry(restoreClip(++m_nextClip, 1), Media::Timecode(), Media::Timecode(), -1);
        // 3 frames at 100 and 1 frame at 0 make 300 / 4 = 75. Without the last frame the entries
        // would weigh 2 and 0, and the result would be 100.
        small->setEntryProgress(small->entry(0).id(), 100);
        small->setEntryProgress(small->entry(1).id(), 0);
        m_restore.vaulk.sendSignal(S::SignalRestoreStarted, S::streamed(qint32(small->id())));
        QTRY_COMPARE(small->state(), JobInProgress);
        QCOMPARE(small->progress(), 75);
    }

    // A record from the server's list becomes entries with the item's names, backups and states.
    void takesServerRecord()
    {
        const Quarn::ClipPtr clip = restoreClip(++m_nextClip, 100);
        Vaulk::RestoreJob record;
        record.id = 4242;
        record.name = QStringLiteral("From server");
        record.state = JobInProgress;
        Vaulk::RestoreItem item;
        item.id = QUuid::createUuid();
        item.clipId = clip->clipId();
        item.name = QStringLiteral("own name");
        item.backupId = 9;
        item.state = JobComplete;
        item.progress = 100;
        Vaulk::RestoreItem nothing; // no clip, image or file: skipped
        // Differs from item in id, state and progress only, so the second entry shows how values
        // out of range are taken: state 12345 becomes JobStateNone, and 900 percent becomes 100.
        Vaulk::RestoreItem odd = item;
        odd.id = QUuid::createUuid();
        odd.state = JobState(12345);
        odd.progress = 900;
        record.items = {item, nothing, odd};
        Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
        QSignalSpy readOnly(job.data(), &Vaulk::VaulkJob::readOnlyChanged);
        QSignalSpy names(job.data(), &Vaulk::VaulkJob::nameChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^VaulkJob::setJobConfig: unknown item state 12345"));
        job->setJobConfig(record);
        QCOMPARE(job->id(), 4242);
        // Three items give two entries, because the one without clip, image or file is left out.
        QCOMPARE(job->entryCount(), 2);
        QCOMPARE(job->entry(0).clip(), clip);
        QCOMPARE(job->entry(0).name(), QStringLiteral("own name"));
        QCOMPARE(job->entry(0).backupId(), 9);
        QCOMPARE(job->entry(0).restoreItemId(), item.id);
        QCOMPARE(job->entry(0).restoreState(), int(JobComplete));
        QCOMPARE(job->entry(1).restoreState(), int(JobStateNone));
        QCOMPARE(job->entry(1).progress(), 100);
        // Only the first entry counts. The odd one also stands at 100 percent, but completion goes
        // by state and not by progress.
        QCOMPARE(job->completedCount(), 1);
        QVERIFY(job->isReadOnly());
        // A record in progress makes the job read-only, with one signal. The name is taken over
        // without nameChanged, so loading does not look like an edit.
        QCOMPARE(readOnly.count(), 1);
        QCOMPARE(names.count(), 0);
        // Loading armed no update.
        QTest::qWait(1200);
        QCOMPARE(m_restore.vaulk.callCount(S::MethodUpdateRestoreJob), 0);
    }

    // Notices find their entry by item id after a newer server record reordered and dropped entries:
    // the place remembered from an earlier notice is not trusted.
    void noticesFollowReorderedEntries()
    {
        const QList<Quarn::ClipPtr> clips{restoreClip(++m_nextClip, 100), restoreClip(++m_nextClip, 100),
                                          restoreClip(++m_nextClip, 100)};
        Vaulk::VaulkJobPtr job = createdJob();
        QVERIFY(job->id() != -1);
        Vaulk::RestoreJob record;
        record.id = job->id();
        record.name = QStringLiteral("reordered");
        record.state = JobConfigured;
        for (const Quarn::ClipPtr& clip : clips) {
            Vaulk::RestoreItem item;
            item.id = QUuid::createUuid();
            item.clipId = clip->clipId();
            item.state = JobConfigured;
            record.items << item;
        }
        // Sends a progress notice and waits for the job to report it. False means that no
        // progressChanged came within five seconds.
        const auto noticeAndWait = [&](const QUuid& item, qint32 percent) {
            m_restore.vaulk.sendSignal(S::SignalItemProgressChanged, itemSignal(job->id(), item, percent));
            QSignalSpy progress(job.data(), &Vaulk::VaulkJob::progressChanged);
            return progress.wait(5000);
        };
        job->setJobConfig(record);
        // A first notice for the item in place 2 gives the job a place to remember, which the
        // shorter record below makes invalid.
        QVERIFY(noticeAndWait(record.items.at(2).id, 30));
        QCOMPARE(job->entry(2).progress(), 30);

        Vaulk::RestoreJob newer = record;
        // Item 2 moves to place 0, item 0 from place 0 to place 1, and item 1 is gone, so no
        // remaining item keeps its old place.
        newer.items = {record.items.at(2), record.items.at(0)};
        // Entries take their progress from the record, so the newer one has to carry the 30
        // percent already reported for the check below to find it.
        newer.items[0].progress = 30;
        job->setJobConfig(newer);
        QCOMPARE(job->entryCount(), 2);
        QVERIFY(noticeAndWait(record.items.at(0).id, 70));
        QCOMPARE(job->entry(1).clip(), clips.at(0));
        QCOMPARE(job->entry(1).progress(), 70);
        QCOMPARE(job->entry(0).progress(), 30);
        QTest::ignoreMessage(QtWarningMsg, " - failed to find matching restore clip");
        // The notice for the dropped item must not fall to the entry that now stands in its old
        // place 1, so both percentages have to stay as they were.
        QVERIFY(noticeAndWait(record.items.at(1).id, 90));
        QCOMPARE(job->entry(0).progress(), 30);
        QCOMPARE(job->entry(1).progress(), 70);
    }

    // A job the server refuses to remove says so.
    void removeRefused()
    {
        Vaulk::VaulkJobPtr job = createdJob();
        // The first call removes the job on the server, so the second asks for one that is no
        // longer there and is refused.
        QVERIFY(job->remove());
        QTest::ignoreMessage(QtWarningMsg, "VaulkJob::remove: failed to remove job");
        QVERIFY(!job->remove());
    }

    // Sections become entries as the restore settings say.
    void fillFromSections_data()
    {
        QTest::addColumn<bool>("wholeClip");
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("prune");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("firstName");
        // Four sections go in, and the one without a clip is left out in every row, which leaves
        // three. Whole clips join the two sections of a into one entry beside b; masters join a
        // and b, which have the same parent; pruning drops them all, as these clips count as
        // online.
        QTest::newRow("sections as given") << false << false << false << 3 << "Scene 4";
        QTest::newRow("whole clips once") << true << false << false << 2 << "";
        QTest::newRow("masters once") << true << true << false << 1 << "";
        QTest::newRow("online sections pruned") << false << false << true << 0 << "";
    }

    void fillFromSections()
    {
        QFETCH(bool, wholeClip);
        QFETCH(bool, master);
        QFETCH(bool, prune);
        QFETCH(int, entries);
        QFETCH(QString, firstName);
        // The three settings are overridden for each row, since fillJobFromRestoreEntries is given
        // only the job and the sections.
        Settings* settings = Settings::instance();
        settings->setValue(Vaulk::RestoreSettings::preferRestoreWholeClip, wholeClip, Settings::Level::Override);
        settings->setValue(Vaulk::RestoreSettings::preferRestoreMaster, master, Settings::Level::Override);
        settings->setValue(Vaulk::RestoreSettings::pruneOnlineClips, prune, Settings::Level::Override);
        const Quarn::ClipPtr parent = restoreClip(++m_nextClip, 500);
        const Quarn::ClipPtr a = restoreClip(++m_nextClip, 100, parent->clipId());
        const Quarn::ClipPtr b = restoreClip(++m_nextClip, 100, parent->clipId());
        Vaulk::VaulkJob job;
        Vaulk::fillJobFromRestoreEntries(job,
                                         {{a, at(1), at(2), QStringLiteral("Scene 4")},
                                          {a, at(2), at(3), QString()},
                                          {Quarn::ClipPtr(), at(1), at(2), QStringLiteral("none")},
                                          {b, at(1), at(3), QString()}});
        // Taken back before the first check, because a failed check returns from the function and
        // would leave the overrides to the tests that follow.
        settings->setValue(Vaulk::RestoreSettings::preferRestoreWholeClip, QVariant(), Settings::Level::Override);
        settings->setValue(Vaulk::RestoreSettings::preferRestoreMaster, QVariant(), Settings::Level::Override);
        settings->setValue(Vaulk::RestoreSettings::pruneOnlineClips, QVariant(), Settings::Level::Override);
        QCOMPARE(job.entryCount(), entries);
        // An empty job has no entry 0 for the checks below.
        if (entries == 0)
            return;
        QCOMPARE(job.entry(0).ownName(), firstName);
        if (master)
            QCOMPARE(job.entry(0).clip(), parent);
        // Whole clips get the clip's bounds as explicit points of their own, not null ones. In the
        // master row these are the bounds of the parent.
        if (wholeClip) {
            QVERIFY(job.entry(0).ownInPoint() == job.entry(0).clip()->startTimecode());
            QVERIFY(job.entry(0).ownOutPoint() == job.entry(0).clip()->endTimecode());
        }
    }

    // A started job brings each archived clip back whole into the target space; a clip without an
    // archived copy fails alone. The edits made just before the start go with it: the ended job is
    // not sent again a second later, which would set it back to configuring.
    void restoreRunsToTheEnd()
    {
        Testing::TemporaryFolder folder;
        const QList<Quarn::ClipPtr> clips = archivedClips(folder, 3);
        QCOMPARE(clips.size(), 3);
        m_restore.vaulk.setMediaSpaceFolder(QStringLiteral("News"), folder.filePath("news"));
        // Has no archived file set, and comes last, so its entry is number 3 and the three good
        // clips are restored before it.
        const Quarn::ClipPtr missing = restoreClip(++m_nextClip, 50);
        Vaulk::VaulkJobPtr job = createdJob();
        job->setRestoreTarget(QStringLiteral("News"), false);
        job->setRestoreLocation(QStringLiteral("Content/back"), false);
        QElapsedTimer sinceEdits;
        // Started before the entries are added, so the time measured is never shorter than the age
        // of the first edit.
        sinceEdits.start();
        for (const Quarn::ClipPtr& clip : clips + Quarn::ClipPtrList{missing})
            job->addEntry(clip, Media::Timecode(), Media::Timecode(), -1);
        // Made after the edits, so the list of states at the end begins with what start does.
        QSignalSpy states(job.data(), &Vaulk::VaulkJob::stateChanged);
        QVERIFY(job->start());
        QCOMPARE(job->state(), JobConfigured);
        QVERIFY(job->isReadOnly());
        // One failed item is enough to make the whole job failed, although three of the four clips
        // arrived.
        QTRY_COMPARE_WITH_TIMEOUT(job->state(), JobFailed, 20000);
        QCOMPARE(job->completedCount(), 3);
        QCOMPARE(job->failedCount(), 1);
        QCOMPARE(job->entry(3).restoreState(), int(JobFailed));
        QCOMPARE(job->errorMessages().size(), 1);
        QVERIFY(job->errorMessages().first().startsWith(missing->name()));
        QVERIFY(!job->isReadOnly());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(job->entry(i).progress(), 100);
            const QString name = QStringLiteral("clip%1.mov").arg(clips.at(i)->clipId());
            QCOMPARE(fileHash(folder.filePath("news/Content/back/" + name)),
                     fileHash(folder.filePath("archive/" + name)));
        }
        QVERIFY(!QFileInfo::exists(folder.filePath("news/Content/back/clip%1.mov").arg(missing->clipId())));
        // Past the second in which the entries' edits would have been sent.
        QTest::qWait(int(qMax<qint64>(0, 1300 - sinceEdits.elapsed())));
        QCOMPARE(job->state(), JobFailed);
        // The one update is the one start made itself. A second would mean that the edits' timer
        // was still running after the start.
        QCOMPARE(m_restore.vaulk.callCount(S::MethodUpdateRestoreJob), 1);
        QList<int> seen;
        for (const QList<QVariant>& signal : states)
            seen << signal.first().toInt();
        // The first JobConfiguring comes from the update inside start, which puts the job back
        // before the server confirms it as configured.
        QCOMPARE(seen, (QList<int>{JobConfiguring, JobConfigured, JobInProgress, JobFailed}));
    }

    // The archive server killed mid-restore and restarted: what the job shows complete is whole on
    // disk, before and after it takes the restarted server's record.
    void serverKilledMidRestore()
    {
        Testing::TemporaryFolder folder;
        const QList<Quarn::ClipPtr> clips = archivedClips(folder, 3);
        QCOMPARE(clips.size(), 3);
        m_restore.vaulk.setMediaSpaceFolder(QStringLiteral("News"), folder.filePath("news"));
        // Slows the copying down so that the test can catch the second file between its first half
        // and its end.
        m_restore.vaulk.setChunkDelayMs(40);
        Vaulk::VaulkJobPtr job = createdJob();
        job->setRestoreTarget(QStringLiteral("News"), false);
        job->setRestoreLocation(QStringLiteral("Content"), false);
        for (const Quarn::ClipPtr& clip : clips)
            job->addEntry(clip, Media::Timecode(), Media::Timecode(), -1);
        QVERIFY(job->start());
        // Kill while the second file is half written.
        QTRY_VERIFY_WITH_TIMEOUT(job->completedCount() == 1 && job->entry(1).progress() >= 50, 20000);
        m_restore.vaulk.kill();
        // Gives notices sent before the kill time to arrive, so the check sees the last state the
        // job will show.
        QTest::qWait(300);
        // Compares every entry shown as complete with its archived file. Other entries may lack
        // their file or have part of it; only a complete state without the whole file fails.
        const auto checkComplete = [&](const Vaulk::VaulkJob& shown) {
            for (const Vaulk::VaulkJobEntry& entry : shown.entries()) {
                const QString name = QStringLiteral("clip%1.mov").arg(entry.clip()->clipId());
                const bool whole
                    = fileHash(folder.filePath("news/Content/" + name)) == fileHash(folder.filePath("archive/" + name));
                if (entry.restoreState() == JobComplete && !whole)
                    return false;
            }
            return true;
        };
        QVERIFY(checkComplete(*job));
        QVERIFY(job->entry(1).restoreState() != JobComplete);
        // The unfinished copy lies under a name ending in .part, so the final name is not taken by
        // half a file.
        QVERIFY(QFileInfo::exists(folder.filePath("news/Content/clip%1.mov.part").arg(clips.at(1)->clipId())));

        // Comes back on the same port, where the proxy of the fixture looks for it and connects
        // again by itself.
        QVERIFY(m_restore.vaulk.start(m_restore.vaulk.port()));
        QTRY_VERIFY_WITH_TIMEOUT(m_restore.proxy->isConnected(), 15000);
        const QList<Vaulk::RestoreJob> listed = m_restore.proxy->getRestoreJobs();
        // Looked up by id, as the server also lists jobs made by the tests before this one. The
        // result points into listed, which must live as long as it is used.
        const auto record = std::find_if(listed.cbegin(), listed.cend(),
                                         [&](const Vaulk::RestoreJob& one) { return one.id == job->id(); });
        QVERIFY(record != listed.cend());
        QVERIFY(record->password.isEmpty());
        // A fresh job shows that the server's record alone is enough: the interrupted job comes
        // back as failed, still with its one complete clip.
        Vaulk::VaulkJobPtr reloaded(new Vaulk::VaulkJob);
        reloaded->setJobConfig(*record);
        QCOMPARE(reloaded->state(), JobFailed);
        QCOMPARE(reloaded->completedCount(), 1);
        QVERIFY(checkComplete(*reloaded));
    }
};

// The moc file is included after the class because Q_OBJECT stands in a source file and not in a
// header.
RIZIVE_TEST(VaulkJobTest)

#include "VaulkJobTest.moc"
