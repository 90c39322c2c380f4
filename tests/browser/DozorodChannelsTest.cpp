#include "../ingest/CaptureFixture.h"
#include "DozorodFixture.h"
#include "browser/shell/DozorodModes.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/SidePanel.h"
#include "core/settings/Settings.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/queue/FileQueue.h"
#include "ingest/schedule/Scheduling.h"
#include "ingest/widgets/ChannelButton.h"
#include "ingest/widgets/Channels.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/TestRegistry.h"

#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTabWidget>

#include <memory>

namespace DozorodChannelsTests {

using Testing::StandInAdminServer;

const Key channelIdKey = registerSettingsKey("ingest/channel-id");

// The main window of the user "all" over the window's stand-ins, and the channels' own admin and ingest
// stand-ins (demo channels 1 and 2 on the demo ingest server, both free), which the channel bar that the
// window builds claims and binds through.
struct WindowOverChannels
{
    explicit WindowOverChannels(BrowserTest::DozorodFixture& fixture)
        : fixture(fixture)
    {}
    ~WindowOverChannels()
    {
        if (d && d->channelBar)
            d->channelBar->shutdown();
        window.reset();
    }

    bool start()
    {
        if (!channels.start() || !channels.boundServer())
            return false;
        // The window's session asks the window's admin stand-in for its user's details.
        fixture.admin.placeAdminService();
        if (!fixture.loginAs(QStringLiteral("all")))
            return false;
        // The channels' fixture put a settings store of its own in force; the window's is the database's.
        fixture.reopenDatabaseStore();
        Settings::instance()->setValue(channelIdKey, -1);
        Settings::instance()->setValue(registerSettingsKey("mode"), QString());
        window.reset(fixture.buildWindow());
        d = window->privatePart();
        window->resize(1280, 900);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
    // The configurations the bar made are bound to the ingest server, connected before they were made;
    // the admin server announces the channel status.
    bool bind()
    {
        QSignalSpy announced(channels.session.get(), &Admin::Server::channelsInUseChanged);
        channels.admin.announceChannels();
        return announced.wait(IngestTesting::connectWaitMs);
    }
    Channel::Configuration* current() const { return d->channelBar->currentConfiguration(); }

    BrowserTest::DozorodFixture& fixture;
    IngestTesting::ChannelFixture channels;
    std::unique_ptr<Dozorod> window;
    Dozorod::DozorodPrivate* d = nullptr;
};

// Channel 1 records from the stand-in's source "SDI 1" to one output.
bool recordOn(WindowOverChannels& shown, Ingest::CaptureConfiguration& channel)
{
    IngestTesting::IngestFixture& ingest = shown.channels.ingest;
    ingest.ingest.setSources({IngestTesting::captureSource(QStringLiteral("{5e000000-0000-4000-8000-00000000000b}"),
                                                           QStringLiteral("SDI"), 1)});
    ingest.ingest.setAcquireAnswer(true);
    ingest.service().setLoggedInUser(StandInAdminServer::demoUserName());
    shown.channels.admin.setUserInputs(1, {{QUuid(), QStringLiteral("SDI"), 1, QStringLiteral("Cam A")}});
    channel.setOutputFormat(IngestTesting::outputFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a), 0);
    channel.setSources(channel.availableSources());
    channel.startRecording();
    return QTest::qWaitFor([&] { return channel.isRecording(); }, 30000);
}

} // namespace DozorodChannelsTests

using namespace DozorodChannelsTests;

// The channel bar in the main window: the window's modes switch the bar, the bar's current channel
// gives the window its configuration (live capture in ingest mode, file ingest in device mode, none in
// preview), the channel shortcuts select channels, and a recording channel may keep the window in its
// mode.
class DozorodChannelsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture = std::make_unique<BrowserTest::DozorodFixture>(); }
    void cleanupTestCase() { m_fixture.reset(); }

    // Ingest mode takes the first free channel and follows its capture configuration; a channel shortcut
    // moves to another channel; device mode hands the file queue the channel's file configuration;
    // preview lets the channel go.
    void modesAndChannels()
    {
        WindowOverChannels shown(*m_fixture);
        QVERIFY(shown.start());
        Dozorod::DozorodPrivate* d = shown.d;
        QVERIFY(!d->channelBar->isVisible());

        QVERIFY(d->modes->switchToSDIIngestMode());
        QVERIFY(shown.bind());
        QVERIFY(d->channelBar->isVisible());
        QVERIFY(d->channelBar->isActive());
        QCOMPARE(d->channelBar->currentChannel(), 1);
        QCOMPARE(d->channelBar->buttons().size(), 2);
        auto* capture = qobject_cast<Ingest::CaptureConfiguration*>(shown.current());
        QVERIFY(capture);
        QCOMPARE(capture->channelId(), 1);
        QVERIFY(capture->isActive());
        QCOMPARE(d->modes->ingestConfiguration(), capture);
        QVERIFY(d->channelBar->buttons().at(1)->isEnabled());
        // The demo user may schedule: the Schedule tab holds the page and is usable.
        QTabWidget* tabs = d->sidePanel->tabWidget();
        const int schedule = tabs->indexOf(d->scheduling);
        QVERIFY(schedule >= 0);
        QVERIFY(tabs->isTabEnabled(schedule));

        // "channels/2" takes channel 2: the window follows its capture configuration.
        QAction* second = ShortCuts::instance()->action(QStringLiteral("channels/2"));
        QVERIFY(second);
        second->trigger();
        QCOMPARE(d->channelBar->currentChannel(), 2);
        auto* secondCapture = qobject_cast<Ingest::CaptureConfiguration*>(shown.current());
        QVERIFY(secondCapture);
        QCOMPARE(secondCapture->channelId(), 2);
        QVERIFY(!capture->isActive());
        QVERIFY(secondCapture->isActive());
        QCOMPARE(d->modes->ingestConfiguration(), secondCapture);
        QVERIFY(d->channelBar->buttons().at(1)->isChecked());
        QCOMPARE(Settings::instance()->value(channelIdKey).toInt(), 2);
        // A number without a channel changes nothing.
        QTest::ignoreMessage(QtWarningMsg, "No configuration for index 7");
        ShortCuts::instance()->action(QStringLiteral("channels/7"))->trigger();
        QCOMPARE(d->channelBar->currentChannel(), 2);

        // Device mode: the same channel's file configuration, handed to the queue.
        QVERIFY(d->modes->switchToDeviceMode());
        QCOMPARE(d->channelBar->currentChannel(), 2);
        auto* file = qobject_cast<Ingest::FileConfiguration*>(shown.current());
        QVERIFY(file);
        QCOMPARE(file->channelId(), 2);
        QVERIFY(file->isActive());
        QVERIFY(!secondCapture->isActive());
        QCOMPARE(d->fileQueue->configuration(), file);
        QVERIFY(!d->modes->ingestConfiguration());
        // The channel shortcuts act in ingest mode only.
        ShortCuts::instance()->action(QStringLiteral("channels/1"))->trigger();
        QCOMPARE(d->channelBar->currentChannel(), 2);

        // Preview: the bar lets the channel go and hides; the queue has no configuration.
        QVERIFY(d->modes->switchToPreviewMode());
        QVERIFY(!d->channelBar->isActive());
        QVERIFY(!d->channelBar->isVisible());
        QCOMPARE(d->channelBar->currentChannel(), -1);
        QVERIFY(!file->isActive());
        QVERIFY(!d->fileQueue->configuration());

        // Back in ingest mode the remembered channel is taken again.
        QVERIFY(d->modes->switchToSDIIngestMode());
        QCOMPARE(d->channelBar->currentChannel(), 2);
        QCOMPARE(d->modes->ingestConfiguration(), secondCapture);
        QVERIFY(d->modes->switchToPreviewMode());
    }

    // Leaving ingest mode while the channel records asks first: Cancel keeps the window in ingest mode
    // with its channel and configuration; "Keep Active" lets it go while the recording goes on.
    void releaseQuestion()
    {
        WindowOverChannels shown(*m_fixture);
        QVERIFY(shown.start());
        Dozorod::DozorodPrivate* d = shown.d;
        QVERIFY(d->modes->switchToSDIIngestMode());
        QVERIFY(shown.bind());
        auto* capture = qobject_cast<Ingest::CaptureConfiguration*>(shown.current());
        QVERIFY(capture);
        QVERIFY(recordOn(shown, *capture));

        int answer = QMessageBox::Cancel;
        int asked = 0;
        QTimer answering;
        connect(&answering, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++asked;
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        answering.start(20);
        QVERIFY(!d->modes->switchToPreviewMode());
        QCOMPARE(asked, 1);
        QCOMPARE(d->modes->mode(), DozorodMode::SDIIngestMode);
        QVERIFY(ShortCuts::instance()->action(QStringLiteral("rizive/switch_to_ingest_mode"))->isChecked());
        QVERIFY(d->channelBar->isVisible());
        QCOMPARE(d->channelBar->currentChannel(), 1);
        QCOMPARE(d->modes->ingestConfiguration(), capture);
        QVERIFY(capture->isActive());

        answer = QMessageBox::Yes;
        QVERIFY(d->modes->switchToPreviewMode());
        QCOMPARE(asked, 2);
        answering.stop();
        QCOMPARE(d->modes->mode(), DozorodMode::PreviewMode);
        QCOMPARE(d->channelBar->currentChannel(), -1);
        QVERIFY(!capture->isActive());
        QVERIFY(capture->isRecording());
        capture->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!capture->isRecording(), 30000);
    }

private:
    std::unique_ptr<BrowserTest::DozorodFixture> m_fixture;
};

RIZIVE_TEST(DozorodChannelsTest)
#include "DozorodChannelsTest.moc"
