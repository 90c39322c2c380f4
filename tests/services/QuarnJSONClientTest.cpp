#include "services/json/QuarnJSONClient.h"

#include "ServicesTestSupport.h"
#include "core/settings/Settings.h"
#include "services/discovery/ServiceLocations.h"
#include "testing/TestRegistry.h"
#include "testing/services/ServicePlacement.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLatin1Char>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

using Testing::StandInMetadataService;

namespace {

const QUuid siteUuid(QStringLiteral("{6f1c2a3b-0000-4000-8000-00000000abcd}"));

std::unique_ptr<Quarn::JSONClient> clientOf(Quarn::Service type, const StandInMetadataService& standIn)
{
    auto client = std::make_unique<Quarn::JSONClient>(type, standIn.address(),
                                                      qMakePair(QStringLiteral("ann b"), QStringLiteral("pw")));
    ServicesTest::pointAtStandIn(*client, standIn);
    return client;
}

} // namespace

// The service-bound client: where requests go, their paths and identification headers, and the
// requests every service answers.
class QuarnJSONClientTest : public QObject
{
    Q_OBJECT

private slots:
    void prefixes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<QUuid>("site");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target");
        QTest::newRow("metadata direct") << int(Quarn::Service::Metadata) << false << QUuid() << "/clips/12"
                                         << "/clips/12";
        QTest::newRow("automation direct")
            << int(Quarn::Service::Automation) << false << QUuid() << "/templates/external"
            << "/automation/templates/external";
        QTest::newRow("automation ping") << int(Quarn::Service::Automation) << false << QUuid() << "/ping"
                                         << "/ping";
        QTest::newRow("scan version") << int(Quarn::Service::Scan) << false << QUuid() << "/version"
                                      << "/version";
        QTest::newRow("scan mediaspace") << int(Quarn::Service::Scan) << false << QUuid() << "/mediaspace"
                                         << "/scan/mediaspace";
        QTest::newRow("transcode direct") << int(Quarn::Service::Transcode) << false << QUuid() << "/jobs"
                                          << "/ingest/jobs";
        QTest::newRow("storage direct") << int(Quarn::Service::Storage) << false << QUuid() << "/x"
                                        << "/v1/x";
        QTest::newRow("trelm direct") << int(Quarn::Service::Trelm) << false << QUuid() << "/x"
                                      << "/x";
        QTest::newRow("metadata gateway site") << int(Quarn::Service::Metadata) << true << siteUuid << "/clips/12"
                                               << "/api/v2/6f1c2a3b-0000-4000-8000-00000000abcd.metadata/clips/12";
        QTest::newRow("metadata gateway") << int(Quarn::Service::Metadata) << true << QUuid() << "/ping"
                                          << "/api/v2/metadata/ping";
        QTest::newRow("trelm gateway") << int(Quarn::Service::Trelm) << true << QUuid() << "/x"
                                       << "/api/v2/corvanel/x";
        QTest::newRow("storage gateway") << int(Quarn::Service::Storage) << true << QUuid() << "/x"
                                         << "/api/v1/storage/x";
        QTest::newRow("devicecontrol gateway") << int(Quarn::Service::DeviceControl) << true << QUuid() << "/device"
                                               << "/api/v2/devicecontrol/device";
    }
    void prefixes()
    {
        QFETCH(int, type);
        QFETCH(bool, gateway);
        QFETCH(QUuid, site);
        QFETCH(QString, path);
        QFETCH(QString, target);
        StandInMetadataService standIn;
        standIn.service().routePrefix("*", QStringLiteral("/")).reply(200, "1");
        auto client = clientOf(Quarn::Service(type), standIn);
        client->setGatewayMode(gateway);
        client->setSiteUuid(site);
        QCOMPARE(client->prefersQVariant(), !gateway);
        Util::JSONClientLastError lastError(client.get());
        QByteArray reply;
        QVERIFY(client->doGetSimple(path, &lastError, reply));
        QCOMPARE(QString::fromLatin1(standIn.lastRequest().target), target);
    }

    void headers()
    {
        StandInMetadataService standIn;
        standIn.answer("GET", QStringLiteral("/h"), 1);
        const QString appName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("RiziveServer"));
        auto client = clientOf(Quarn::Service::Metadata, standIn);
        QCoreApplication::setApplicationName(appName);
        Services::setProcessOrigin(QStringLiteral("0b7a0000-1111-4222-8333-444455556666"));
        Util::JSONClientLastError lastError(client.get());
        QByteArray reply;
        QVERIFY(client->doGetSimple(QStringLiteral("/h"), &lastError, reply));
        Testing::StandInRequest request = standIn.lastRequest();
        QCOMPARE(ServicesTest::headerText(request, "X-Quarn-User"), QStringLiteral("ann b"));
        QCOMPARE(ServicesTest::headerText(request, "X-Quarn-Service"), QStringLiteral("rizive"));
        QCOMPARE(ServicesTest::headerText(request, "X-Quarn-Origin"),
                 QStringLiteral("0b7a0000-1111-4222-8333-444455556666"));
        QCOMPARE(ServicesTest::headerText(request, "Authorization"), QStringLiteral("Basic YW5uIGI6cHc="));

        // A second client on the same connection that sends no origin.
        auto quiet = clientOf(Quarn::Service::Metadata, standIn);
        quiet->setSendOrigin(false);
        QVERIFY(quiet->doGetSimple(QStringLiteral("/h"), &lastError, reply));
        QVERIFY(!standIn.lastRequest().hasHeader("X-Quarn-Origin"));
        QCOMPARE(standIn.lastRequest().connection, request.connection);
        Services::setProcessOrigin(QString());
    }

    void versions_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("version");
        QTest::newRow("two numbers") << QByteArray("[5,2]") << 200 << "5.2.0";
        QTest::newRow("five numbers") << QByteArray("[5,2,1,7,9]") << 200 << "5.2.1.7";
        QTest::newRow("not a list") << QByteArray("{}") << 200 << "0.0.0";
        QTest::newRow("failed") << QByteArray() << 404 << "";
    }
    void versions()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, version);
        StandInMetadataService standIn;
        standIn.answerBytes("GET", QStringLiteral("/version"), status, body);
        auto client = clientOf(Quarn::Service::Scan, standIn);
        const Version got = client->queryVersion();
        if (status == 200)
            QCOMPARE(got.toString(255), version);
        else
            QCOMPARE(got.partCount(), 0);
        QCOMPARE(standIn.lastRequest().path(), QByteArray("/version"));
        if (status == 200)
            QCOMPARE(got.partCount(), version.count(QLatin1Char('.')) + 1);
    }

    void serverTime_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("available");
        QTest::newRow("time") << QByteArray("{\"server_time\":\"2026-03-01T10:00:00Z\"}") << true;
        QTest::newRow("no time") << QByteArray("{\"up\":true}") << false;
        QTest::newRow("bad time") << QByteArray("{\"server_time\":\"soon\"}") << false;
        QTest::newRow("empty body") << QByteArray() << false;
    }
    void serverTime()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, available);
        StandInMetadataService standIn;
        standIn.answerBytes("GET", QStringLiteral("/ping"), 200, body);
        auto client = clientOf(Quarn::Service::Automation, standIn);
        QCOMPARE(client->isAvailable(2), available);
        QCOMPARE(client->timeoutSeconds(), 60);
        if (available)
            QCOMPARE(client->serverTime(0), QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    }

    void serviceSettings_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("metadata general") << int(Quarn::Service::Metadata) << ""
                                          << "/metadata/settings/general/k" << QByteArray("12") << 200 << QVariant(12);
        QTest::newRow("admin group") << int(Quarn::Service::Admin) << "g"
                                     << "/admin/settings/g/k" << QByteArray("\"x\"") << 200
                                     << QVariant(QStringLiteral("x"));
        QTest::newRow("null value") << int(Quarn::Service::Daemon) << ""
                                    << "/daemon/settings/general/k" << QByteArray("null") << 200
                                    << QVariant(QStringLiteral("default"));
        QTest::newRow("failure") << int(Quarn::Service::Metadata) << ""
                                 << "/metadata/settings/general/k" << QByteArray() << 500
                                 << QVariant(QStringLiteral("default"));
        QTest::newRow("search prefixed") << int(Quarn::Service::Search) << ""
                                         << "/search/settings/general/k" << QByteArray("true") << 200 << QVariant(true);
    }
    void serviceSettings()
    {
        QFETCH(int, type);
        QFETCH(QString, group);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QVariant, value);
        ServicesTest::SleepRecorder sleeps;
        StandInMetadataService standIn;
        standIn.answerBytes("GET", path, status, body);
        auto client = clientOf(Quarn::Service(type), standIn);
        client->setRetry(false);
        QCOMPARE(client->getServiceSetting(group, QStringLiteral("k"), QStringLiteral("default")), value);
        QCOMPARE(QString::fromLatin1(standIn.lastRequest().target), path);
        QCOMPARE(Util::JSONClient::hasLastError(), status != 200);
    }

    void serviceLocation()
    {
        StandInMetadataService standIn;
        standIn.answer("GET", QStringLiteral("/clips/1"), 1);
        Testing::ServicePlacement location(Quarn::Service::Metadata, standIn);
        Quarn::JSONClient client(Quarn::Service::Metadata, qMakePair(QString(), QString()));
        QVERIFY(client.retry());
        QCOMPARE(client.address(), standIn.address());
        QCOMPARE(client.port(), int(standIn.port()));
        Util::JSONClientLastError lastError(&client);
        QByteArray reply;
        QVERIFY(client.doGetSimple(QStringLiteral("/clips/1"), &lastError, reply));
        QCOMPARE(standIn.requestCount(), 1);
    }

    void settingLocation()
    {
        StandInMetadataService standIn;
        standIn.answer("GET", QStringLiteral("/scan/x"), 1);
        const Key key = registerSettingsKey("scan-host");
        Settings::instance()->setValue(key, QStringLiteral("http://127.0.0.1:%1").arg(standIn.port()),
                                       Settings::Level::Override);
        Quarn::JSONClient client(Quarn::Service::Scan, qMakePair(QString(), QString()));
        Util::JSONClientLastError lastError(&client);
        QByteArray reply;
        const bool ok = client.doGetSimple(QStringLiteral("/x"), &lastError, reply);
        Settings::instance()->setValue(key, QVariant(), Settings::Level::Override);
        QVERIFY(ok);
        QCOMPARE(standIn.requestCount(), 1);
    }

    void noLocation()
    {
        ServicesTest::SleepRecorder sleeps;
        Quarn::JSONClient client(Quarn::Service::Sync, qMakePair(QString(), QString()));
        QCOMPARE(client.port(), 12224);
        QTest::ignoreMessage(QtWarningMsg, "JSONClient: no address for \"QUARN Sync\"");
        QTest::ignoreMessage(QtWarningMsg, "Check that the service is running and daemon is broadcasting");
        QVERIFY(client.address().isNull());
        QTest::ignoreMessage(QtWarningMsg, "JSONClient: no address for \"QUARN Sync\"");
        QTest::ignoreMessage(QtWarningMsg, "Check that the service is running and daemon is broadcasting");
        QVERIFY(!client.serverTime(1).isValid());
        QCOMPARE(Util::JSONClient::lastErrorMessage(), QStringLiteral("Failed to get http object"));
        QVERIFY(sleeps.seconds().isEmpty());
    }

    void gatewayPort()
    {
        Quarn::JSONClient client(Quarn::Service::Metadata, qMakePair(QString(), QString()));
        client.setGatewayMode(true);
        QCOMPARE(client.address(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(client.port(), 8006);
        QVERIFY(!client.prefersQVariant());
    }

    void locationTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("scheme");
        QTest::newRow("address") << "10.1.2.3"
                                 << "10.1.2.3" << 0 << -1;
        QTest::newRow("address and port") << "10.1.2.3:8080"
                                          << "10.1.2.3" << 8080 << -1;
        QTest::newRow("url") << "http://127.0.0.1:1234"
                             << "127.0.0.1" << 1234 << 0;
        QTest::newRow("https url") << "https://127.0.0.1"
                                   << "127.0.0.1" << 0 << 1;
        QTest::newRow("ipv6") << "::1"
                              << "::1" << 0 << -1;
        QTest::newRow("garbage") << "http://"
                                 << "" << 0 << -1;
    }
    void locationTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(int, scheme);
        if (address.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not an address")));
        const Services::ServiceLocation location = Services::ServiceLocations::parse(text);
        QCOMPARE(location.address, address.isEmpty() ? QHostAddress() : QHostAddress(address));
        QCOMPARE(location.port, port);
        QCOMPARE(int(location.scheme), scheme);
    }

    void serviceTypes()
    {
        QCOMPARE(Quarn::serviceFromName(QStringLiteral("files")), Quarn::Service::FilesHttp);
        QCOMPARE(Quarn::serviceFromName(QStringLiteral("proxy_http")), Quarn::Service::FilesHttp);
        QCOMPARE(Quarn::serviceFromName(QStringLiteral("database")), Quarn::Service::Metadata);
        QCOMPARE(Quarn::serviceFromName(QStringLiteral("corvanel")), Quarn::Service::Trelm);
        QCOMPARE(Quarn::serviceFromName(QStringLiteral("Admin")), Quarn::Service::NoService);
        QTest::ignoreMessage(QtWarningMsg, "no name for Service 0");
        QCOMPARE(Quarn::serviceName(Quarn::Service::NoService), QStringLiteral("unknown"));
        QCOMPARE(Quarn::serviceDisplayName(Quarn::Service::Dynamic), QString());
        QCOMPARE(Quarn::serviceName(Quarn::Service::Dynamic), QStringLiteral("dynamic"));
        QCOMPARE(Quarn::defaultPort(Quarn::Service::Admin, 1, 0), quint16(12104));
        QCOMPARE(Quarn::defaultPort(Quarn::Service::Admin, 0, 1), quint16(12100));
        QCOMPARE(Quarn::defaultPort(Quarn::Service::Admin, 0, 0), quint16(0));
        QCOMPARE(Quarn::defaultPort(Quarn::Service::Admin, 1, 2), quint16(0));
        QCOMPARE(Quarn::defaultPort(Quarn::Service::Metadata, 0, 7), quint16(12154));
        QCOMPARE(Quarn::defaultPort(Quarn::Service::Sso, 1, 0), quint16(0));
        for (int value = 1; value <= 43; ++value) {
            const auto service = Quarn::Service(value);
            if (Quarn::serviceDisplayName(service).isEmpty() && service != Quarn::Service::Dynamic)
                continue;
            QCOMPARE(Quarn::serviceFromName(Quarn::serviceName(service)), service);
        }
    }
};

RIZIVE_TEST(QuarnJSONClientTest)
#include "QuarnJSONClientTest.moc"
