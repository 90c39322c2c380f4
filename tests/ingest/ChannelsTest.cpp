#include "ingest/widgets/Channels.h"

#include "CaptureFixture.h"
#include "ChannelFixture.h"
#include "core/settings/Settings.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/widgets/ChannelButton.h"
#include "testing/TestRegistry.h"
#include "widgets/splash/SplashScreen.h"

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

namespace ChannelsTests {

using Testing::StandInAdminServer;
using Testing::StandInChannel;

const QString demoUser = StandInAdminServer::demoUserName();

// The admin and ingest stand-ins with channels 1 to 3 on the demo ingest server, whose users are given.
struct BarFixture
{
    IngestTesting::ChannelFixture channel;

    bool start(const QStringList& users)
    {
        if (!channel.start() || !channel.boundServer())
            return false;
        QList<StandInChannel> channels;
        for (int i = 0; i < users.size(); ++i)
            channels.append(StandInChannel(i + 1, true, users.at(i), StandInAdminServer::demoIngestServerId(),
                                           StandInAdminServer::demoIngestServerName()));
        channel.admin.setChannels(channels);
        return announce();
    }
    // The admin server announces the channel status, as after every claim.
    bool announce()
    {
        QSignalSpy announced(channel.session.get(), &Admin::Server::channelsInUseChanged);
        channel.admin.announceChannels();
        return announced.wait(IngestTesting::connectWaitMs);
    }
    // The configurations the bar made bind to their ingest server when the server set announces its
    // servers (here made before the bar); then the bar hears the channel status.
    bool bind()
    {
        emit channel.servers->serversChanged();
        return announce();
    }
};

// Channel 1 of the bar records from the stand-in's source "SDI 1" to one output.
void recordOnChannel(BarFixture& fixture, Ingest::CaptureConfiguration& channel)
{
    IngestTesting::IngestFixture& ingest = fixture.channel.ingest;
    ingest.ingest.setSources({IngestTesting::captureSource(QStringLiteral("{5e000000-0000-4000-8000-00000000000a}"),
                                                           QStringLiteral("SDI"), 1)});
    ingest.ingest.setAcquireAnswer(true);
    ingest.service().setLoggedInUser(demoUser);
    fixture.channel.admin.setUserInputs(1, {{QUuid(), QStringLiteral("SDI"), 1, QStringLiteral("Cam A")}});
    channel.setOutputFormat(IngestTesting::outputFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a), 0);
    channel.setSources(channel.availableSources());
    channel.startRecording();
    QTRY_VERIFY_WITH_TIMEOUT(channel.isRecording(), 30000);
}

Key channelIdSetting()
{
    return registerSettingsKey("ingest/channel-id");
}

class ChannelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Activation takes the remembered channel when it is ours or free, else the first free one, else none.
    void activation_data()
    {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<int>("remembered");
        QTest::addColumn<int>("current");
        QTest::newRow("remembered ours") << QStringList{"", demoUser, ""} << 2 << 2;
        QTest::newRow("remembered free") << QStringList{"", "", ""} << 3 << 3;
        QTest::newRow("remembered taken: first free") << QStringList{"ann", "", "ann"} << 3 << 2;
        QTest::newRow("nothing remembered") << QStringList{"ann", "", ""} << -1 << 2;
        QTest::newRow("none free") << QStringList{"ann", "bob", "ann"} << 1 << -1;
    }
    void activation()
    {
        QFETCH(QStringList, users);
        QFETCH(int, remembered);
        QFETCH(int, current);
        BarFixture fixture;
        QVERIFY(fixture.start(users));
        Settings::instance()->setValue(channelIdSetting(), remembered);
        Ingest::Channels bar;
        QCOMPARE(bar.objectName(), QStringLiteral("IngestChannels"));
        QVERIFY(bar.buttons().isEmpty());
        QVERIFY(bar.switchMode(2));
        QVERIFY(fixture.bind());
        QVERIFY(bar.isActive());
        QCOMPARE(bar.currentChannel(), current);
        QCOMPARE(bar.buttons().size(), 3);
        QCOMPARE(bar.buttons().at(0)->position(), int(ChannelButton::Left));
        QCOMPARE(bar.buttons().at(1)->position(), int(ChannelButton::Middle));
        QCOMPARE(bar.buttons().at(2)->position(), int(ChannelButton::Right));
        for (int k = 0; k < 3; ++k) {
            const bool held = !users.at(k).isEmpty() && users.at(k) != demoUser && k + 1 != current;
            QCOMPARE(bar.buttons().at(k)->isEnabled(), !held);
            QCOMPARE(bar.buttons().at(k)->isInUse(), held);
            QCOMPARE(bar.buttons().at(k)->isChecked(), k + 1 == current);
        }
        Channel::Configuration* configuration = current == -1 ? nullptr : bar.currentConfiguration();
        if (current != -1) {
            QVERIFY(qobject_cast<Ingest::CaptureConfiguration*>(configuration));
            QCOMPARE(configuration->channelId(), current);
            QCOMPARE(Settings::instance()->value(channelIdSetting()).toInt(), current);
        }
        // Letting go for the preview mode: no channel, and nothing asked while nothing records.
        QVERIFY(bar.switchMode(0));
        QVERIFY(!bar.isActive());
        QCOMPARE(bar.currentChannel(), -1);
        bar.shutdown();
    }

    // While the program starts, the splash says the bar is being made and then names each channel
    // whose configurations it builds, by number.
    void splashMessages()
    {
        BarFixture fixture;
        QVERIFY(fixture.start({"", "ann", ""}));
        // Made by the first bar of the run, if not before.
        SplashScreen* splash = SplashScreen::instance();
        QVERIFY(splash);
        const int before = int(splash->messages().size());
        Ingest::Channels bar;
        QCOMPARE(splash->messages().mid(before), QStringList{"Configuring Ingest channels..."});
        QVERIFY(bar.switchMode(2));
        QVERIFY(fixture.bind());
        QCOMPARE(splash->messages().mid(before),
                 (QStringList{"Configuring Ingest channels...", "Configuring Ingest channel 1...",
                              "Configuring Ingest channel 2...", "Configuring Ingest channel 3..."}));
        bar.switchMode(0);
        bar.shutdown();
    }

    // A button selects its channel; the mode chooses which configuration is handed out; a shortcut by
    // number selects too, and the signal carries the new configuration.
    void selection()
    {
        BarFixture fixture;
        QVERIFY(fixture.start({"", "", "ann"}));
        Settings::instance()->setValue(channelIdSetting(), -1);
        Ingest::Channels bar;
        QVERIFY(bar.switchMode(2));
        QVERIFY(fixture.bind());
        QCOMPARE(bar.currentChannel(), 1);
        QList<Channel::Configuration*> changed;
        connect(&bar, &Ingest::Channels::currentConfigurationChanged, this,
                [&](Channel::Configuration* configuration) { changed.append(configuration); });
        QTest::mouseClick(bar.buttons().at(1), Qt::LeftButton);
        QCOMPARE(bar.currentChannel(), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0), bar.currentConfiguration());
        QVERIFY(bar.buttons().at(1)->isChecked());
        QTest::mouseClick(bar.buttons().at(1), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);

        // The held channel's button is disabled: its shortcut does nothing.
        bar.switchToChannel(3);
        QCOMPARE(bar.currentChannel(), 2);
        bar.switchToChannel(1);
        QCOMPARE(bar.currentChannel(), 1);
        QCOMPARE(changed.count(), 2);

        // Mode 1 hands out the file configuration of the same remembered channel.
        QVERIFY(bar.switchMode(1));
        QCOMPARE(bar.currentChannel(), 1);
        QVERIFY(qobject_cast<Ingest::FileConfiguration*>(bar.currentConfiguration()));
        bar.switchMode(0);
        QTest::ignoreMessage(QtWarningMsg, "No configuration for -1");
        QVERIFY(!bar.currentConfiguration());
        bar.shutdown();
    }

    // Tool tips: the status from the channel lists, the sources, the server; plain server texts escaped.
    void toolTips()
    {
        BarFixture fixture;
        QVERIFY(fixture.start({"", "", "<b>ann</b>"}));
        Settings::instance()->setValue(channelIdSetting(), -1);
        Ingest::Channels bar;
        QVERIFY(bar.switchMode(2));
        QVERIFY(fixture.bind());
        const QString server = StandInAdminServer::demoIngestServerName().toHtmlEscaped();
        QCOMPARE(
            bar.toolTip(bar.buttons().at(0)),
            QStringLiteral("<qt>Status: Current<br/>Sources: None available<br/>Server: %1<br/></qt>").arg(server));
        QCOMPARE(
            bar.toolTip(bar.buttons().at(1)),
            QStringLiteral("<qt>Status: Available<br/>Sources: None available<br/>Server: %1<br/></qt>").arg(server));
        QCOMPARE(bar.toolTip(bar.buttons().at(2)),
                 QStringLiteral("<qt>Status: In use by &lt;b&gt;ann&lt;/b&gt;<br/>Sources: None available<br/>Server: "
                                "%1<br/></qt>")
                     .arg(server));

        // The admin server gone: every button disabled, every tool tip says so.
        QSignalSpy lost(fixture.channel.session.get(), &ManagedServer::connectionChanged);
        fixture.channel.admin.stop();
        QVERIFY(lost.wait(IngestTesting::connectWaitMs));
        emit fixture.channel.session->channelsInUseChanged();
        for (ChannelButton* button : bar.buttons()) {
            QVERIFY(!button->isEnabled());
            QCOMPARE(bar.toolTip(button), QStringLiteral("Admin Server Offline"));
        }
        bar.switchMode(0);
        bar.shutdown();
    }

    // Letting go of a recording channel asks first: "Keep Active" lets go while the recording goes on,
    // "Release" lets go and stops it, Cancel keeps the channel and the main window's mode.
    void releaseQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<QString>("jobState");
        QTest::newRow("keep active") << int(QMessageBox::Yes) << true << QStringLiteral("in progress");
        QTest::newRow("release") << int(QMessageBox::No) << true << QStringLiteral("complete");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << QStringLiteral("in progress");
    }
    void releaseQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, switched);
        QFETCH(QString, jobState);
        BarFixture fixture;
        QVERIFY(fixture.start({"", ""}));
        Settings::instance()->setValue(channelIdSetting(), 1);
        Ingest::Channels bar;
        QVERIFY(bar.switchMode(2));
        QVERIFY(fixture.bind());
        auto* channel = qobject_cast<Ingest::CaptureConfiguration*>(bar.currentConfiguration());
        QVERIFY(channel);
        recordOnChannel(fixture, *channel);
        QVERIFY(channel->isRecording());
        const QUuid job = fixture.channel.ingest.service().jobIds().value(0);

        QString asked;
        QStringList buttons;
        QTimer answering;
        connect(&answering, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answering.stop();
            asked = box->text() + QLatin1Char('|') + box->informativeText();
            for (QAbstractButton* button : box->buttons())
                buttons.append(button->text());
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        answering.start(20);
        QCOMPARE(bar.switchMode(0), switched);
        QCOMPARE(asked,
                 QStringLiteral("Channel 1 is currently recording.\nDo you want to keep the Channel Active or "
                                "Release it?|Releasing a Channel will stop playback and finalise any recording."));
        buttons.sort();
        QCOMPARE(buttons,
                 (QStringList{QStringLiteral("Cancel"), QStringLiteral("Keep Active"), QStringLiteral("Release")}));
        QCOMPARE(bar.isActive(), !switched);
        QCOMPARE(bar.currentChannel(), switched ? -1 : 1);
        QCOMPARE(channel->isActive(), !switched);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.channel.ingest.service().job(job).value(QStringLiteral("state")).toString(),
                                  jobState, 30000);
        const bool stopped = jobState == QLatin1String("complete");
        QCOMPARE(fixture.channel.ingest.ingest.callCount(QStringLiteral("CaptureJob"),
                                                         Testing::StandInIngestServer::CaptureStop),
                 stopped ? 1 : 0);
        if (channel->isRecording()) {
            channel->stopRecording();
            QTRY_VERIFY_WITH_TIMEOUT(!channel->isRecording(), 30000);
        }
        bar.switchMode(0);
        bar.shutdown();
    }
};

} // namespace ChannelsTests

using ChannelsTests::ChannelsTest;
RIZIVE_TEST(ChannelsTest)
#include "ChannelsTest.moc"
