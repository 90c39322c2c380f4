#include "rpc/archiveserver/VaulkServerProxy.h"

#include "RpcTestSupport.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "testing/TestRegistry.h"
#include "testing/archive/StandInVaulkServer.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using RpcTest::streamed;
using Testing::StandInVaulkServer;

// Named: the test class's lambdas capture the fixture.
namespace VaulkServerProxyTesting {

const int archiveConnectWaitMs = 15000;
const int archiveReconnectWaitMs = 25000;
// The connection test's interval in the case whose server comes back, instead of 10000 ms.
const int archiveServiceTestIntervalMs = 200;
const QString archiveUser = QStringLiteral("demo");
const QString archivePassword = QStringLiteral("vault-pw");

// A stand-in archive server and a proxy of it. The proxy finds it through the admin server's port
// setting: the stand-in listens on a free port, never on 12100.
struct ArchiveFixture
{
    StandInVaulkServer vaulk;
    std::unique_ptr<Vaulk::Server> proxy;
    std::unique_ptr<QSignalSpy> connections;

    ArchiveFixture() { Assets::CurrentUser::setCredentials(archiveUser, archivePassword); }
    ~ArchiveFixture()
    {
        connections.reset();
        proxy.reset();
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), QVariant(), Settings::Level::Override);
    }

    bool listen(quint16 port = 0)
    {
        if (!vaulk.start(port))
            return false;
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), vaulk.port(), Settings::Level::Override);
        return true;
    }

    // Apart from start(), so that a test can prepare answers between listen() and the first
    // connect. The port must be in the settings by then.
    void makeProxy()
    {
        proxy = std::make_unique<Vaulk::Server>(QHostAddress(QHostAddress::LocalHost));
        connections = std::make_unique<QSignalSpy>(proxy.get(), &ManagedServer::connectionChanged);
    }

    // True only when the first change of the connection comes in time and leaves the proxy
    // connected; a change that reports a failed connect gives false.
    bool start()
    {
        if (!listen())
            return false;
        makeProxy();
        return connections->wait(archiveConnectWaitMs) && proxy->isConnected();
    }

    static Vaulk::RestoreJob job()
    {
        Vaulk::RestoreJob job;
        job.name = QStringLiteral("restore news");
        return job;
    }
};

} // namespace VaulkServerProxyTesting

using namespace VaulkServerProxyTesting;

class VaulkServerProxyTest : public QObject
{
    Q_OBJECT

private slots:
    // Every connect asks the versions and logs the user in by name only; a failed version query does
    // not stop the login.
    void connectLogsIn_data()
    {
        QTest::addColumn<bool>("versionFails");
        QTest::newRow("versions answered") << false;
        QTest::newRow("version fails") << true;
    }

    void connectLogsIn()
    {
        QFETCH(bool, versionFails);
        ArchiveFixture fixture;
        if (versionFails)
            fixture.vaulk.failMethod(StandInVaulkServer::MethodVersion,
                                     QStringLiteral("QRPC::UnknownExceptionException"), QStringLiteral("no"));
        RpcTest::LogCapture log;
        QVERIFY(fixture.start());
        QCOMPARE(fixture.vaulk.logins(), QStringList{archiveUser});
        // Compared as hex, so a mismatch can be read in the test output. The user name is the
        // whole argument; no password follows it.
        QCOMPARE(fixture.vaulk.callArguments(StandInVaulkServer::MethodLogin).first().toHex(),
                 streamed([](QDataStream& out) { out << archiveUser; }).toHex());
        // When the version query fails, the version stays a default one and the release is not
        // asked at all, so its count is 0 instead of 1.
        QCOMPARE(fixture.proxy->serverInterfaceVersion(), versionFails ? Version() : Version(3, 0, 1));
        QCOMPARE(fixture.vaulk.callCount(StandInVaulkServer::MethodRelease), versionFails ? 0 : 1);
        QCOMPARE(log.contains(QStringLiteral("[Vaulk::Server::version()] - caught exception:")), versionFails);
    }

    void restoreJobs()
    {
        ArchiveFixture fixture;
        QVERIFY(fixture.start());
        using S = StandInVaulkServer;

        // The server's id is given back, 0 included; -1 when it made none.
        Vaulk::RestoreJob job = fixture.job();
        // 0 is a valid id and must not be taken for a failure; -1 stands for that.
        fixture.vaulk.setNextJobId(0);
        job.id = fixture.proxy->createRestoreJob();
        QCOMPARE(job.id, 0);
        fixture.vaulk.setNextJobId(-1);
        QCOMPARE(fixture.proxy->createRestoreJob(), -1);

        // The update carries the user's password and the job's own fields; the rest travels with
        // its defaults whatever the job held.
        Vaulk::RestoreItem item;
        item.id = QUuid::createUuid();
        item.name = QStringLiteral("clip 1");
        job.items = {item, Vaulk::RestoreItem()};
        job.restoreTarget = QStringLiteral("raid-2");
        job.restoreLocation = QStringLiteral("/restore");
        job.restoreTime = QDateTime(QDate(2026, 12, 14), QTime(22, 0), Qt::UTC);
        job.linkToMaster = true;
        // State, error messages and password get values that must not arrive: the checks below
        // find the default state, no messages and the password of the current user.
        job.state = JobInProgress;
        job.errorMessages = QStringList{QStringLiteral("old")};
        job.password = QStringLiteral("not the user's");
        QVERIFY(fixture.proxy->updateRestoreJob(job));
        const Vaulk::RestoreJob sent = fixture.vaulk.updatedJobs().first();
        QCOMPARE(sent.id, 0);
        QCOMPARE(sent.reservedId, -1);
        QCOMPARE(sent.name, QStringLiteral("restore news"));
        QCOMPARE(sent.userName, archiveUser);
        QCOMPARE(sent.password, archivePassword);
        QCOMPARE(sent.items.size(), 2);
        QCOMPARE(sent.items.first().id, item.id);
        QCOMPARE(sent.items.first().name, item.name);
        QCOMPARE(sent.restoreTarget, QStringLiteral("raid-2"));
        QCOMPARE(sent.restoreLocation, QStringLiteral("/restore"));
        QCOMPARE(sent.restoreTime, job.restoreTime);
        QVERIFY(sent.linkToMaster);
        QCOMPARE(sent.state, JobStateNone);
        QVERIFY(sent.errorMessages.isEmpty());

        QVERIFY(fixture.proxy->startRestoreJob(job));
        QVERIFY(fixture.proxy->removeRestoreJob(job));
        QCOMPARE(fixture.vaulk.callArguments(S::MethodStartRestoreJob).first().toHex(),
                 streamed([](QDataStream& out) { out << qint32(0); }).toHex());

        Vaulk::RestoreJob listed;
        listed.id = 12;
        listed.name = QStringLiteral("listed");
        fixture.vaulk.setRestoreJobs({listed});
        const QList<Vaulk::RestoreJob> jobs = fixture.proxy->getRestoreJobs();
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().id, 12);
        fixture.vaulk.setBackupRaids({{QHostAddress(QStringLiteral("10.0.0.5")), QStringLiteral("raid"), QString()}});
        QCOMPARE(fixture.proxy->getBackupRaids().first().address, QHostAddress(QStringLiteral("10.0.0.5")));
        QVERIFY(fixture.proxy->getBackupTapeServers().isEmpty());
        QVERIFY(fixture.proxy->enabled());
    }

    // A remote failure gives the failure value and a debug line naming the operation.
    void remoteFailures_data()
    {
        // The line is the text expected in the log. The quotes belong to it, as Qt's debug stream
        // puts them around strings.
        QTest::addColumn<qint32>("method");
        QTest::addColumn<QString>("line");
        QTest::newRow("deleteBackups") << qint32(StandInVaulkServer::MethodDeleteBackups)
                                       << QStringLiteral(
                                              "[deleteBackups]caught exception: \"LoginException\" \"expired\"");
        QTest::newRow("enabled") << qint32(StandInVaulkServer::MethodEnabled)
                                 << QStringLiteral("[enabled]caught exception: \"LoginException\" \"expired\"");
        QTest::newRow("createRestoreJob") << qint32(StandInVaulkServer::MethodCreateRestoreJob)
                                          << QStringLiteral("[createRestoreJob]caught exception:");
    }

    void remoteFailures()
    {
        QFETCH(qint32, method);
        QFETCH(QString, line);
        ArchiveFixture fixture;
        QVERIFY(fixture.start());
        fixture.vaulk.failMethod(method, QStringLiteral("LoginException"), QStringLiteral("expired"));
        RpcTest::LogCapture log;
        // All three calls run for every row, and only the one whose method fails must give its
        // failure value. In the enabled row the first check holds through its second half,
        // enabled() must be false, and createRestoreJob() must still give 1.
        QVERIFY(
            !fixture.proxy->deleteBackups({{QStringLiteral("tag"), {{QByteArray("hash"), QStringLiteral("a.mxf")}}}})
            || method != StandInVaulkServer::MethodDeleteBackups);
        QVERIFY(!fixture.proxy->enabled() || method != StandInVaulkServer::MethodEnabled);
        QCOMPARE(fixture.proxy->createRestoreJob(), method == StandInVaulkServer::MethodCreateRestoreJob ? -1 : 1);
        QVERIFY2(log.contains(line), qPrintable(log.lines().join(QLatin1Char('\n'))));
        // An exception from the server is an answer, so the connection stays up.
        QVERIFY(fixture.proxy->isConnected());
    }

    // The restore signals reach the proxy's listeners; the progress of a whole job does not.
    void restoreSignalsForwarded()
    {
        ArchiveFixture fixture;
        QVERIFY(fixture.start());
        QSignalSpy started(fixture.proxy.get(), &Vaulk::Server::restoreStarted);
        QSignalSpy completed(fixture.proxy.get(), &Vaulk::Server::restoreCompleted);
        QSignalSpy itemState(fixture.proxy.get(), &Vaulk::Server::itemStateChanged);
        QSignalSpy itemProgress(fixture.proxy.get(), &Vaulk::Server::itemProgressChanged);
        QSignalSpy notification(fixture.proxy.get(), &Vaulk::Server::notification);
        const QUuid item = QUuid::createUuid();
        // Whole-job progress goes out first and the completed signal last. Since signals arrive in
        // the order sent, waiting for completed is enough to know that the others have been
        // handled.
        fixture.vaulk.sendSignal(StandInVaulkServer::SignalRestoreProgressChanged, streamed([](QDataStream& out) {
                                     out << qint32(4) << qint32(1) << qint32(0) << qint32(2);
                                 }));
        fixture.vaulk.sendSignal(StandInVaulkServer::SignalRestoreStarted,
                                 streamed([](QDataStream& out) { out << qint32(4); }));
        fixture.vaulk.sendSignal(StandInVaulkServer::SignalItemProgressChanged,
                                 streamed([&](QDataStream& out) { out << qint32(4) << item << qint32(50); }));
        fixture.vaulk.sendSignal(StandInVaulkServer::SignalItemStateChanged,
                                 streamed([&](QDataStream& out) { out << qint32(4) << item << qint32(JobComplete); }));
        fixture.vaulk.sendSignal(StandInVaulkServer::SignalNotification,
                                 streamed([](QDataStream& out) { out << QStringLiteral("tape loaded"); }));
        fixture.vaulk.sendSignal(StandInVaulkServer::SignalRestoreCompleted, streamed([](QDataStream& out) {
                                     out << qint32(4) << true << QStringList{QStringLiteral("one failed")};
                                 }));
        QVERIFY(completed.wait(5000));
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.first().first().toInt(), 4);
        QCOMPARE(itemProgress.first().at(2).toInt(), 50);
        QCOMPARE(itemState.first().at(1).toUuid(), item);
        QCOMPARE(itemState.first().at(2).value<JobState>(), JobComplete);
        QCOMPARE(notification.first().first().toString(), QStringLiteral("tape loaded"));
        QCOMPARE(completed.first().at(2).toStringList(), QStringList{QStringLiteral("one failed")});
        // The proxy's class has no such signal at all; -1 means that no signal with this signature
        // was found.
        QCOMPARE(fixture.proxy->metaObject()->indexOfSignal("restoreProgressChanged(int,int,int,int)"), -1);
    }

    // The server goes away while the user is being logged in: no connection is reported that is gone.
    void serverDiesDuringLogin()
    {
        ArchiveFixture fixture;
        QVERIFY(fixture.listen());
        Testing::StandInRpcAnswer cut;
        // An answer cut after 5 bytes, so the login cannot complete. It is placed before the proxy
        // exists, which would otherwise log in normally.
        cut.closeAfterBytes = 5;
        fixture.vaulk.rpc()->answer(QStringLiteral("VaulkServer"), StandInVaulkServer::MethodLogin, cut);
        fixture.makeProxy();
        // Stopping only after the login call has arrived makes sure that the server goes away in
        // the middle of it and not before the connect.
        QVERIFY(QTest::qWaitFor([&] { return fixture.vaulk.receivedCount(StandInVaulkServer::MethodLogin) > 0; },
                                archiveConnectWaitMs));
        fixture.vaulk.stop();
        QTest::qWait(500);
        QVERIFY(!fixture.proxy->isConnected());
        // Either nothing was reported, or the last report says not connected; a short connection
        // that was reported and taken back is allowed.
        QVERIFY(fixture.connections->isEmpty() || !fixture.connections->last().first().toBool());
    }

    // Down, a call answers at once without waiting; the server killed during a call and back is
    // logged in to again and answers.
    void serverDownAndBack()
    {
        ArchiveFixture fixture;
        QVERIFY(fixture.start());
        fixture.proxy->setServiceTestIntervalMs(archiveServiceTestIntervalMs);
        // Read while the server runs, since it must come back on the same port.
        const quint16 port = fixture.vaulk.port();
        Testing::StandInRpcAnswer cut;
        cut.closeAfterBytes = 5;
        fixture.vaulk.rpc()->answer(QStringLiteral("VaulkServer"), StandInVaulkServer::MethodRestoreJobs, cut);
        QVERIFY(fixture.proxy->getRestoreJobs().isEmpty());
        fixture.vaulk.stop();
        QVERIFY(QTest::qWaitFor([&] { return !fixture.proxy->isConnected(); }, archiveConnectWaitMs));
        QVERIFY(!fixture.proxy->enabled());
        QCOMPARE(fixture.connections->last().first().toBool(), false);

        QVERIFY(fixture.listen(port));
        QVERIFY(QTest::qWaitFor([&] { return fixture.proxy->isConnected(); }, archiveReconnectWaitMs));
        QCOMPARE(fixture.vaulk.logins(), (QStringList{archiveUser, archiveUser}));
        QVERIFY(fixture.proxy->enabled());

        // A second shutdown must do no harm. Afterwards calls give their failure value although
        // the server still runs.
        fixture.proxy->shutdown();
        fixture.proxy->shutdown();
        QVERIFY(!fixture.proxy->enabled());
    }
};

RIZIVE_TEST(VaulkServerProxyTest)
#include "VaulkServerProxyTest.moc"
