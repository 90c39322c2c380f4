#include "ingest/widgets/Channels.h"

#include "ChannelFixture.h"
#include "core/settings/Settings.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/widgets/ChannelButton.h"
#include "testing/TestRegistry.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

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
        Channels bar;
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

    // A button selects its channel; the mode chooses which configuration is handed out; a shortcut by
    // number selects too, and the signal carries the new configuration.
    void selection()
    {
        BarFixture fixture;
        QVERIFY(fixture.start({"", "", "ann"}));
        Settings::instance()->setValue(channelIdSetting(), -1);
        Channels bar;
        QVERIFY(bar.switchMode(2));
        QVERIFY(fixture.bind());
        QCOMPARE(bar.currentChannel(), 1);
        QList<Channel::Configuration*> changed;
        connect(&bar, &Channels::currentConfigurationChanged, this,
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
        Channels bar;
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
};

} // namespace ChannelsTests

using ChannelsTests::ChannelsTest;
RIZIVE_TEST(ChannelsTest)
#include "ChannelsTest.moc"
