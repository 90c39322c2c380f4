#include "rpc/trelm/TrelmServer.h"

#include "assets/user/CurrentUser.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/services/StandInMetadataService.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>

using Testing::StandInAdminServer;

namespace {

QVariantMap serverJson(const QString& name, const QString& address)
{
    return {{QStringLiteral("serverName"), name},
            {QStringLiteral("masterServerName"), QStringLiteral("master")},
            {QStringLiteral("netbiosName"), name.toUpper()},
            {QStringLiteral("interfaces"),
             QVariantList{QVariantMap{{QStringLiteral("address"), address}, {QStringLiteral("mask"), 24}}}}};
}

int serverRequests(const StandInAdminServer& admin)
{
    int count = 0;
    for (const Testing::StandInRequest& request : admin.http()->requests())
        count += request.path().startsWith("/mountpoints/servers") ? 1 : 0;
    return count;
}

} // namespace

class TrelmServerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Assets::CurrentUser::setCredentials(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword());
    }

    // The list in the service's order, kept for the refresh limit after the fetch ended, then asked again.
    void serversCachedForTheRefreshLimit()
    {
        StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        // trelm-b stands before trelm-a, so a list sorted by name would fail the checks below.
        const QVariantList servers{serverJson(QStringLiteral("trelm-b"), QStringLiteral("10.1.0.2")),
                                   serverJson(QStringLiteral("trelm-a"), QStringLiteral("10.1.0.1"))};
        admin.http()
            ->route("GET", QStringLiteral("/mountpoints/servers"))
            .reply(200,
                   Testing::StandInMetadataService::encode(servers, Testing::StandInMetadataService::Body::QVariant),
                   "application/x-qvariant");
        Trelm::Server trelm;
        // Instead of 5000 ms; the first look comes when most of it is left.
        const int limitMs = 2500;
        trelm.setRefreshLimitMs(limitMs);
        const QList<Util::ServerInfo> first = trelm.servers();
        // Started after the call has returned, so the clock runs no earlier than the end of the
        // fetch.
        QElapsedTimer sinceFetch;
        sinceFetch.start();
        QCOMPARE(first.size(), 2);
        QCOMPARE(first.at(0).serverName, QStringLiteral("trelm-b"));
        QCOMPARE(first.at(1).firstAddress(), QHostAddress(QStringLiteral("10.1.0.1")));
        // 500 ms in, well within the limit of 2500, so the list must come without a new request.
        QTest::qWait(limitMs / 5);
        QCOMPARE(trelm.servers(), first);
        QCOMPARE(serverRequests(admin), 1);
        // Waits for what is left up to 100 ms past the limit. When 500 ms have gone by, that is
        // 2500 + 100 - 500 = 2100.
        QTest::qWait(int(limitMs + 100 - sinceFetch.elapsed()));
        QCOMPARE(trelm.servers(), first);
        QCOMPARE(serverRequests(admin), 2);
    }

    // A failed fetch is an empty list, and is not tried again within 5000 ms.
    void failedFetchKeptEmpty()
    {
        StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        admin.http()->route("GET", QStringLiteral("/mountpoints/servers")).reply(403, "forbidden");
        Trelm::Server trelm;
        QVERIFY(trelm.servers().isEmpty());
        // A failed fetch may take more than one request, so the test keeps the number it sees and
        // later checks that it has not grown.
        const int asked = serverRequests(admin);
        QVERIFY(asked >= 1);
        // From here the service would answer with one server, so an empty list can only be the
        // kept one.
        admin.http()
            ->route("GET", QStringLiteral("/mountpoints/servers"))
            .reply(200,
                   Testing::StandInMetadataService::encode(
                       QVariantList{serverJson(QStringLiteral("t"), QStringLiteral("10.0.0.1"))},
                       Testing::StandInMetadataService::Body::QVariant),
                   "application/x-qvariant");
        QVERIFY(trelm.servers().isEmpty());
        QCOMPARE(serverRequests(admin), asked);
    }
};

RIZIVE_TEST(TrelmServerTest)
#include "TrelmServerTest.moc"
