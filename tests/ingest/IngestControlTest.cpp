#include "rpc/ingest/IngestControl.h"

#include "CaptureFixture.h"
#include "ingest/control/Control.h"
#include "ingest/preview/LivePreviews.h"
#include "records/mediaspace/MountPoint.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/LivePreviewWriter.h"
#include "testing/ingest/StandInIngestControl.h"
#include "testing/ingest/StandInIngestServer.h"
#include "testing/ingest/StandInPreviewStreamer.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace IngestControlTesting {

using IngestTesting::CaptureFixture;
using IngestTesting::captureSource;
using Testing::StandInAdminServer;
using Testing::StandInIngestControl;
using Testing::StandInIngestServer;

const QString deckUuid = QStringLiteral("{c0000000-0000-4000-8000-00000000000a}");
const QString liveUuid = QStringLiteral("{c0000000-0000-4000-8000-00000000000b}");
// Generous: a proxy that lost its server tries again every 10 s.
const int controlWaitMs = 30000;
const Media::FrameRate pal(25, 1, false);

Ingest::Source controlSource(const QString& uuid, int number, bool vtr, const Media::FrameRate& rate = pal,
                             Ingest::TimecodeSource timecode = Ingest::TimecodeVitc)
{
    Ingest::Source source = captureSource(uuid, QStringLiteral("SDI"), number);
    source.setVtrControl(vtr);
    Media::FrameFormat format = source.format();
    format.setFrameRate(rate);
    source.setFormat(format);
    source.setTimecodeSource(timecode);
    return source;
}

// The stand-in cluster with a deck (VTR control) and a live camera the demo user may use on channel 1,
// the preview streamer behind the ingest stand-in, and channel 1 taken with both sources and output 0
// ready to record "XDCAM HD 50" (allowed by its id in the MariaDB peer's codec table) on "News".
struct ControlFixture
{
    CaptureFixture capture;
    Testing::StandInPreviewStreamer streamer;
    std::unique_ptr<Ingest::CaptureConfiguration> channel;
    std::unique_ptr<Ingest::Control> control;

    bool start(const QList<Ingest::Source>& sources, bool currentIsDeck = true, bool outputReady = true)
    {
        if (!streamer.start(Testing::StandInPreviewStreamer::Mode::Greeting))
            return false;
        capture.ingest().setPreviewStreamer(&streamer);
        if (!capture.start())
            return false;
        const QString codec = QStringLiteral("XDCAM HD 50");
        if (!IngestTesting::allowChannelCodecs(capture.channel.admin, 1, {{Wrapper::MXFOp1a, codec}}))
            return false;
        const Ingest::OutputFormat xdcam = IngestTesting::streamedOutputFormat(
            codec, codec, Wrapper::MXFOp1a, Media::Encoding::dv100Ntsc1080i(), false, false);
        capture.ingest().setSources(sources);
        for (const Ingest::Source& source : sources)
            capture.ingest().setSuitableFormats(source.uuid(), {xdcam});
        QList<iadmin::Source> inputs;
        for (const Ingest::Source& source : sources)
            inputs.append({QUuid(), source.deviceName(), source.number(), source.name()});
        capture.channel.admin.setUserInputs(1, inputs);
        capture.channel.ingest.service().setLoggedInUser(StandInAdminServer::demoUserName());
        channel = capture.boundChannel();
        if (!channel)
            return false;
        const Quarn::MediaSpaceData news = IngestTesting::smbSpace(QStringLiteral("News"));
        capture.channel.admin.setMountPoint(news.uuid().toString(QUuid::WithoutBraces),
                                            IngestTesting::mountPointFor(news));
        capture.ingest().setDiskInfo(mountName(news), DiskInfo(outputReady ? 1ull << 40 : 1000, 1ull << 30));
        channel->setOutputDirectory(news, QStringLiteral("live"), 0);
        const QList<Ingest::Source> available = channel->availableSources();
        channel->setSources(available);
        for (const Ingest::Source& source : available) {
            if (source.vtrControl() == currentIsDeck)
                channel->setSource(source);
        }
        channel->setActive(true);
        // Taken: the space is mounted on the server. The sources chose the formats first.
        channel->setMediaSpace(news, 0);
        channel->setOutputFormat(xdcam, 0);
        if (!channel->outputFormat(0).isValid())
            return false;
        control = std::make_unique<Ingest::Control>(nullptr, nullptr);
        return true;
    }
    ~ControlFixture()
    {
        control.reset();
        if (channel)
            channel->shutdown();
        capture.ingest().setPreviewStreamer(nullptr);
    }

    // Requests of the control interface received so far, of that method.
    QList<QByteArray> controlCalls(qint32 method)
    {
        QList<QByteArray> arguments;
        for (const Testing::StandInRpcCall& call : capture.ingest().rpc()->calls()) {
            if (call.interfaceName == StandInIngestControl::interfaceName() && call.method == method)
                arguments.append(call.arguments());
        }
        return arguments;
    }
    // The recording jobs the stand-in reports from now on, announced to its clients.
    void reportJobs(const Ingest::JobDescriptionList& jobs)
    {
        capture.ingest().setCaptureJobs(jobs);
        capture.ingest().sendSignal(StandInIngestServer::SignalRecordingJobsChanged,
                                    Testing::StandInRpcPlayer::streamed(jobs));
    }
};

QList<Ingest::Source> deckAndCamera()
{
    return {controlSource(deckUuid, 1, true), controlSource(liveUuid, 2, false)};
}

// One transport operation of the player, by name.
void drive(Ingest::Control& control, const QString& operation)
{
    if (operation == QLatin1String("toStart"))
        control.toStart();
    else if (operation == QLatin1String("toEnd"))
        control.toEnd();
    else if (operation == QLatin1String("rewind"))
        control.rewind();
    else if (operation == QLatin1String("forward"))
        control.forward();
    else if (operation == QLatin1String("framesBack"))
        control.framesBack(3);
    else if (operation == QLatin1String("framesForward"))
        control.framesForward(3);
    else if (operation == QLatin1String("stop"))
        control.stop();
    else if (operation == QLatin1String("play"))
        control.play();
    else if (operation == QLatin1String("shuttle"))
        control.shuttle(-2.0);
    else if (operation == QLatin1String("jog"))
        control.jog(25);
    else if (operation == QLatin1String("seek"))
        control.seek(Media::Timecode(10, 20, 0, 0, pal));
    else
        QFAIL(qPrintable(operation));
}

// The value the spy's last signal carried.
template <typename Value> Value lastValue(const QSignalSpy& spy)
{
    return spy.isEmpty() ? Value() : spy.last().at(0).value<Value>();
}

// The control of a live-capture channel against the stand-in ingest server: linking and its stream
// pair, the transport calls as the server's control interface receives them, the speed it reports,
// the state, record permission and control lock taken from the server's job list, recording through
// the channel, and the server going away under it.
class IngestControlTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IngestTesting::TemplateFixture> m_templates;

private slots:
    void initTestCase() { m_templates = std::make_unique<IngestTesting::TemplateFixture>(); }
    void cleanupTestCase() { m_templates.reset(); }

    // Binding links the control to the current source, makes one output module fed to both greeted
    // streams and points it at the source; the same channel again does nothing; null tears it down
    // without a state; binding again rebuilds. Made through the preview switch's creators.
    void bindAndRelease()
    {
        ControlFixture fixture;
        QVERIFY(fixture.start(deckAndCamera()));
        Ingest::LivePreviews creators;
        std::unique_ptr<ControlInterface> made(creators.createControl(nullptr, nullptr));
        auto* control = qobject_cast<Ingest::Control*>(made.get());
        QVERIFY(control);
        QSignalSpy states(control, &PreviewInterface::stateChanged);
        creators.setConfiguration(control, fixture.channel.get());
        QCOMPARE(control->configuration(), fixture.channel.get());
        QCOMPARE(fixture.capture.ingest().control().linkedSources(), QList<QUuid>{QUuid(deckUuid)});
        QVERIFY(!control->outputModuleId().isNull());
        QCOMPARE(fixture.streamer.connectedInput(control->outputModuleId()), QUuid(deckUuid));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.streamer.greetings().size(), 2, controlWaitMs);
        QVERIFY(fixture.streamer.greetings().at(0).endsWith(control->connectionId().toString().toLatin1()));
        QVERIFY(fixture.streamer.greetings().at(0).mid(4).startsWith("VIDEO:"));
        QVERIFY(fixture.streamer.greetings().at(1).mid(4).startsWith("AUDIO:"));
        QVERIFY(control->isOpen());
        QVERIFY(control->hasTransport());
        QCOMPARE(lastValue<PreviewInterface::State>(states), PreviewInterface::Stopped);
        QTRY_VERIFY_WITH_TIMEOUT(control->frameRate().isValid(), controlWaitMs);

        states.clear();
        const int links = fixture.controlCalls(StandInIngestControl::MethodLinkToModule).size();
        creators.setConfiguration(control, fixture.channel.get());
        QCOMPARE(fixture.controlCalls(StandInIngestControl::MethodLinkToModule).size(), links);
        QCOMPARE(states.count(), 0);

        creators.setConfiguration(control, nullptr);
        QCOMPARE(states.count(), 0);
        QVERIFY(fixture.capture.ingest().control().linkedSources().isEmpty());
        QCOMPARE(fixture.streamer.outputModuleCount(), 0);
        QVERIFY(control->outputModuleId().isNull());
        QVERIFY(!control->isOpen());
        QCOMPARE(control->state(), PreviewInterface::Closed);
        QCOMPARE(control->speed(), 0.0);
        QVERIFY(!control->startRecord());
        QVERIFY(!control->chunkNow(Media::Timecode(10, 0, 0, 0, pal)));

        creators.setConfiguration(control, fixture.channel.get());
        QCOMPARE(fixture.capture.ingest().control().linkedSources(), QList<QUuid>{QUuid(deckUuid)});
        QCOMPARE(fixture.streamer.outputModuleCount(), 1);
        QVERIFY(!states.isEmpty());
        creators.setConfiguration(control, nullptr);
    }

    // The player's clock shows a live frame by the toggle, which is the live input's answer whether the
    // frame's picture and sound carry one time code.
    void frameToggleFollowsTimecodes_data()
    {
        QTest::addColumn<int>("soundAheadFrames");
        QTest::addColumn<bool>("toggle");
        QTest::newRow("picture and sound at one time code") << 0 << true;
        QTest::newRow("sound a frame ahead") << 1 << false;
    }
    void frameToggleFollowsTimecodes()
    {
        QFETCH(int, soundAheadFrames);
        QFETCH(bool, toggle);
        ControlFixture fixture;
        // Only the frame below goes out.
        fixture.streamer.setHeld(true);
        QVERIFY(fixture.start(deckAndCamera()));
        fixture.control->setConfiguration(fixture.channel.get());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.streamer.greetings().size(), 2, controlWaitMs);
        QVERIFY(fixture.control->isOpen());

        LivePreviewWriter::VideoPart picture;
        picture.timecode = Media::Timecode(10, 0, 0, 0, pal);
        picture.width = 16;
        picture.height = 8;
        picture.data = QByteArray(16 * 8 * 2, char(0x80));
        LivePreviewWriter::AudioPart sound;
        sound.timecode = Media::Timecode::fromFrameCount(picture.timecode.toFrameCount() + soundAheadFrames, pal);
        sound.sampleCount = 1920;
        sound.data = QByteArray(1920 * 2 * 2, 0);
        fixture.streamer.sendRawVideo(LivePreviewWriter::record(&picture, &sound));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.control->frameRate().isValid(), controlWaitMs);
        QCOMPARE(fixture.control->frameToggle(), toggle);
        fixture.control->setConfiguration(nullptr);
    }

    // Each transport operation is one request of the server's control interface with the documented
    // arguments; the deck's new speed comes back as speedChanged and moves the state.
    void transportCalls_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("method");
        QTest::addColumn<QByteArray>("arguments");
        QTest::addColumn<PreviewInterface::State>("state");
        using S = StandInIngestControl;
        using P = PreviewInterface;
        QTest::newRow("toStart") << "toStart" << int(S::MethodStart) << QByteArray() << P::Stopped;
        QTest::newRow("toEnd") << "toEnd" << int(S::MethodEnd) << QByteArray() << P::Stopped;
        QTest::newRow("rewind") << "rewind" << int(S::MethodRew) << QByteArray() << P::Rewinding;
        QTest::newRow("forward") << "forward" << int(S::MethodFfwd) << QByteArray() << P::FastForwarding;
        QTest::newRow("framesBack 3") << "framesBack" << int(S::MethodStep)
                                      << Testing::StandInRpcPlayer::streamed(qint32(-3)) << P::Stopped;
        QTest::newRow("framesForward 3") << "framesForward" << int(S::MethodStep)
                                         << Testing::StandInRpcPlayer::streamed(qint32(3)) << P::Stopped;
        QTest::newRow("stop") << "stop" << int(S::MethodStop) << QByteArray() << P::Stopped;
        QTest::newRow("play") << "play" << int(S::MethodPlay) << QByteArray() << P::Playing;
        QTest::newRow("shuttle -2") << "shuttle" << int(S::MethodShuttle) << Testing::StandInRpcPlayer::streamed(-2.0)
                                    << P::Rewinding;
        QTest::newRow("jog 25") << "jog" << int(S::MethodJog) << Testing::StandInRpcPlayer::streamed(qint32(25))
                                << P::Playing;
        QTest::newRow("seek") << "seek" << int(S::MethodSeek)
                              << Testing::StandInRpcPlayer::streamed(Media::Timecode(10, 20, 0, 0, pal)) << P::Stopped;
    }
    void transportCalls()
    {
        QFETCH(QString, operation);
        QFETCH(int, method);
        QFETCH(QByteArray, arguments);
        QFETCH(PreviewInterface::State, state);
        ControlFixture fixture;
        QVERIFY(fixture.start(deckAndCamera()));
        fixture.control->setConfiguration(fixture.channel.get());
        // Moving first, so that a stopping call changes the speed too.
        if (state == PreviewInterface::Stopped) {
            fixture.control->play();
            QTRY_COMPARE_WITH_TIMEOUT(fixture.control->state(), PreviewInterface::Playing, controlWaitMs);
        }
        drive(*fixture.control, operation);
        const QList<QByteArray> calls = fixture.controlCalls(method);
        QVERIFY(!calls.isEmpty());
        QCOMPARE(calls.last().toHex(), arguments.toHex());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.control->state(), state, controlWaitMs);
        QCOMPARE(fixture.control->speed(), fixture.capture.ingest().control().speed(QUuid(deckUuid)));
        QCOMPARE(fixture.control->isPlaying(), state != PreviewInterface::Stopped);
        fixture.control->setConfiguration(nullptr);
    }

    // The speed the server reports: a deck's moves the state and is announced once; a live source
    // plays at 1 whatever it is told, announcing nothing. The deck's timecode runs at its speed.
    void speedChanged_data()
    {
        QTest::addColumn<bool>("deck");
        QTest::addColumn<double>("shuttle");
        QTest::addColumn<PreviewInterface::State>("state");
        QTest::addColumn<double>("speed");
        QTest::newRow("deck 4") << true << 4.0 << PreviewInterface::FastForwarding << 4.0;
        QTest::newRow("deck -2") << true << -2.0 << PreviewInterface::Rewinding << -2.0;
        QTest::newRow("deck 0.5") << true << 0.5 << PreviewInterface::Playing << 0.5;
        QTest::newRow("deck 1") << true << 1.0 << PreviewInterface::Playing << 1.0;
        QTest::newRow("live 4") << false << 4.0 << PreviewInterface::Playing << 1.0;
        QTest::newRow("live 0") << false << 0.0 << PreviewInterface::Playing << 1.0;
    }
    void speedChanged()
    {
        QFETCH(bool, deck);
        QFETCH(double, shuttle);
        QFETCH(PreviewInterface::State, state);
        QFETCH(double, speed);
        ControlFixture fixture;
        QVERIFY(fixture.start(deckAndCamera(), deck));
        fixture.control->setConfiguration(fixture.channel.get());
        QCOMPARE(fixture.control->hasTransport(), deck);
        QCOMPARE(fixture.control->state(), deck ? PreviewInterface::Stopped : PreviewInterface::Playing);
        const Media::Timecode before = fixture.control->currentServerSourceTime();
        QVERIFY(!before.isNull());
        QSignalSpy states(fixture.control.get(), &PreviewInterface::stateChanged);
        fixture.control->shuttle(shuttle);
        if (deck)
            QTRY_COMPARE_WITH_TIMEOUT(lastValue<PreviewInterface::State>(states), state, controlWaitMs);
        // A request on the same connection: a signal sent before its answer has arrived by then.
        const Media::Timecode after = fixture.control->currentServerSourceTime();
        QCoreApplication::processEvents();
        // Announced once for a deck; a live source's state never moves.
        int announced = 0;
        for (const QList<QVariant>& change : qAsConst(states))
            announced += change.at(0).value<PreviewInterface::State>() == state ? 1 : 0;
        QCOMPARE(announced, deck ? 1 : states.count());
        QCOMPARE(fixture.control->state(), state);
        QCOMPARE(fixture.control->speed(), speed);
        if (deck && shuttle < 0)
            QVERIFY(after.toFrameCount() <= before.toFrameCount());
        else
            QVERIFY(after.toFrameCount() >= before.toFrameCount());
        fixture.control->setConfiguration(nullptr);
    }

    // State, record permission and control lock from the server's job list, each announced when the
    // list changes: the deck is the current source, stopped, output 0 ready.
    void jobList_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("jobState");
        QTest::addColumn<bool>("usesDeck");
        QTest::addColumn<PreviewInterface::State>("state");
        QTest::addColumn<bool>("canRecord");
        QTest::addColumn<bool>("locked");
        const QString mine = StandInAdminServer::demoUserName();
        const QString other = QStringLiteral("ann");
        using P = PreviewInterface;
        const int user = Ingest::JobTypeUser;
        const int scheduled = Ingest::JobTypeScheduled;
        QTest::newRow("no job") << QString() << 1 << user << int(JobInProgress) << true << P::Stopped << true << false;
        QTest::newRow("mine recording here")
            << mine << 1 << user << int(JobInProgress) << true << P::Recording << false << false;
        QTest::newRow("mine pending here")
            << mine << 1 << user << int(JobPending) << true << P::Stopped << true << false;
        QTest::newRow("other's recording here")
            << other << 1 << user << int(JobInProgress) << true << P::Stopped << false << true;
        QTest::newRow("other's recording here, other source")
            << other << 1 << user << int(JobInProgress) << false << P::Stopped << false << false;
        QTest::newRow("other's pending on the deck elsewhere")
            << other << 2 << user << int(JobPending) << true << P::Stopped << true << true;
        QTest::newRow("my schedule on the deck")
            << mine << 2 << scheduled << int(JobPending) << true << P::Stopped << true << true;
        QTest::newRow("mine elsewhere on the deck")
            << mine << 2 << user << int(JobInProgress) << true << P::Stopped << true << false;
        QTest::newRow("other's job ended")
            << other << 1 << user << int(JobComplete) << true << P::Stopped << true << false;
    }
    void jobList()
    {
        QFETCH(QString, owner);
        QFETCH(int, channel);
        QFETCH(int, type);
        QFETCH(int, jobState);
        QFETCH(bool, usesDeck);
        QFETCH(PreviewInterface::State, state);
        QFETCH(bool, canRecord);
        QFETCH(bool, locked);
        ControlFixture fixture;
        QVERIFY(fixture.start(deckAndCamera()));
        fixture.control->setConfiguration(fixture.channel.get());
        QSignalSpy locks(fixture.control.get(), &PreviewInterface::controlChanged);
        QSignalSpy permissions(fixture.control.get(), &PreviewInterface::canRecordChanged);
        QSignalSpy states(fixture.control.get(), &PreviewInterface::stateChanged);
        Ingest::JobDescriptionList jobs;
        if (!owner.isEmpty())
            jobs.append(Testing::StandInIngestServer::captureJob(owner, channel, Ingest::JobType(type),
                                                                 JobState(jobState),
                                                                 {usesDeck ? QUuid(deckUuid) : QUuid(liveUuid)}));
        // An unrelated job first, so that every row changes the list.
        jobs.append(Testing::StandInIngestServer::captureJob(QStringLiteral("bob"), 7, Ingest::JobTypeUser,
                                                             JobInProgress, {QUuid::createUuid()}));
        fixture.reportJobs(jobs);
        QTRY_VERIFY_WITH_TIMEOUT(!locks.isEmpty() && !permissions.isEmpty() && !states.isEmpty(), controlWaitMs);
        QCOMPARE(lastValue<bool>(locks), locked);
        QCOMPARE(lastValue<bool>(permissions), canRecord);
        QCOMPARE(lastValue<PreviewInterface::State>(states), state);
        QCOMPARE(fixture.control->hasControl(), locked);
        QCOMPARE(fixture.control->canRecord(), canRecord);
        QCOMPARE(fixture.control->state(), state);
        fixture.control->setConfiguration(nullptr);
    }

    // The record permission from the channel's sources and outputs, with no job on the server.
    void recordPermission_data()
    {
        QTest::addColumn<Media::FrameRate>("secondRate");
        QTest::addColumn<int>("secondTimecode");
        QTest::addColumn<bool>("outputReady");
        QTest::addColumn<bool>("canRecord");
        const int vitc = Ingest::TimecodeVitc;
        QTest::newRow("alike, ready") << pal << vitc << true << true;
        QTest::newRow("other frame rate") << Media::FrameRate(30000, 1001, true) << vitc << true << false;
        QTest::newRow("other timecode") << pal << int(Ingest::TimecodeLtc) << true << false;
        QTest::newRow("space nearly full") << pal << vitc << false << false;
    }
    void recordPermission()
    {
        QFETCH(Media::FrameRate, secondRate);
        QFETCH(int, secondTimecode);
        QFETCH(bool, outputReady);
        QFETCH(bool, canRecord);
        ControlFixture fixture;
        QVERIFY(fixture.start({controlSource(deckUuid, 1, true),
                               controlSource(liveUuid, 2, false, secondRate, Ingest::TimecodeSource(secondTimecode))},
                              true, outputReady));
        QCOMPARE(fixture.channel->sources().size(), 2);
        fixture.control->setConfiguration(fixture.channel.get());
        QCOMPARE(fixture.control->canRecord(), canRecord);
        fixture.control->setConfiguration(nullptr);
    }

    // Recording through the control: refused while a required field is empty; start reads the flag
    // right after the request, the player learns of the recording by stateChanged; a chunk answers the
    // request's own result, a refused one false; stop while recording stops the recording and sends the
    // deck nothing.
    void recordChunkStop()
    {
        ControlFixture fixture;
        QVERIFY(fixture.start(deckAndCamera()));
        fixture.control->setConfiguration(fixture.channel.get());
        QSignalSpy states(fixture.control.get(), &PreviewInterface::stateChanged);
        // The clip name is always required.
        QSignalSpy required(fixture.channel.get(), &Ingest::Configuration::needRequiredFields);
        QVERIFY(!fixture.control->startRecord());
        QCOMPARE(required.count(), 1);
        QVERIFY(fixture.capture.channel.ingest.service().jobIds().isEmpty());
        fixture.channel->setClipName(QStringLiteral("Take"), {});
        const bool started = fixture.control->startRecord();
        QCOMPARE(started, fixture.channel->isRecording());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.channel->isRecording(), controlWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(lastValue<PreviewInterface::State>(states), PreviewInterface::Recording,
                                  controlWaitMs);
        QCOMPARE(fixture.control->state(), PreviewInterface::Recording);
        QVERIFY(!fixture.control->startRecord());
        const QUuid job = fixture.capture.channel.ingest.service().jobIds().value(0);

        QVERIFY(fixture.control->chunkNow(Media::Timecode(10, 0, 30, 0, pal)));
        QCOMPARE(fixture.capture.channel.ingest.service().job(job).value(QStringLiteral("chunks")).toList().size(), 1);
        fixture.capture.channel.ingest.service().failNext(1, 409, "job is not recording");
        QVERIFY(!fixture.control->chunkNow(Media::Timecode(10, 0, 40, 0, pal)));
        QCOMPARE(fixture.capture.channel.ingest.service().job(job).value(QStringLiteral("chunks")).toList().size(), 1);

        const int deckStops = fixture.controlCalls(StandInIngestControl::MethodStop).size();
        fixture.control->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.channel->isRecording(), controlWaitMs);
        QCOMPARE(fixture.controlCalls(StandInIngestControl::MethodStop).size(), deckStops);
        QCOMPARE(fixture.capture.channel.ingest.service().job(job).value(QStringLiteral("state")).toString(),
                 QStringLiteral("complete"));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.control->state(), PreviewInterface::Stopped, controlWaitMs);
        fixture.control->setConfiguration(nullptr);
    }

    // The ingest stand-in killed while the control is linked: the channel reads offline, the control
    // drops its link, streams and speed without asking the dead server (its client is closed, so a
    // transport call fails at once), record commands refuse; back again and the deck chosen again, it
    // links and streams anew.
    void serverKilledWhileLinked()
    {
        ControlFixture fixture;
        QVERIFY(fixture.start(deckAndCamera()));
        fixture.control->setConfiguration(fixture.channel.get());
        fixture.control->play();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.control->state(), PreviewInterface::Playing, controlWaitMs);
        const QUuid firstModule = fixture.control->outputModuleId();
        QVERIFY(!firstModule.isNull());
        QSignalSpy states(fixture.control.get(), &PreviewInterface::stateChanged);

        fixture.capture.ingest().kill();
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.channel->server() || !fixture.channel->server()->isConnected(),
                                 controlWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.control->state(), PreviewInterface::Closed, controlWaitMs);
        QVERIFY(!states.isEmpty());
        QCOMPARE(fixture.control->client().socketState(), QAbstractSocket::UnconnectedState);
        QVERIFY(fixture.control->outputModuleId().isNull());
        QVERIFY(fixture.control->connectionId().isNull());
        QVERIFY(!fixture.control->isOpen());
        QCOMPARE(fixture.control->speed(), 0.0);
        QVERIFY(fixture.control->currentServerSourceTime().isNull());
        fixture.control->play();
        QVERIFY(!fixture.control->startRecord());
        QVERIFY(!fixture.control->stopRecord());
        QVERIFY(!fixture.control->chunkNow(Media::Timecode(10, 0, 0, 0, pal)));

        QVERIFY(fixture.capture.ingest().restart());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.channel->server() && fixture.channel->server()->isConnected(), controlWaitMs);
        // Without a recording the channel comes back with no sources: the user picks the deck again.
        const QList<Ingest::Source> available = fixture.channel->availableSources();
        fixture.channel->setSources(available);
        for (const Ingest::Source& source : available) {
            if (source.vtrControl())
                fixture.channel->setSource(source);
        }
        QTRY_COMPARE_WITH_TIMEOUT(fixture.capture.ingest().control().linkedSources(), QList<QUuid>{QUuid(deckUuid)},
                                  controlWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.control->outputModuleId().isNull(), controlWaitMs);
        QVERIFY(fixture.control->outputModuleId() != firstModule);
        QCOMPARE(fixture.streamer.connectedInput(fixture.control->outputModuleId()), QUuid(deckUuid));
        QVERIFY(fixture.control->isOpen());
        QVERIFY(!fixture.control->currentServerSourceTime().isNull());
        fixture.control->setConfiguration(nullptr);
    }
};

} // namespace IngestControlTesting

using IngestControlTesting::IngestControlTest;
RIZIVE_TEST(IngestControlTest)
#include "IngestControlTest.moc"
