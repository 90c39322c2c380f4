#include "rpc/ingestserver/IngestServers.h"

#include "RpcTestSupport.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/session/AdminSession.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/ingest/StandInIngestServer.h"
#include "testing/rpc/StandInRpcServer.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using RpcTest::streamed;
using Testing::StandInAdminServer;
using Testing::StandInIngestServer;

namespace {

const int setConnectWaitMs = 15000;
const qint32 adminIngestDetailsMethod = 23;
const qint32 adminTobrinDetailsMethod = 30;

QVariantMap clipsPayload(const QUuid& server, const QVariantList& ids, bool transcode = false, bool asMaps = false)
{
    QVariantMap payload{{QStringLiteral("server_id"), server.toString(QUuid::WithoutBraces)},
                        {QStringLiteral("is_transcode_service"), transcode}};
    if (!asMaps) {
        payload.insert(QStringLiteral("clip_ids"), ids);
        return payload;
    }
    QVariantList clips;
    for (const QVariant& id : ids)
        clips.append(QVariantMap{{QStringLiteral("clip_id"), id}, {QStringLiteral("has_index"), true}});
    payload.insert(QStringLiteral("clips"), clips);
    return payload;
}

QList<int> capturing(const QList<int>& candidates)
{
    QList<int> found;
    for (int id : candidates) {
        if (Quarn::AssetRegister::instance()->isCapturing(id))
            found.append(id);
    }
    return found;
}

ServiceDetails ingestDetails(const QString& address)
{
    ServiceDetails details;
    details.setAddress(QHostAddress(address));
    return details;
}

// The asset register for the capturing clips, made and torn down with the fixture.
struct RegisterScope
{
    RegisterScope() { Quarn::AssetRegister::create(); }
    ~RegisterScope() { Quarn::AssetRegister::destroy(); }
};

} // namespace

class IngestServersTest : public QObject
{
    Q_OBJECT

private slots:
    // Capture reports: merged per server and service kind, sorted, passed on after the dispatcher
    // returned; other subjects are not handled.
    void captureReports()
    {
        RegisterScope scope;
        Ingest::Servers set(nullptr, nullptr);
        const QUuid server = QUuid::createUuid();
        QVERIFY(set.handleMessage(QStringLiteral("ingest:capture:clips"), clipsPayload(server, {5, 3})));
        QCOMPARE(capturing({3, 5}), QList<int>());
        QTRY_COMPARE(capturing({3, 5}), (QList<int>{3, 5}));
        QVERIFY(set.handleMessage(QStringLiteral("ingest:capture:clips"), clipsPayload(server, {9}, true, true)));
        QTRY_COMPARE(capturing({3, 5, 9}), (QList<int>{3, 5, 9}));
        // A new report of the same server and kind replaces its clips.
        QVERIFY(set.handleMessage(QStringLiteral("ingest:capture:clips:more"), clipsPayload(server, {4})));
        QTRY_COMPARE(capturing({3, 4, 5, 9}), (QList<int>{4, 9}));
        // Consumed without effect: a payload without a server.
        QVERIFY(set.handleMessage(QStringLiteral("ingest:capture:clips"),
                                  QVariantMap{{QStringLiteral("clip_ids"), QVariantList{7}}}));
        QTest::qWait(100);
        QCOMPARE(capturing({7}), QList<int>());
        QVERIFY(!set.handleMessage(QStringLiteral("ingest:capture"), clipsPayload(server, {8})));
        QVERIFY(!set.handleMessage(QStringLiteral("clip:metadata:updated"), QVariant()));

        QSignalSpy jobs(&set, &Ingest::Servers::recordingJobsChanged);
        QVERIFY(set.handleMessage(QStringLiteral("captures:changed:channel"), QVariant()));
        QCOMPARE(jobs.count(), 0);
        QVERIFY(jobs.wait(2000));
    }

    // A server that stops reporting: its clips stop counting as capturing once its last report is older
    // than the reports' life, with no further message.
    void captureReportsExpire()
    {
        RegisterScope scope;
        Ingest::Servers set(nullptr, nullptr);
        // Instead of 10 s; the second report comes when the first has most of its life left.
        const int lifeMs = 3000;
        set.setCaptureReportLifeMs(lifeMs);
        const QUuid server = QUuid::createUuid();
        set.handleMessage(QStringLiteral("ingest:capture:clips"), clipsPayload(server, {11}));
        QTRY_COMPARE(capturing({11}), QList<int>{11});
        QTest::qWait(lifeMs / 6);
        set.handleMessage(QStringLiteral("ingest:capture:clips"), clipsPayload(QUuid::createUuid(), {12}));
        QTRY_COMPARE(capturing({11, 12}), (QList<int>{11, 12}));
        QTRY_COMPARE_WITH_TIMEOUT(capturing({11, 12}), QList<int>{12}, lifeMs + 10000);
        QTRY_COMPARE_WITH_TIMEOUT(capturing({11, 12}), QList<int>(), lifeMs + 10000);
    }

    // The admin server's ingest servers: one proxy per address, none for the other product's servers;
    // a proxy found by its id once it has connected and reported it.
    void proxiesFromTheAdminServer()
    {
        StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        StandInIngestServer ingest;
        QVERIFY(ingest.start());
        Settings::instance()->setValue(registerSettingsKey("ingest-qrpc-port"), ingest.port(),
                                       Settings::Level::Override);
        Assets::CurrentUser::setCredentials(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword());
        const QUuid ingestId = QUuid::createUuid();
        ingest.setId(ingestId);
        admin.rpc()->answer(QStringLiteral("AdminServer"), adminIngestDetailsMethod,
                            Testing::StandInRpcAnswer::ok(streamed([](QDataStream& out) {
                                out << QList<ServiceDetails>{ingestDetails(QStringLiteral("127.0.0.1")),
                                                             ingestDetails(QStringLiteral("127.0.0.2")),
                                                             ingestDetails(QStringLiteral("127.0.0.1"))};
                            })));
        admin.rpc()->answer(QStringLiteral("AdminServer"), adminTobrinDetailsMethod,
                            Testing::StandInRpcAnswer::ok(streamed([](QDataStream& out) {
                                out << QList<ServiceDetails>{ingestDetails(QStringLiteral("10.9.9.9"))};
                            })));
        Admin::Server session(QHostAddress(QHostAddress::LocalHost), admin.rpcPort());
        QSignalSpy up(&session, &ManagedServer::connectionChanged);
        QVERIFY(up.wait(setConnectWaitMs));

        Ingest::Servers set(&session, nullptr);
        QSignalSpy changed(&set, &Ingest::Servers::serversChanged);
        set.refresh();
        QCOMPARE(set.servers().size(), 2);
        QCOMPARE(set.servers().at(0)->address(), QHostAddress(QStringLiteral("127.0.0.1")));
        QCOMPARE(set.servers().at(1)->address(), QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(set.server(ingestId) == nullptr);
        QVERIFY(set.server(QUuid()) == nullptr);
        const int changes = changed.count();
        QVERIFY(changes >= 3);
        set.refresh();
        QCOMPARE(set.servers().size(), 2);
        QCOMPARE(changed.count(), changes);

        // Monitoring on twice asks the admin server once more, and the proxies connect.
        const auto detailCalls = [&] {
            int count = 0;
            for (const Testing::StandInRpcCall& call : admin.rpc()->calls())
                count += call.method == adminIngestDetailsMethod ? 1 : 0;
            return count;
        };
        const int before = detailCalls();
        set.setMonitoringEnabled(true);
        set.setMonitoringEnabled(true);
        QCOMPARE(detailCalls(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(set.server(ingestId) != nullptr, setConnectWaitMs);
        QCOMPARE(set.server(ingestId), set.servers().at(0));
        QVERIFY(set.servers().at(0)->isConnected());

        set.shutdown();
        QVERIFY(set.servers().isEmpty());
        QTRY_COMPARE(ingest.rpc()->connectionCount(), 0);
        QCOMPARE(ingest.callCount(StandInIngestServer::MethodLogout), 1);
        Settings::instance()->setValue(registerSettingsKey("ingest-qrpc-port"), QVariant(), Settings::Level::Override);
    }
};

RIZIVE_TEST(IngestServersTest)
#include "IngestServersTest.moc"
