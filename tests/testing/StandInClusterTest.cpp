#include "testing/cluster/StandInCluster.h"

#include "assets/user/CurrentUser.h"
#include "core/http/SyncHttp.h"
#include "core/settings/Settings.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "rpc/session/AdminSession.h"
#include "services/admin/AdminJSONClient.h"
#include "services/discovery/ServiceLocations.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/peers/Peers.h"

#include <QtCore/QCryptographicHash>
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

        // Players ask the admin server for the files server before streaming.
        QTemporaryDir config;
        QVERIFY(cluster.writeProgramSettings(config.path()));
        QSettings settings(config.filePath(QStringLiteral("Corvanel/Rizive.ini")), QSettings::IniFormat);
        Admin::Server session(QHostAddress(QHostAddress::LocalHost),
                              quint16(settings.value(QStringLiteral("admin-qrpc-port")).toUInt()));
        QSignalSpy up(&session, &ManagedServer::connectionChanged);
        QVERIFY(up.wait(15000));
        const ServiceDetails filesServer = session.getFileServerDetails();
        QCOMPARE(filesServer.address(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(filesServer.port(), cluster.filesPort());
    }

    // The archive server answers on the admin server's port: it lists the demo job, and started it
    // brings the demo clip back whole into the restore space's folder.
    void archiveServedOnAdminPort()
    {
        if (!Testing::Peers::amqp().isValid())
            return;
        QTemporaryDir library;
        QTemporaryDir folder;
        QVERIFY(QDir(library.path()).mkpath(QStringLiteral("files")));
        QVERIFY(QDir(library.path()).mkpath(QStringLiteral("media")));
        const QString clip = library.filePath(QStringLiteral("media/demo-clip-01.mov"));
        QString error;
        QVERIFY2(
            Testing::FfmpegFixtures::make(clip, Testing::FfmpegFixtures::videoInput() + QStringList{"-t", "1"}, &error),
            qPrintable(error));
        Testing::StandInCluster cluster;
        cluster.setFilesFolder(library.filePath(QStringLiteral("files")));
        QVERIFY2(cluster.start(folder.path()), qPrintable(cluster.errorText()));
        QTemporaryDir config;
        QVERIFY(cluster.writeProgramSettings(config.path()));
        QSettings settings(config.filePath(QStringLiteral("Corvanel/Rizive.ini")), QSettings::IniFormat);
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"),
                                       settings.value(QStringLiteral("admin-qrpc-port")), Settings::Level::Override);
        Assets::CurrentUser::setCredentials(cluster.demoUser(), cluster.demoPassword());

        Vaulk::Server vaulk(QHostAddress(QHostAddress::LocalHost));
        vaulk.connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(vaulk.isConnected(), 15000);
        QVERIFY(vaulk.enabled());
        const QList<Vaulk::RestoreJob> jobs = vaulk.getRestoreJobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().name, QStringLiteral("Demo restore"));
        QCOMPARE(jobs.first().items.size(), 1);
        QSignalSpy completed(&vaulk, &Vaulk::Server::restoreCompleted);
        QVERIFY(vaulk.updateRestoreJob(jobs.first()));
        QVERIFY(vaulk.startRestoreJob(jobs.first()));
        QVERIFY(completed.wait(15000));
        QCOMPARE(completed.first().at(1).toBool(), false);
        const auto sha = [](const QString& path) {
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
        };
        const QByteArray restored = sha(folder.filePath(QStringLiteral("restore/Content/restored/demo-clip-01.mov")));
        QVERIFY(!restored.isEmpty());
        QCOMPARE(restored, sha(clip));
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), QVariant(), Settings::Level::Override);
    }
};

RIZIVE_TEST(StandInClusterTest)
#include "StandInClusterTest.moc"
