#include "ingest/jobs/IngestJob.h"

#include "IngestTestSupport.h"
#include "ingest/config/RequiredField.h"
#include "ingest/jobs/JobPrivate.h"
#include "testing/TestRegistry.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using IngestTesting::IngestFixture;
using Testing::StandInIngestServer;

namespace {

Media::Timecode tc25(int h, int m, int s, int f)
{
    return Media::Timecode(h, m, s, f, Media::FrameRate(Media::FrameRate::Fps25));
}

template <typename... Values> QByteArray captureArguments(const Values&... values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    (out << ... << values);
    return bytes;
}

// The private part's slots are reached by name, as its callers in the program reach them.
class PollableJob : public Ingest::Job
{
public:
    QObject* part() const { return implementation(); }
};

// A take on channel 4, linked and started on the stand-in and in progress; null when it did not get there.
Ingest::JobPtr startedJob(IngestFixture& fixture, QUuid* id)
{
    *id = fixture.createJob(4, 1, 1, QStringLiteral("Take"));
    Ingest::JobPtr job(new PollableJob);
    job->setServer(fixture.proxy.get());
    job->sync(*id);
    job->setRequestedStartTimecode(tc25(1, 0, 0, 0));
    // In progress, and its start heard: the record read on linking may say so before the start's notice.
    QSignalSpy started(job.data(), &Ingest::Job::recordingStarted);
    if (!job->link() || !job->start() || !QTest::qWaitFor([&] { return job->isInProgress() && !started.isEmpty(); }))
        return {};
    return job;
}

// The stand-in's ping (signal 0) behind what it sent the started job so far: once the job's capture
// client has it, every signal before it has been handled, in the order sent.
bool handledSoFar(IngestFixture& fixture, const QUuid& id, const Ingest::JobPtr& job)
{
    auto* part = static_cast<Ingest::JobPrivate*>(static_cast<const PollableJob*>(job.data())->part());
    QSignalSpy pinged(&part->captureJob, &iingest::CaptureJob::pingClient);
    return fixture.ingest.sendCaptureSignal(id, 0) == 1 && pinged.wait(10000);
}

} // namespace

// The job mirror against the stand-in ingest server: its job service and its capture-job interface.
class IngestJobTest : public QObject
{
    Q_OBJECT

    // No custom-metadata template: jobs read it from a registry of the test's own.
    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;

private slots:
    void initTestCase() { m_templates = std::make_unique<IngestTesting::TemplateFixture>(); }
    void cleanupTestCase() { m_templates.reset(); }
    void freshJob()
    {
        Ingest::Job job;
        QCOMPARE(int(job.state()), 0);
        QVERIFY(!job.hasId());
        QCOMPARE(job.outputCount(), 0);
        QVERIFY(job.outputData(0).clipName.isEmpty());
        QCOMPARE(job.routerInputs(), QStringList{QStringLiteral("-")});
        Ingest::JobRecord other;
        other.setJobId(QUuid::createUuid());
        QVERIFY(!job.setJobData(Ingest::JobRecord()));
        QVERIFY(!job.setJobData(other));
        // No output to change on a job without channels.
        QVERIFY(!job.setChunkLength(10, 0));
    }

    // Configuring, changing outputs, starting, recording files and stopping, each step checked against
    // what the service keeps and what the job announces.
    void captureRoad()
    {
        IngestFixture fixture;
        QVERIFY(fixture.start());
        const QUuid id = fixture.createJob(3, 2, 2, QStringLiteral("Morning"));
        QVERIFY(!id.isNull());
        Ingest::JobPtr job = fixture.syncedJob(id);
        QCOMPARE(job->id(), id);
        QVERIFY(job->isConfiguring());
        QCOMPARE(job->outputCount(), 2);
        QCOMPARE(job->clipName(), QStringLiteral("Morning"));
        QCOMPARE(job->routerInputs(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QVERIFY(!job->isLinked());

        // The setters write every source's output and tell whether anything changed; only setJobData
        // sends.
        const int requests = fixture.service().requestCount();
        QVERIFY(job->setChunkLength(60, 1));
        QVERIFY(!job->setChunkLength(60, 1));
        QVERIFY(!job->setChunkLength(60, 2));
        QVERIFY(!job->setDataChannels(false, 0));
        QVERIFY(!job->outputData(0).captureData.has_value());
        QVERIFY(job->setDataChannels(true, 0));
        QCOMPARE(fixture.service().requestCount(), requests);
        QSignalSpy changed(job.data(), &Ingest::Job::changed);
        QVERIFY(job->setJobData());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(fixture.storedOutput(id, 1, 1).value(QStringLiteral("chunk_length_seconds")).toInt(), 60);
        QCOMPARE(fixture.storedOutput(id, 0, 1).value(QStringLiteral("chunk_length_seconds")).toInt(), 60);

        job->setClipName(QStringLiteral("Evening"));
        QCOMPARE(fixture.storedOutput(id, 0, 0).value(QStringLiteral("clipname")).toString(),
                 QStringLiteral("Evening"));
        // Only the first output of the first source is named.
        QCOMPARE(fixture.storedOutput(id, 1, 0).value(QStringLiteral("clipname")).toString(),
                 QStringLiteral("Morning"));

        QVERIFY(job->link());
        QVERIFY(job->isLinked());
        QTRY_COMPARE(fixture.ingest.linkedJobs(), QList<QUuid>{id});
        // Linked already: no further call at all.
        const int linkCalls = fixture.ingest.callCount(QStringLiteral("CaptureJob"), StandInIngestServer::CaptureLink);
        QVERIFY(job->link());
        QCOMPARE(fixture.ingest.callCount(QStringLiteral("CaptureJob"), StandInIngestServer::CaptureLink), linkCalls);

        QSignalSpy started(job.data(), &Ingest::Job::recordingStarted);
        QSignalSpy finalized(job.data(), &Ingest::Job::recordingFinalized);
        QSignalSpy terminated(job.data(), &Ingest::Job::recordingTerminated);
        QSignalSpy recordingJobs(fixture.proxy.get(), &Ingest::Server::recordingJobsChanged);
        changed.clear();
        fixture.ingest.setCurrentTime(tc25(10, 0, 0, 0));
        QVERIFY(job->start());
        // Started: configured without a signal, then the server's recording makes it in progress.
        QVERIFY(started.wait(5000));
        QCOMPARE(started.first().at(1).value<Media::Timecode>(), tc25(10, 0, 0, 0));
        QVERIFY(job->isInProgress());
        QCOMPARE(job->captureId(), 101);
        QCOMPARE(job->actualStartTimecode(), tc25(10, 0, 0, 0));
        QCOMPARE(changed.count(), 1);
        QTRY_VERIFY(recordingJobs.count() > 0);
        QVERIFY(fixture.proxy->isChannelRecording(3));
        // Not configuring any more: nothing is sent.
        QVERIFY(job->setChunkLength(30, 0));
        QVERIFY(!job->setJobData());

        QVERIFY(job->chunkNow(tc25(10, 0, 5, 0)));
        QTRY_COMPARE(started.count(), 2);
        QCOMPARE(finalized.count(), 1);
        QVERIFY(started.last().first().toString() != started.first().first().toString());

        QVERIFY(job->stop());
        QTRY_COMPARE(terminated.count(), 1);
        QVERIFY(job->isComplete());
        QVERIFY(!job->isLinked());
        QCOMPARE(fixture.service().job(id).value(QStringLiteral("state")).toString(), QStringLiteral("complete"));

        QVERIFY(job->remove());
        QVERIFY(fixture.service().job(id).isEmpty());
    }

    // Every capture-job signal as the server may send it, hostile values included.
    void captureSignals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("arguments");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QString>("emitted");

        const Media::Timecode other(1, 0, 0, 0, Media::FrameRate(Media::FrameRate::Fps29_97));
        QTest::newRow("started, other rate than requested")
            << int(StandInIngestServer::CaptureRecordingStarted) << captureArguments(QStringLiteral("a.mxf"), other)
            << 8 << 0 << ""
            << "recordingStarted changed";
        QTest::newRow("finalized") << int(StandInIngestServer::CaptureRecordingFinalized)
                                   << captureArguments(QStringLiteral("a.mxf"), tc25(1, 0, 0, 0)) << 8 << 0 << ""
                                   << "recordingFinalized";
        QTest::newRow("failed") << int(StandInIngestServer::CaptureRecordingFailed)
                                << captureArguments(QStringLiteral("a.mxf"), QStringLiteral("disk gone")) << 32 << 0
                                << "disk gone"
                                << "recordingFailed changed";
        QTest::newRow("filling up") << int(StandInIngestServer::CaptureDiskFillingUp)
                                    << captureArguments(QStringLiteral("Local media"), qint32(250)) << 8 << 0 << ""
                                    << "diskFillingUp";
        QTest::newRow("proxy storage full") << int(StandInIngestServer::CaptureDiskFilledUp)
                                            << captureArguments(QStringLiteral("Proxy Storage"), tc25(1, 0, 0, 0)) << 8
                                            << 0 << "Proxy Storage filled up"
                                            << "diskFilledUp";
        QTest::newRow("other space full")
            << int(StandInIngestServer::CaptureDiskFilledUp)
            << captureArguments(QStringLiteral("Local media"), tc25(1, 0, 0, 0)) << 8 << 0 << ""
            << "diskFilledUp";
        QTest::newRow("terminated with a message")
            << int(StandInIngestServer::CaptureRecordingTerminated)
            << captureArguments(qint32(101), QStringLiteral("operator stop")) << 16 << 0 << "operator stop"
            << "recordingTerminated changed";
        QTest::newRow("terminated quietly") << int(StandInIngestServer::CaptureRecordingTerminated)
                                            << captureArguments(qint32(101), QString()) << 16 << 0 << ""
                                            << "recordingTerminated changed";
        QTest::newRow("job changed") << int(StandInIngestServer::CaptureJobChanged) << QByteArray() << 8 << 0 << ""
                                     << "";
        // A linked job fetches its record again: the server's own state holds.
        QTest::newRow("state paused") << int(StandInIngestServer::CaptureStateChanged) << captureArguments(qint32(128))
                                      << 8 << 0 << ""
                                      << "changed";
        QTest::newRow("unknown state") << int(StandInIngestServer::CaptureStateChanged) << captureArguments(qint32(3))
                                       << 8 << 0 << ""
                                       << "changed";
        QTest::newRow("state complete") << int(StandInIngestServer::CaptureStateChanged) << captureArguments(qint32(16))
                                        << 16 << 0 << ""
                                        << "changed";
        QTest::newRow("progress") << int(StandInIngestServer::CaptureProgressChanged) << captureArguments(qint32(40))
                                  << 8 << 40 << ""
                                  << "progressChanged";
        QTest::newRow("progress too high")
            << int(StandInIngestServer::CaptureProgressChanged) << captureArguments(qint32(150)) << 8 << 100 << ""
            << "progressChanged";
        QTest::newRow("progress negative")
            << int(StandInIngestServer::CaptureProgressChanged) << captureArguments(qint32(-7)) << 8 << 0 << ""
            << "progressChanged";
        QTest::newRow("truncated arguments ignored") << int(StandInIngestServer::CaptureRecordingFailed)
                                                     << captureArguments(QStringLiteral("a.mxf")) << 8 << 0 << ""
                                                     << "";
    }
    void captureSignals()
    {
        QFETCH(int, signal);
        QFETCH(QByteArray, arguments);
        QFETCH(int, state);
        QFETCH(int, progress);
        QFETCH(QString, errors);
        QFETCH(QString, emitted);

        IngestFixture fixture;
        QVERIFY(fixture.start());
        QUuid id;
        // In progress, linked and at 0 per cent before the signal under test.
        const Ingest::JobPtr job = startedJob(fixture, &id);
        QVERIFY(job);
        // The start's own signals are all in before the spies.
        QVERIFY(handledSoFar(fixture, id, job));

        QStringList seen;
        const QList<const char*> names{"recordingStarted", "recordingFinalized",  "recordingFailed", "diskFillingUp",
                                       "diskFilledUp",     "recordingTerminated", "changed",         "progressChanged"};
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const char* name : names) {
            const QMetaObject* meta = job->metaObject();
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                if (meta->method(i).name() == name)
                    spies.push_back(std::make_unique<QSignalSpy>(job.data(), meta->method(i)));
            }
        }
        QSignalSpy progressSpy(job.data(), &Ingest::Job::progressChanged);
        job->jobData();
        const int reached = fixture.ingest.sendCaptureSignal(id, signal, arguments);
        QCOMPARE(reached, 1);
        QVERIFY(handledSoFar(fixture, id, job));
        for (size_t i = 0; i < spies.size(); ++i) {
            if (spies[i]->count() > 0)
                seen.append(QLatin1String(names.at(int(i))));
        }
        QCOMPARE(seen.join(QLatin1Char(' ')), emitted);
        QCOMPARE(int(job->state()), state);
        if (progressSpy.count() > 0)
            QCOMPARE(job->progress(), progress);
        QCOMPARE(job->errorMessages(), errors);
    }

    // The server reports a run's state before its start, and the client reads the record on the state:
    // when the run has already ended there, the start that follows is old news and the job stays complete.
    void lateStartAfterCompleteRecord()
    {
        IngestFixture fixture;
        QVERIFY(fixture.start());
        QUuid id;
        const Ingest::JobPtr job = startedJob(fixture, &id);
        QVERIFY(job);
        QList<int> states;
        connect(job.data(), &Ingest::Job::changed, this, [&] { states.append(int(job->state())); });
        QVERIFY(fixture.service().setJobState(id, QStringLiteral("complete")));
        QCOMPARE(fixture.ingest.sendCaptureSignal(id, StandInIngestServer::CaptureStateChanged,
                                                  captureArguments(qint32(JobInProgress))),
                 1);
        QCOMPARE(fixture.ingest.sendCaptureSignal(id, StandInIngestServer::CaptureRecordingStarted,
                                                  captureArguments(QStringLiteral("a.mxf"), tc25(1, 0, 0, 0))),
                 1);
        QTRY_COMPARE(states.size(), 2);
        QTest::qWait(100);
        QCOMPARE(states, (QList<int>{int(JobComplete), int(JobComplete)}));
        QCOMPARE(job->state(), JobComplete);
    }

    // The progress from the capture job's clock: half of a ten-second recording.
    void pollProgress()
    {
        IngestFixture fixture;
        QVERIFY(fixture.start());
        const QUuid id = fixture.createJob(5, 1, 1);
        PollableJob job;
        job.setServer(fixture.proxy.get());
        QVERIFY(job.sync(id));
        // The record the link reads again comes off the window's thread; it is in before the copy changes.
        bool read = false;
        QVERIFY(job.link([&read](const Ingest::JobCallEnd&) { read = true; }));
        QTRY_VERIFY(read);
        // Not in progress: ignored.
        QSignalSpy progress(&job, &Ingest::Job::progressChanged);
        QVERIFY(QMetaObject::invokeMethod(job.part(), "onPollTimeout"));
        QCOMPARE(progress.count(), 0);
        fixture.ingest.setCurrentTime(tc25(10, 0, 0, 0));
        QVERIFY(job.start());
        QTRY_VERIFY(job.isInProgress());
        // The requested end lives in the client's copy only; a fetch would replace it.
        job.setRequestedEndTimecode(tc25(10, 0, 10, 0));
        fixture.ingest.setCurrentTime(tc25(10, 0, 5, 0));
        QVERIFY(QMetaObject::invokeMethod(job.part(), "onPollTimeout"));
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.first().first().toInt(), 50);
        // The clock far beyond the end is clamped.
        fixture.ingest.setCurrentTime(tc25(11, 0, 0, 0));
        QVERIFY(QMetaObject::invokeMethod(job.part(), "onPollTimeout"));
        QCOMPARE(job.progress(), 100);
    }

    // Guards of setJobData and a sync of a job the server does not know.
    void refusedUpdates()
    {
        IngestFixture fixture;
        QVERIFY(fixture.start());
        const QUuid id = fixture.createJob(6, 1, 1);
        Ingest::JobPtr job = fixture.syncedJob(id);
        Ingest::JobRecord other = job->jobData();
        other.setJobId(QUuid::createUuid());
        const int requests = fixture.service().requestCount();
        QVERIFY(!job->setJobData(other));
        QCOMPARE(fixture.service().requestCount(), requests);
        // The service refuses: the job keeps its record.
        fixture.service().failNext(1, 409, "job is in progress");
        Ingest::JobRecord changed = job->jobData();
        QVERIFY(job->setChunkLength(99, 0));
        QVERIFY(!job->setJobData());
        QCOMPARE(fixture.storedOutput(id, 0, 0).value(QStringLiteral("chunk_length_seconds")).toInt(), 0);

        QVERIFY(!job->sync(QUuid::createUuid()));
        QVERIFY(!job->hasId());
        QCOMPARE(int(job->state()), 0);
        // A sync of the made job brings it back.
        QVERIFY(job->sync(id));
        QVERIFY(job->isConfiguring());
        QVERIFY(job->hasRequiredFields({}));
        QVERIFY(!job->hasRequiredFields({{QStringLiteral("Take"), QStringLiteral("take"), false}}));
        QVERIFY(!job->hasRequiredFields({{QStringLiteral("Reel"), QStringLiteral("reel"), false}}));
    }
};

RIZIVE_TEST(IngestJobTest)
#include "IngestJobTest.moc"
