/*
 * Runs the preview's live sources from end to end over a local connection. LiveSender writes a
 * picture to its sockets 25 times a second; a LiveControl reads them through a SocketInput, the
 * widget's clock plays that control, and the frames' times come out of the Preview as signals.
 * TestIngestPreviews sits between: installed as the ingest side, it makes the controls, opens or
 * releases them as the Preview asks, and logs each request. The sound setup comes before the sound
 * system, and the sender before the previews that need its port.
 */
#include "PlaybackTestSupport.h"
#include "assets/clip/Clip.h"
#include "core/settings/Settings.h"
#include "playback/IngestPreviews.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerThread.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/Preview.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/live/SocketInput.h"
#include "records/clip/ClipData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/LivePreviewWriter.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

namespace PreviewIngestTests {

// Shared by the timecodes and the control, and matched by the sender's 40 ms timer.
const Media::FrameRate liveRate(25, 1, false);

Media::Timecode liveTc(int frame)
{
    // Adding in frames lets the timecode class do the carrying: liveTc(30) is 11:00:01:05, one
    // second of 25 frames and 5 more.
    return Media::Timecode::fromFrameCount(Media::Timecode(11, 0, 0, 0, liveRate).toFrameCount() + frame, liveRate);
}

// A live preview stream of an ingest server: listens on 127.0.0.1 and sends a small picture to each
// connection at the frame rate.
class LiveSender : public QObject
{
public:
    LiveSender()
    {
        // Port 0 lets the system pick a free one, so port() means something only once listening
        // has succeeded; initTestCase checks that.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied. The
            // server stays the owner of the sockets; the list only watches them.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                sockets.append(socket);
            }
        });
        connect(&timer, &QTimer::timeout, this, [this] {
            LivePreviewWriter::VideoPart part;
            // The timecodes repeat after 100 frames, so however long the sender has run they lie
            // between liveTc(0) and liveTc(99), the range liveKinds checks. Frame 250 carries
            // liveTc(50).
            part.timecode = liveTc(frame % 100);
            part.width = 16;
            part.height = 8;
            // Two bytes a pixel, 256 in all, filled with the low byte of the frame number so that
            // neighbouring pictures differ.
            part.data = QByteArray(16 * 8 * 2, char(frame));
            ++frame;
            const QByteArray record = LivePreviewWriter::videoRecord(part);
            for (const QPointer<QTcpSocket>& socket : qAsConst(sockets)) {
                // A QPointer turns null when its socket is deleted, and a socket that has
                // disconnected but still exists is passed over by its state.
                if (socket && socket->state() == QAbstractSocket::ConnectedState)
                    socket->write(record);
            }
        });
        // 40 ms a picture is 25 a second, the rate of liveRate.
        timer.start(40);
    }
    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
    QTimer timer;
    QList<QPointer<QTcpSocket>> sockets;
    int connections = 0;
    int frame = 0;
};

// The smallest live control: opens the sender's stream into a SocketInput, and releases it.
class LiveControl : public PlaybackTestSupport::TestControl
{
public:
    // Starts with an input that has no sockets, so input() is there to be asked before open() is
    // called.
    explicit LiveControl(MediaPlayerWidget* player)
        : TestControl(new SocketInput(nullptr, nullptr), liveRate, player)
    {
        live = true;
    }

    // Hides the base class's `open` switch. isOpen() still reads that switch, which keeps its
    // initial true here.
    void open(quint16 port)
    {
        auto* video = new QTcpSocket;
        // The sender lives on this same thread and cannot accept while the wait blocks. The
        // connection still succeeds, because the system completes it for a listening socket; the
        // sender picks it up when events run again.
        video->connectToHost(QHostAddress::LocalHost, port);
        // As the ingest controls do: a stream whose connection failed is passed as null.
        if (!video->waitForConnected(5000)) {
            delete video;
            video = nullptr;
        }
        setInput(new SocketInput(video, nullptr));
        // Set before the signal, so a slot that looks at it sees the new state.
        opened = video != nullptr;
        emit stateChanged(opened ? Playing : Stopped);
    }
    void release()
    {
        // An input without sockets takes the old one's place, so the control still has an input
        // after the release.
        setInput(new SocketInput(nullptr, nullptr));
        opened = false;
        emit stateChanged(Closed);
    }

    // As the ingest controls answer for a live input: its newest frame, its timecode and pacing.
    bool seekFrame(int, bool) override { return input() && input()->seek(0); }
    // Without an input these three fall back to a default timecode, false and no extra delay.
    Media::Timecode currentTime() override { return socketInput() ? socketInput()->timecode() : Media::Timecode(); }
    bool frameToggle() override { return socketInput() && socketInput()->timecodesMatch(); }
    int extraDelay() override { return socketInput() ? socketInput()->extraDelay() : 0; }

    bool opened = false;

private:
    // The cast holds because the constructor, open() and release() all hand over a SocketInput. A
    // different kind of input would break it.
    SocketInput* socketInput() { return static_cast<SocketInput*>(input()); }
};

// The ingest library's side, as start-up installs it: each kind drives a live control.
class TestIngestPreviews : public IngestPreviews
{
public:
    explicit TestIngestPreviews(quint16 port)
        : m_port(port)
    {}

    // The three factories return the same kind of control; what tells the sources apart in these
    // tests is the setter called afterwards and its entry in `calls`.
    ControlInterface* createControl(MediaPlayerWidget* player, QObject* parent) override
    {
        return make(player, parent);
    }
    ControlInterface* createQuarnPreview(MediaPlayerWidget* player, QObject* parent) override
    {
        return make(player, parent);
    }
    ControlInterface* createTobrinPreview(MediaPlayerWidget* player, QObject* parent) override
    {
        return make(player, parent);
    }
    void setConfiguration(ControlInterface* control, Ingest::CaptureConfiguration* configuration) override
    {
        calls << QStringLiteral("configuration %1").arg(configuration ? "set" : "none");
        // The configuration is only compared with null and not read, so any non-null pointer opens
        // the stream.
        configuration ? live(control)->open(m_port) : live(control)->release();
    }
    void setInputModule(ControlInterface* preview, Ingest::Server* server, const QUuid& sourceId) override
    {
        // The source id alone decides between opening and releasing; the server is not looked at.
        calls << QStringLiteral("input module %1").arg(sourceId.isNull() ? "none" : "set");
        Q_UNUSED(server)
        sourceId.isNull() ? live(preview)->release() : live(preview)->open(m_port);
    }
    void setPreviewDescription(ControlInterface* preview, const PreviewDescription& description) override
    {
        calls << QStringLiteral("description %1").arg(description.address.isNull() ? "none" : "set");
        // Only the first port is connected to. The second does not matter here, so a description
        // whose second port is 0 has to be held back by the caller.
        description.address.isNull() ? live(preview)->release() : live(preview)->open(description.ports[0]);
    }

    QStringList calls;

private:
    // Valid for controls that came from make(), which are LiveControl objects.
    static LiveControl* live(ControlInterface* control) { return static_cast<LiveControl*>(control); }
    ControlInterface* make(MediaPlayerWidget* player, QObject* parent)
    {
        auto* control = new LiveControl(player);
        // The parent becomes the owner, so the control lives no longer than the object it was made
        // for.
        control->setParent(parent);
        return control;
    }
    quint16 m_port;
};

// The player panel: it hears the ingest control's state.
class Panel : public QObject
{
    Q_OBJECT

public slots:
    void onIngestStateChanged(PreviewInterface::State state) { states.append(state); }

public:
    // Kept in order and compared as a whole, so a repeated state would be noticed as well.
    QList<PreviewInterface::State> states;
};

// The preview switch's live kinds, with the ingest sources over the live input and a local sender.
class PreviewIngestTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporaryFolder m_folder;
    std::unique_ptr<OpenAlSystem> m_audio;
    std::unique_ptr<LiveSender> m_sender;
    // Not owned: IngestPreviews holds the object from install() until cleanupTestCase replaces it
    // with null.
    TestIngestPreviews* m_ingest = nullptr;

private slots:
    void initTestCase()
    {
        // OpenAL reads its configuration at first use, so this has to come before the sound system
        // is made.
        PlaybackTestSupport::useOpenAlNullDriver(m_folder.path());
        m_audio = std::make_unique<OpenAlSystem>();
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        m_sender = std::make_unique<LiveSender>();
        QVERIFY(m_sender->server.isListening());
        // The port is fixed at construction, so the sender must be listening by now.
        auto ingest = std::make_unique<TestIngestPreviews>(m_sender->port());
        // Taken before the move, which leaves `ingest` empty.
        m_ingest = ingest.get();
        IngestPreviews::install(std::move(ingest));
    }
    void cleanupTestCase()
    {
        IngestPreviews::install(nullptr);
        m_audio.reset();
    }

    // Each live kind shows its source and plays it when it has one; an own source without a server and
    // a foreign one with a port 0 are selected but do not play.
    void liveKinds_data()
    {
        QTest::addColumn<Preview::Kind>("kind");
        // Read for the foreign source alone, where it decides whether the second port is real or
        // 0.
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("plays");
        QTest::newRow("capture channel") << Preview::Kind::IngestChannel << true << true;
        QTest::newRow("foreign source") << Preview::Kind::TobrinIngestSource << true << true;
        QTest::newRow("foreign source with port 0") << Preview::Kind::TobrinIngestSource << false << false;
        QTest::newRow("own source without a server") << Preview::Kind::QuarnIngestSource << false << false;
    }
    void liveKinds()
    {
        QFETCH(Preview::Kind, kind);
        QFETCH(bool, complete);
        QFETCH(bool, plays);
        Panel panel;
        MediaPlayerWidget widget(nullptr);
        auto* preview = new Preview(&widget, &panel);
        QList<Media::Timecode> times;
        connect(preview, &Preview::currentTimeChanged, this, [&times](const Media::Timecode& time) { times << time; });
        // The log is shared by all rows. Without this, the check for "none" at the end could be
        // met by an entry from an earlier row.
        m_ingest->calls.clear();
        // Lends its address as a non-null configuration; setConfiguration above does not look
        // behind the pointer.
        int token = 0;
        if (kind == Preview::Kind::IngestChannel) {
            preview->setIngestConfiguration(reinterpret_cast<Ingest::CaptureConfiguration*>(&token));
        } else if (kind == Preview::Kind::TobrinIngestSource) {
            PreviewDescription description;
            description.address = QHostAddress::LocalHost;
            description.ports[0] = m_sender->port();
            // The first port is right in both cases, so the second alone makes the description
            // incomplete.
            description.ports[1] = complete ? m_sender->port() : 0;
            preview->setTobrinIngestSource(description);
        } else {
            preview->setQuarnIngestSource(nullptr, QUuid::createUuid());
        }
        // The kind and its interface are expected even where nothing plays: selecting a source and
        // playing it are checked apart.
        QCOMPARE(preview->currentKind(), kind);
        QVERIFY(preview->currentInterface());
        QCOMPARE(widget.clock()->control(), preview->currentInterface());
        if (plays) {
            // The clock plays the stream: its frames' times reach the preview's listeners.
            QTRY_VERIFY_WITH_TIMEOUT(times.size() >= 5, 10000);
            // The bounds are 11:00:00:00 and 11:00:03:24, as 99 frames are three seconds of 25 and
            // 24 more.
            QVERIFY(times.last().toFrameCount() >= liveTc(0).toFrameCount());
            QVERIFY(times.last().toFrameCount() <= liveTc(99).toFrameCount());
        } else {
            // Long enough for about seven of the sender's pictures, so a stream started by mistake
            // would have time to show. A speed of 0 means the clock stands.
            QTest::qWait(300);
            QCOMPARE(widget.speed(), 0.0);
        }
        // The panel hears of the capture channel only, and exactly once; the other kinds must
        // leave it silent.
        if (kind == Preview::Kind::IngestChannel)
            QCOMPARE(panel.states, QList<PreviewInterface::State>{PreviewInterface::Playing});
        else
            QVERIFY(panel.states.isEmpty());
        // Switching away releases the source.
        preview->clearPreview();
        // Whichever setter the kind goes through, its entry for letting go ends in "none".
        QVERIFY(m_ingest->calls.last().endsWith(QLatin1String("none")));
        QVERIFY(!widget.clock()->control());
        // Deleted while the widget, the panel and `times`, which the connected lambda refers to,
        // still exist.
        delete preview;
    }

    // After a live source the clip shown before it shows again when it is chosen once more.
    void clipAgainAfterALiveSource()
    {
        QString error;
        // An empty folder name means the fixtures could not be had; `error` then carries the
        // reason into the test's output.
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        PlaybackTestSupport::ClipMaking making;
        making.clipId = 80;
        making.localFile = Testing::MediaFixtures::path(QStringLiteral("play-transport.mov"));
        const Quarn::ClipPtr clip = PlaybackTestSupport::makeClip(making);

        MediaPlayerWidget widget(nullptr);
        Preview preview(&widget, nullptr);
        // Fixes the modifiers, so a key held down on the machine cannot change which file is
        // chosen.
        preview.setModifiersSource([] { return Qt::NoModifier; });
        preview.setPlaybackClip(clip);
        QCOMPARE(preview.currentKind(), Preview::Kind::LocalFile);
        PreviewDescription description;
        description.address = QHostAddress::LocalHost;
        // Both ports are set, which makes the description complete, unlike the row with port 0
        // above.
        description.ports[0] = description.ports[1] = m_sender->port();
        preview.setTobrinIngestSource(description);
        QCOMPARE(preview.currentKind(), Preview::Kind::TobrinIngestSource);
        // The live source has to displace the clip. If the clip were still current, choosing it
        // again would count as no change and the live picture would stay.
        QVERIFY(!preview.currentClip());
        preview.setPlaybackClip(clip);
        QCOMPARE(preview.currentKind(), Preview::Kind::LocalFile);
        QVERIFY(qobject_cast<LocalFilePlayer*>(preview.currentInterface()));
        // The clock must have moved from the live control back to the file player; the preview's
        // kind alone would not show that.
        QCOMPARE(widget.clock()->control(), preview.currentInterface());
        QVERIFY(m_ingest->calls.contains(QStringLiteral("description none")));
    }
};

} // namespace PreviewIngestTests

using PreviewIngestTests::PreviewIngestTest;
RIZIVE_TEST(PreviewIngestTest)
#include "PreviewIngestTest.moc"
