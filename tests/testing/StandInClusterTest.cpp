#include "testing/cluster/StandInCluster.h"

#include "core/http/SyncHttp.h"
#include "rpc/session/AdminSession.h"
#include "services/admin/AdminJSONClient.h"
#include "services/discovery/ServiceLocations.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

// The local stand-in cluster as scripts/run uses it: the settings it writes point a session at its admin
// server, the demo user logs in, and the admin service hands out the RabbitMQ peer it runs beside.
class StandInClusterTest : public QObject
{
    Q_OBJECT

private slots:
    void demoUserLogsInWhereTheSettingsPoint()
    {
        const Testing::PeerAddress amqp = Testing::Peers::amqp();
        if (!amqp.isValid())
            return;
        Testing::StandInCluster cluster;
        QVERIFY2(cluster.start(), qPrintable(cluster.errorText()));
        QTemporaryDir config;
        QVERIFY(cluster.writeProgramSettings(config.path()));
        QSettings settings(config.filePath(QStringLiteral("Corvanel/Rizive.ini")), QSettings::IniFormat);
        const quint16 rpcPort = quint16(settings.value(QStringLiteral("admin-qrpc-port")).toUInt());
        QVERIFY(rpcPort > 0);
        const Services::ServiceLocation admin
            = Services::ServiceLocations::parse(settings.value(QStringLiteral("admin-host")).toString());
        QCOMPARE(admin.address, QHostAddress(QHostAddress::LocalHost));
        QVERIFY(
            !Services::ServiceLocations::parse(settings.value(QStringLiteral("metadata-host")).toString()).isNull());
        Services::ServiceLocations::set(Quarn::Service::Admin, admin);

        Admin::Server session(QHostAddress(QHostAddress::LocalHost), rpcPort);
        QSignalSpy up(&session, &ManagedServer::connectionChanged);
        QVERIFY(up.wait(15000));
        QCOMPARE(session.login(cluster.demoUser(), cluster.demoPassword(), Quarn::AppRizive),
                 Admin::Server::LoginResult::LoggedIn);

        Admin::JSONClient client(cluster.demoUser(), cluster.demoPassword());
        const ServiceDetails broker = client.serviceDetails(Quarn::Service::Amqp);
        QCOMPARE(broker.port(), amqp.port);
        QCOMPARE(broker.userName(), amqp.user);
        Services::ServiceLocations::clear(Quarn::Service::Admin);

        // Discovery finds the admin server on this machine.
        const QStringList agent = cluster.consulAgent().split(QLatin1Char(':'));
        SyncHttp consul(agent.at(0), SyncHttp::Scheme::Http, agent.at(1).toInt());
        QByteArray health;
        QVERIFY(consul.syncGet(QStringLiteral("/v1/health/service/admin"), health));
        QVERIFY2(health.contains("\"127.0.0.1\""), health.constData());
    }

    // The files service of the demo library is announced by discovery and serves ranges of the proxies.
    void filesServiceIsAnnounced()
    {
        if (!Testing::Peers::amqp().isValid())
            return;
        QTemporaryDir library;
        QVERIFY(QDir(library.path()).mkpath(QStringLiteral("proxy/proxy-01")));
        QFile proxy(library.filePath(QStringLiteral("proxy/proxy-01/demo-clip-01.mp4")));
        QVERIFY(proxy.open(QIODevice::WriteOnly));
        proxy.write(QByteArray(5000, 'p'));
        proxy.close();
        Testing::StandInCluster cluster;
        cluster.setFilesFolder(library.path());
        QVERIFY2(cluster.start(), qPrintable(cluster.errorText()));
        QVERIFY(cluster.filesPort() > 0);

        const QStringList agent = cluster.consulAgent().split(QLatin1Char(':'));
        SyncHttp consul(agent.at(0), SyncHttp::Scheme::Http, agent.at(1).toInt());
        QByteArray health;
        QVERIFY(consul.syncGet(QStringLiteral("/v1/health/service/files_http"), health));
        QVERIFY2(health.contains("\"Port\":" + QByteArray::number(cluster.filesPort())), health.constData());

        SyncHttp files(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, cluster.filesPort());
        QByteArray body;
        QVERIFY(files.syncGet(QStringLiteral("/proxy/proxy-01/demo-clip-01.mp4"), body));
        QCOMPARE(body.size(), 5000);
    }
};

RIZIVE_TEST(StandInClusterTest)
#include "StandInClusterTest.moc"
