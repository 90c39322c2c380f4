#include "IngestTestSupport.h"
#include "core/settings/Settings.h"
#include "ingest/preview/LivePreviews.h"
#include "ingest/preview/PreviewStreams.h"
#include "ingest/preview/QuarnPreview.h"
#include "ingest/preview/TobrinPreview.h"
#include "playback/MediaPlayerThread.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/Preview.h"
#include "playback/audio/OpenAlSystem.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/ingest/StandInPreviewStreamer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace LivePreviewTests {

const int streamWaitMs = 10000;

// The greeting as a server reads it: 00 00 00 2C, then the kind, a colon and the braced id.
QByteArray expectedGreeting(const char* kind, const QUuid& id)
{
    return QByteArray::fromHex("0000002c") + QByteArray(kind) + ':' + id.toString().toLatin1();
}

// The stand-in ingest server with its streaming port, a proxy connected to it, and a preview without a
// player (the stream is read all the same).
struct OwnPreviewFixture
{
    Testing::TemporarySettings settings;
    QTemporaryDir folder;
    IngestTesting::IngestFixture ingest;
    Testing::StandInPreviewStreamer streamer;
    std::unique_ptr<Ingest::QuarnPreview> preview;

    bool start()
    {
        if (!streamer.start(Testing::StandInPreviewStreamer::Mode::Greeting))
            return false;
        ingest.ingest.setPreviewStreamer(&streamer);
        if (!ingest.start())
            return false;
        preview = std::make_unique<Ingest::QuarnPreview>(nullptr, nullptr);
        return true;
    }
    ~OwnPreviewFixture()
    {
        preview.reset();
        ingest.ingest.setPreviewStreamer(nullptr);
    }
};

// The frame count of the newest picture the preview holds; -1 before the first.
int shownFrame(Ingest::Display& display)
{
    const Media::Timecode tc = display.currentTime();
    if (tc.isNull())
        return -1;
    return int(tc.toFrameCount() - Media::Timecode(10, 0, 0, 0, tc.frameRate()).toFrameCount());
}

// Waits until the preview shows a frame after `after`.
bool showsFrameAfter(Ingest::Display& display, int after)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < streamWaitMs) {
        if (shownFrame(display) > after)
            return true;
        QTest::qWait(20);
    }
    return false;
}

class LivePreviewTest : public QObject
{
    Q_OBJECT

private slots:
    // The greeting of either stream, byte for byte: 48 bytes, the length 44 big-endian, then the text.
    void greetingBytes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QUuid>("id");
        QTest::newRow("video") << QStringLiteral("VIDEO")
                               << QUuid(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));
        QTest::newRow("audio") << QStringLiteral("AUDIO")
                               << QUuid(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));
        QTest::newRow("null id") << QStringLiteral("VIDEO") << QUuid();
        QTest::newRow("all f") << QStringLiteral("AUDIO")
                               << QUuid(QStringLiteral("{ffffffff-ffff-ffff-ffff-ffffffffffff}"));
    }
    void greetingBytes()
    {
        QFETCH(QString, kind);
        QFETCH(QUuid, id);
        const QByteArray greeting = Ingest::previewStreamGreeting(kind, id);
        QCOMPARE(greeting.size(), 48);
        QCOMPARE(greeting, expectedGreeting(kind.toLatin1().constData(), id));
    }

    // The own server's source: one output module named by a fresh connection id, both streams greeted
    // with it (video first), then the input connected; pictures arrive. Another input of the same server
    // re-points the module; letting go destroys it.
    void ownSourceShown()
    {
        OwnPreviewFixture fixture;
        QVERIFY(fixture.start());
        const QUuid camera = QUuid::createUuid();
        QSignalSpy states(fixture.preview.get(), &PreviewInterface::stateChanged);
        fixture.preview->setInputModule(fixture.ingest.proxy.get(), camera);
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).value<PreviewInterface::State>(), PreviewInterface::Closed);

        const QUuid module = fixture.preview->outputModuleId();
        const QUuid connection = fixture.preview->connectionId();
        QVERIFY(!module.isNull());
        QVERIFY(!connection.isNull());
        QCOMPARE(fixture.streamer.outputModuleCount(), 1);
        QCOMPARE(fixture.streamer.connectedInput(module), camera);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.streamer.greetings().size(), 2, streamWaitMs);
        QCOMPARE(fixture.streamer.greetings(),
                 (QList<QByteArray>{expectedGreeting("VIDEO", connection), expectedGreeting("AUDIO", connection)}));
        QVERIFY(showsFrameAfter(*fixture.preview, -1));
        QCOMPARE(fixture.preview->frameRate(), Media::FrameRate(25, 1, false));
        QVERIFY(fixture.preview->isOpen());

        // Display only: the transport does nothing.
        fixture.preview->stop();
        QVERIFY(!fixture.preview->record());
        QVERIFY(!fixture.preview->startRecord());

        const QUuid deck = QUuid::createUuid();
        fixture.preview->setInputModule(fixture.ingest.proxy.get(), deck);
        QCOMPARE(fixture.preview->outputModuleId(), module);
        QCOMPARE(fixture.streamer.connectedInput(module), deck);
        QCOMPARE(fixture.streamer.greetings().size(), 2);
        // The other input's records follow a "CLEAR" on both streams, and pictures go on.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.streamer.clearsSent(), 2, streamWaitMs);
        QVERIFY(showsFrameAfter(*fixture.preview, fixture.streamer.framesSent()));

        fixture.preview->setInputModule(nullptr, QUuid());
        QCOMPARE(fixture.streamer.outputModuleCount(), 0);
        QVERIFY(fixture.preview->outputModuleId().isNull());
        QVERIFY(!fixture.preview->isOpen());
    }

    // Recording while the server runs a job on the shown input; the change is announced once.
    void ownSourceRecordingState()
    {
        OwnPreviewFixture fixture;
        QVERIFY(fixture.start());
        const QUuid camera = QUuid::createUuid();
        fixture.preview->setInputModule(fixture.ingest.proxy.get(), camera);
        QSignalSpy states(fixture.preview.get(), &PreviewInterface::stateChanged);
        Ingest::JobDescription job;
        job.jobID = QUuid::createUuid();
        job.sourceIDs = {camera};
        job.channelID = 1;
        job.jobType = Ingest::JobTypeUser;
        job.jobState = JobInProgress;
        const auto sendJobs = [&](const Ingest::JobDescriptionList& jobs) {
            fixture.ingest.ingest.sendSignal(Testing::StandInIngestServer::SignalRecordingJobsChanged,
                                             Testing::StandInRpcPlayer::streamed(jobs));
        };
        sendJobs({job});
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, streamWaitMs);
        QCOMPARE(states.at(0).at(0).value<PreviewInterface::State>(), PreviewInterface::Recording);
        QCOMPARE(fixture.preview->state(), PreviewInterface::Recording);
        sendJobs({job});
        sendJobs({});
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, streamWaitMs);
        QCOMPARE(states.at(1).at(0).value<PreviewInterface::State>(), PreviewInterface::Closed);
    }

    // Broken records from the server: the stream skips to the next "CLEAR" and shows pictures again.
    void brokenRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray huge;
        {
            QDataStream out(&huge, QIODevice::WriteOnly);
            // A video part whose raw length claims 2 GB.
            out << qint8(1) << qint8(0) << qint8(0);
            out.setByteOrder(QDataStream::LittleEndian);
            out << qint32(25) << qint32(1) << qint32(0) << qint32(10) << qint32(0) << qint32(0) << qint32(0)
                << qint32(1920) << qint32(1080) << qint64(0) << qint32(0x7fffffff);
        }
        QTest::newRow("size beyond the limits") << huge + QByteArray(64, 'x') + QByteArray("CLEAR");
        QTest::newRow("truncated record") << huge.left(9) + QByteArray("CLEAR");
        QTest::newRow("noise") << QByteArray(3000, char(0xff)) + QByteArray("CLEAR");
    }
    void brokenRecords()
    {
        QFETCH(QByteArray, bytes);
        OwnPreviewFixture fixture;
        QVERIFY(fixture.start());
        fixture.preview->setInputModule(fixture.ingest.proxy.get(), QUuid::createUuid());
        QVERIFY(showsFrameAfter(*fixture.preview, -1));
        fixture.streamer.sendRawVideo(bytes);
        const int sent = fixture.streamer.framesSent();
        QVERIFY(showsFrameAfter(*fixture.preview, sent + 2));
    }

    // The streamer killed mid-stream: the last picture stays and nothing crashes.
    // The ingest server lost: the preview drops its streams and its stream pair.
    void serverKilled()
    {
        OwnPreviewFixture fixture;
        QVERIFY(fixture.start());
        fixture.preview->setInputModule(fixture.ingest.proxy.get(), QUuid::createUuid());
        QVERIFY(showsFrameAfter(*fixture.preview, 3));
        fixture.streamer.kill();
        QVERIFY(fixture.preview->isOpen());
        QVERIFY(shownFrame(*fixture.preview) >= 3);

        QSignalSpy lost(fixture.ingest.proxy.get(), &ManagedServer::connectionChanged);
        fixture.ingest.ingest.kill();
        QVERIFY(lost.wait(streamWaitMs));
        QVERIFY(!fixture.preview->isOpen());
        QVERIFY(fixture.preview->outputModuleId().isNull());
        QVERIFY(fixture.preview->connectionId().isNull());
        fixture.preview->setInputModule(nullptr, QUuid());
        QVERIFY(!fixture.preview->isOpen());
    }

    // The stand-in's streaming port reads a greeting as a server does: a short, overlong or foreign
    // greeting gets nothing.
    void badGreetings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        const QUuid id = QUuid::createUuid();
        QTest::newRow("truncated") << expectedGreeting("VIDEO", id).left(20) << false;
        QTest::newRow("length 2 GB") << QByteArray::fromHex("7fffffff") + QByteArray("VIDEO:") << true;
        QTest::newRow("negative length") << QByteArray::fromHex("ffffffd4") + QByteArray(44, 'x') << true;
        QTest::newRow("unknown kind") << QByteArray::fromHex("0000002c") + QByteArray("IMAGE:")
                + id.toString().toLatin1()
                                      << true;
        QTest::newRow("id without braces")
            << QByteArray::fromHex("0000002a") + QByteArray("VIDEO:") + id.toString(QUuid::WithoutBraces).toLatin1()
            << true;
    }
    void badGreetings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        Testing::StandInPreviewStreamer streamer;
        QVERIFY(streamer.start(Testing::StandInPreviewStreamer::Mode::Greeting));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, streamer.port());
        QVERIFY(socket.waitForConnected(streamWaitMs));
        socket.write(bytes);
        QVERIFY(socket.waitForBytesWritten(streamWaitMs));
        if (refused) {
            QTRY_COMPARE_WITH_TIMEOUT(streamer.refusedCount(), 1, streamWaitMs);
            QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(streamWaitMs));
        } else {
            QVERIFY(!socket.waitForReadyRead(300));
            QCOMPARE(streamer.refusedCount(), 0);
        }
        QVERIFY(streamer.greetings().size() == (refused ? 1 : 0));
    }

    // The player's preview switch makes and drives the previews of this library, as start-up installs
    // them: both live kinds play their streams through the player's clock, and switching away lets go.
    void previewSwitch_data()
    {
        QTest::addColumn<bool>("own");
        QTest::newRow("own server's source") << true;
        QTest::newRow("other product's feed") << false;
    }
    void previewSwitch()
    {
        QFETCH(bool, own);
        OwnPreviewFixture fixture;
        QVERIFY(fixture.start());
        Testing::StandInPreviewStreamer feed;
        QVERIFY(feed.start(Testing::StandInPreviewStreamer::Mode::Plain));
        QFile openAlConfig(fixture.folder.filePath(QStringLiteral("alsoft.conf")));
        QVERIFY(openAlConfig.open(QIODevice::WriteOnly));
        openAlConfig.write("[general]\ndrivers = null\n");
        openAlConfig.close();
        qputenv("ALSOFT_CONF", QFile::encodeName(openAlConfig.fileName()));
        OpenAlSystem audio;
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        IngestPreviews::install(std::make_unique<Ingest::LivePreviews>());

        MediaPlayerWidget widget(nullptr);
        QObject panel;
        auto* preview = new Preview(&widget, &panel);
        QList<Media::Timecode> times;
        connect(preview, &Preview::currentTimeChanged, this, [&times](const Media::Timecode& time) { times << time; });
        if (own) {
            preview->setQuarnIngestSource(fixture.ingest.proxy.get(), QUuid::createUuid());
        } else {
            PreviewDescription description;
            description.address = QHostAddress(QHostAddress::LocalHost);
            description.ports[0] = feed.port();
            description.ports[1] = feed.audioPort();
            preview->setTobrinIngestSource(description);
        }
        auto* shown = qobject_cast<Ingest::Display*>(preview->currentInterface());
        QVERIFY(shown);
        QCOMPARE(widget.clock()->control(), preview->currentInterface());
        QTRY_VERIFY_WITH_TIMEOUT(times.size() >= 5, streamWaitMs);
        const qint64 first = Media::Timecode(10, 0, 0, 0, times.last().frameRate()).toFrameCount();
        QVERIFY(times.last().toFrameCount() >= first);

        preview->clearPreview();
        QVERIFY(!shown->isOpen());
        QCOMPARE(fixture.streamer.outputModuleCount(), 0);
        delete preview;
        IngestPreviews::install(nullptr);
    }

    // The other product's feed: two ports, no greeting. The held description changes nothing; a null
    // address only resets; a sound port that does not answer still leaves the pictures playing.
    void foreignFeed()
    {
        Testing::TemporarySettings settings;
        Testing::StandInPreviewStreamer streamer;
        QVERIFY(streamer.start(Testing::StandInPreviewStreamer::Mode::Plain));
        Ingest::TobrinPreview preview(nullptr, nullptr);
        QCOMPARE(preview.state(), PreviewInterface::Recording);
        QSignalSpy states(&preview, &PreviewInterface::stateChanged);
        PreviewDescription feed;
        feed.address = QHostAddress(QHostAddress::LocalHost);
        feed.ports[0] = streamer.port();
        feed.ports[1] = streamer.audioPort();
        preview.setPreviewDescription(feed);
        QCOMPARE(states.count(), 1);
        QVERIFY(showsFrameAfter(preview, -1));
        QVERIFY(streamer.greetings().isEmpty());

        preview.setPreviewDescription(feed);
        QCOMPARE(states.count(), 1);

        preview.setPreviewDescription(PreviewDescription());
        QCOMPARE(states.count(), 2);
        QCOMPARE(states.at(1).at(0).value<PreviewInterface::State>(), PreviewInterface::Recording);
        QVERIFY(!preview.isOpen());

        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 deadPort = closed.serverPort();
        closed.close();
        PreviewDescription silent = feed;
        silent.ports[1] = deadPort;
        preview.setPreviewDescription(silent);
        QVERIFY(preview.isOpen());
        QVERIFY(showsFrameAfter(preview, -1));
    }
};

} // namespace LivePreviewTests

using LivePreviewTests::LivePreviewTest;
RIZIVE_TEST(LivePreviewTest)
#include "LivePreviewTest.moc"
