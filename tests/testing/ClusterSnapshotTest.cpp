#include "testing/cluster/ClusterSnapshot.h"

#include "records/ingest/JobRecord.h"
#include "testing/TestRegistry.h"
#include "testing/archive/StandInVaulkServer.h"
#include "testing/ingest/StandInIngestServer.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace ClusterSnapshotTesting {

const Media::FrameRate snapshotRate(25, 1, false);

// A snapshot with one of each kind of work, the same at every call.
Testing::ClusterSnapshot madeSnapshot(const QString& mediaFolder)
{
    Testing::ClusterSnapshot snapshot;
    Testing::ClusterSnapshot::Recording recording;
    // The ids are fixed, not created per call: the damage cases search one call's bytes for text
    // taken from another call, and a changing id would leave the whole-document rows without a
    // match.
    recording.file.job = QUuid(QStringLiteral("{1234abcd-0000-4000-8000-000000000001}"));
    recording.file.number = 2;
    // The path must lie under the given media folder, because the written form holds just the name
    // below it; the damage rows look for that bare quoted name.
    recording.file.path = QDir(mediaFolder).filePath(QStringLiteral("1234abcd_002.mov"));
    recording.file.start = Media::Timecode(10, 0, 5, 0, snapshotRate);
    recording.file.end = Media::Timecode(10, 0, 9, 12, snapshotRate);
    recording.file.output
        = {{QStringLiteral("clipname"), QStringLiteral("Quay_002")}, {QStringLiteral("scene"), QStringLiteral("Quay")}};
    // Three different numbers, so that a reader mixing up the ids fails the comparisons.
    recording.clipId = 41;
    recording.assetId = 52;
    recording.fileId = 63;
    snapshot.recordings = {recording};
    snapshot.ingestJobs = {{{QStringLiteral("job_id"), QStringLiteral("1234abcd-0000-4000-8000-000000000002")},
                            {QStringLiteral("state"), QStringLiteral("complete")},
                            {QStringLiteral("password"), QStringLiteral("eJwrSS0uAQAEXQHB")}}};
    Vaulk::RestoreJob job;
    job.id = 3;
    job.name = QStringLiteral("Restore Job 1");
    job.password = QStringLiteral("secret");
    job.state = JobComplete;
    Vaulk::RestoreItem item;
    item.id = QUuid(QStringLiteral("{1234abcd-0000-4000-8000-000000000003}"));
    item.clipId = 41;
    item.name = QStringLiteral("Quay_002");
    item.state = JobComplete;
    item.progress = 100;
    job.items = {item};
    snapshot.restoreJobs = {job};
    // One above the restore job's id 3, as the number the next job would get.
    snapshot.nextRestoreJobId = 4;
    return snapshot;
}

// A scheduled recording on the clock of a day, from 10:00 to 10:01, waiting for its run.
QVariantMap waitingRecording(const QDate& day)
{
    // The id is new at each call, so two recordings made for different days stay separate jobs in
    // one list. The day alone decides whether the run is still ahead or already over.
    Ingest::JobRecord record;
    record.setJobId(QUuid::createUuid());
    record.setJobType(Ingest::JobTypeScheduled);
    record.setState(JobPending);
    record.setSchedule(Ingest::ScheduleRecord(day));
    record.setRequestedStartTimecode(Media::Timecode(10, 0, 0, 0, snapshotRate));
    record.setRequestedEndTimecode(Media::Timecode(10, 1, 0, 0, snapshotRate));
    return record.toJSON();
}

// Gives an empty string for a job without the entry, so a lost id shows up as a failed comparison.
QString jobIdOf(const QVariantMap& job)
{
    return job.value(QStringLiteral("job_id")).toString();
}

} // namespace ClusterSnapshotTesting

using namespace ClusterSnapshotTesting;

// The demo's work on the stand-ins without a journal kept as one file: read back as it was written, with no
// password in it, refused when damaged; and taken back by the servers as restarted servers find their jobs.
class ClusterSnapshotTest : public QObject
{
    Q_OBJECT

private slots:
    void readBackAsWritten()
    {
        const QString media = QStringLiteral("/cluster/media");
        // Written against one folder and read against another: /cluster/media/1234abcd_002.mov has
        // to come back as /elsewhere/media/1234abcd_002.mov.
        const Testing::ClusterSnapshot written = madeSnapshot(media);
        const QByteArray bytes = written.toJson(media);
        QVERIFY(!bytes.contains("secret"));
        QVERIFY(!bytes.contains("eJwrSS0uAQAEXQHB"));
        // Where the cluster's folder moved, its recordings moved with it.
        const QString moved = QStringLiteral("/elsewhere/media");
        Testing::ClusterSnapshot read;
        QString error;
        QVERIFY2(Testing::ClusterSnapshot::fromJson(bytes, moved, &read, &error), qPrintable(error));
        QCOMPARE(read.recordings.size(), 1);
        const Testing::ClusterSnapshot::Recording& recording = read.recordings.constFirst();
        QCOMPARE(recording.file.path, QStringLiteral("/elsewhere/media/1234abcd_002.mov"));
        QCOMPARE(recording.file.job, written.recordings.constFirst().file.job);
        QCOMPARE(recording.file.number, 2);
        QCOMPARE(recording.file.start, written.recordings.constFirst().file.start);
        QCOMPARE(recording.file.end, written.recordings.constFirst().file.end);
        QCOMPARE(recording.file.output, written.recordings.constFirst().file.output);
        QCOMPARE(recording.clipId, 41);
        QCOMPARE(recording.assetId, 52);
        QCOMPARE(recording.fileId, 63);
        QCOMPARE(read.ingestJobs.size(), 1);
        QCOMPARE(jobIdOf(read.ingestJobs.constFirst()), jobIdOf(written.ingestJobs.constFirst()));
        // The ingest job loses the entry itself, whereas the restore job below keeps its field and
        // has it empty.
        QVERIFY(!read.ingestJobs.constFirst().contains(QStringLiteral("password")));
        QCOMPARE(read.restoreJobs.size(), 1);
        QCOMPARE(read.restoreJobs.constFirst().name, QStringLiteral("Restore Job 1"));
        QCOMPARE(read.restoreJobs.constFirst().password, QString());
        QCOMPARE(int(read.restoreJobs.constFirst().state), int(JobComplete));
        QCOMPARE(read.restoreJobs.constFirst().items.constFirst().progress, 100);
        QCOMPARE(read.nextRestoreJobId, 4);
    }

    // Each row names a piece of the written text and its replacement. The pieces must match the
    // writer's output exactly, including the space after a colon, so a change of layout there
    // means changing these rows too.
    void damagedSnapshotIsRefused_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        const QByteArray bytes = madeSnapshot(QStringLiteral("/media")).toJson(QStringLiteral("/media"));
        QTest::newRow("cut short") << bytes << bytes.left(bytes.size() / 2);
        // The length is given because the text starts with a zero byte; without it the array would
        // end there and be empty.
        QTest::newRow("not JSON") << bytes << QByteArray("\x00\x01 not a snapshot", 17);
        QTest::newRow("other version") << QByteArray("\"version\": 1") << QByteArray("\"version\": 7");
        QTest::newRow("recording outside the media")
            << QByteArray("\"1234abcd_002.mov\"") << QByteArray("\"../../etc/1234abcd_002.mov\"");
        // Puts an x in front of the start value, so the entry is present but no longer reads as a
        // timecode.
        QTest::newRow("recording without its span") << QByteArray("\"start\": \"") << QByteArray("\"start\": \"x");
        // Changes one character and keeps the length, so the surrounding JSON stays well formed
        // and the refusal has to come from reading the restore jobs themselves.
        QTest::newRow("restore jobs cut short")
            << QByteArray("\"restore_jobs\": \"AAAAAQ") << QByteArray("\"restore_jobs\": \"AAAAAg");
        QTest::newRow("ingest job without its id") << QByteArray("\"job_id\"") << QByteArray("\"jobid\"");
    }

    void damagedSnapshotIsRefused()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QByteArray bytes = madeSnapshot(QStringLiteral("/media")).toJson(QStringLiteral("/media"));
        // Without this check a piece that is not found would leave the snapshot whole, and the
        // failure below would point at the reader instead of the row.
        QVERIFY(bytes.contains(from));
        bytes.replace(from, to);
        Testing::ClusterSnapshot read;
        // A marker that differs from the 4 in the written snapshot: if the reader filled its
        // result before finding the damage, 99 would be overwritten.
        read.nextRestoreJobId = 99;
        QString error;
        QVERIFY(!Testing::ClusterSnapshot::fromJson(bytes, QStringLiteral("/media"), &read, &error));
        QVERIFY(!error.isEmpty());
        // Nothing of a damaged snapshot is taken.
        QCOMPARE(read.nextRestoreJobId, 99);
        QVERIFY(read.recordings.isEmpty());
    }

    // The ingest server's kept jobs replace those it holds: one that ran is failed as interrupted, a
    // scheduled one waits for its run again, one whose run passed while the server was down failed as missed.
    void ingestServerTakesBackItsJobs()
    {
        Testing::StandInIngestServer server;
        QVERIFY(server.startService());
        Testing::StandInIngestService& store = *server.service();
        const QUuid earlier = QUuid::createUuid();
        // A job held beforehand, so that replacing can be told from adding: four jobs are handed
        // over, and adding would leave five.
        store.replaceJobs({{{QStringLiteral("job_id"), earlier.toString(QUuid::WithoutBraces)}}});
        const QVariantMap running{{QStringLiteral("job_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                  {QStringLiteral("state"), QStringLiteral("in progress")},
                                  {QStringLiteral("capture_id"), 140}};
        const QVariantMap complete{{QStringLiteral("job_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                   {QStringLiteral("state"), QStringLiteral("complete")}};
        // Whole days away from today keep the outcome independent of the hour: a run today at
        // 10:00 would be pending in the morning and missed in the afternoon.
        const QVariantMap tomorrow = waitingRecording(QDate::currentDate().addDays(1));
        const QVariantMap yesterday = waitingRecording(QDate::currentDate().addDays(-1));
        server.takeBackJobs({running, complete, tomorrow, yesterday});

        QVERIFY(store.job(earlier).isEmpty());
        QCOMPARE(store.jobIds().size(), 4);
        const auto stateOf = [&](const QVariantMap& job) {
            return store.job(QUuid(jobIdOf(job))).value(QStringLiteral("state")).toString();
        };
        // Reads the entry at index 0 of the job's events. A job without events gives an empty
        // string here, because value() falls back to an empty variant where indexing would not.
        const auto lastEvent = [&](const QVariantMap& job) {
            return store.job(QUuid(jobIdOf(job)))
                .value(QStringLiteral("events"))
                .toList()
                .value(0)
                .toMap()
                .value(QStringLiteral("description"))
                .toString();
        };
        // The state alone cannot tell the two failed jobs apart, so the event text is compared as
        // well: interrupted for the one that ran, missed for yesterday's.
        QCOMPARE(stateOf(running), QStringLiteral("failed"));
        QCOMPARE(lastEvent(running), Testing::StandInIngestServer::interruptedJobText());
        QCOMPARE(stateOf(complete), QStringLiteral("complete"));
        QCOMPARE(stateOf(tomorrow), QStringLiteral("pending"));
        QCOMPARE(stateOf(yesterday), QStringLiteral("failed"));
        QCOMPARE(lastEvent(yesterday), Testing::StandInIngestServer::missedJobText());
    }

    // The archive server's kept jobs: one that ran is failed as a killed server leaves it, the others as
    // they were, and new jobs follow them in number.
    void archiveServerTakesBackItsJobs()
    {
        Vaulk::RestoreJob running;
        running.id = 5;
        running.state = JobInProgress;
        // The item is in progress like its job, since failing the job has to reach the items
        // inside it too.
        Vaulk::RestoreItem item;
        item.state = JobInProgress;
        running.items = {item};
        Vaulk::RestoreJob done;
        done.id = 6;
        done.state = JobComplete;
        Testing::StandInVaulkServer server;
        // A default job held beforehand; the count of 2 further down shows that it was replaced.
        server.setRestoreJobs({Vaulk::RestoreJob()});
        // The kept ids are 5 and 6, and 7 is passed as the next number, so a new job cannot take
        // an id already in use.
        server.takeBackJobs({running, done}, 7);
        const QList<Vaulk::RestoreJob> jobs = server.restoreJobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(int(jobs.at(0).state), int(JobFailed));
        QCOMPARE(int(jobs.at(0).items.constFirst().state), int(JobFailed));
        QCOMPARE(jobs.at(0).errorMessages, QStringList{QStringLiteral("restore interrupted")});
        QCOMPARE(int(jobs.at(1).state), int(JobComplete));
        QCOMPARE(server.nextJobId(), 7);
    }
};

RIZIVE_TEST(ClusterSnapshotTest)
#include "ClusterSnapshotTest.moc"
