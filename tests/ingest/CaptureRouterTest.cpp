#include "CaptureFixture.h"
#include "testing/TestRegistry.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using IngestTesting::CaptureFixture;
using IngestTesting::captureSource;

namespace {

const QString routerSourceA = QStringLiteral("{5d1c0000-0000-4000-8000-00000000000a}");
const QString routerSourceB = QStringLiteral("{5d1c0000-0000-4000-8000-00000000000b}");

DeviceControl::DeviceInput routerInput(int id, const QString& name)
{
    DeviceControl::DeviceInput input;
    input.id = id;
    input.name = name;
    return input;
}

QList<int> routerInputIds(const QList<DeviceControl::DeviceInput>& inputs)
{
    QList<int> ids;
    for (const DeviceControl::DeviceInput& input : inputs)
        ids.append(input.id);
    return ids;
}

int crosspointRequests(Testing::StandInDeviceControl& router)
{
    int count = 0;
    for (const Testing::StandInRequest& request : router.service().requests())
        if (request.method == "PUT")
            ++count;
    return count;
}

} // namespace

// A capture channel's router: its inputs, the routes to its sources' router outputs and the crosspoint
// request, against the device-control stand-in that the admin stand-in names.
class CaptureRouterTest : public QObject
{
    Q_OBJECT

private slots:
    // Routing each source's device input reaches the router, and the routes read back.
    void crosspointsReadBack()
    {
        CaptureFixture fixture;
        QVERIFY(fixture.start());
        fixture.router.setInputs({{4, QStringLiteral("CAM 4")}, {9, QStringLiteral("VT 9")}});
        auto channel = fixture.boundChannel();
        QVERIFY(channel);
        channel->setSources({captureSource(routerSourceA, QStringLiteral("SDI"), 1, 12),
                             captureSource(routerSourceB, QStringLiteral("SDI"), 2, 3)});
        channel->setDeviceInputs({routerInput(4, QStringLiteral("CAM 4")), routerInput(9, QStringLiteral("VT 9"))});
        QCOMPARE(routerInputIds(channel->enabledDevicesInputs()), (QList<int>{4, 9}));
        QCOMPARE(channel->routerInputId(12), -1);

        QVERIFY(channel->setCrosspoint(0));
        QVERIFY(channel->setCrosspoint(1));
        QCOMPARE(fixture.router.routedInput(12), 4);
        QCOMPARE(fixture.router.routedInput(3), 9);
        QCOMPARE(channel->routerInputId(12), 4);
        QCOMPARE(channel->routerInputId(3), 9);
        Testing::StandInRequest first;
        for (const Testing::StandInRequest& request : fixture.router.service().requests())
            if (request.method == "PUT" && first.method.isEmpty())
                first = request;
        QCOMPARE(first.path(),
                 QByteArray("/devicecontrol/device/router/")
                     + fixture.router.router().toString(QUuid::WithoutBraces).toLatin1() + "/crosspoints");
        QCOMPARE(QJsonDocument::fromJson(first.body).toVariant(),
                 QJsonDocument::fromJson(R"({"crosspoints":[{"input-id":4,"levels":"","output-id":12}]})").toVariant());

        // Routes changed at the router are taken over, one input per source.
        fixture.router.route(12, 9);
        fixture.router.route(3, 4);
        channel->syncDeviceInputs();
        QCOMPARE(routerInputIds(channel->deviceInputs()), (QList<int>{9, 4}));
        channel->shutdown();
    }

    // A crosspoint that cannot be made sends nothing and says why.
    void crosspointRefused_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("deviceInputs");
        QTest::addColumn<int>("routerOutput");
        QTest::addColumn<int>("inputId");
        QTest::addColumn<bool>("router");
        QTest::addColumn<bool>("details");
        QTest::addColumn<QString>("warning");
        QTest::newRow("index of the sources' count")
            << 2 << 2 << 12 << 4 << true << true << "setCrosspoint : Index out of bounds for input sources";
        QTest::newRow("negative index") << -1 << 2 << 12 << 4 << true << true
                                        << "setCrosspoint : Index out of bounds for input sources";
        QTest::newRow("index of the device inputs' count")
            << 1 << 1 << 12 << 4 << true << true << "setCrosspoint : Index out of bounds for device inputs";
        QTest::newRow("router input -1") << 0 << 2 << 12 << -1 << true << true << "setCrosspoint : no router output";
        QTest::newRow("router output -1") << 0 << 2 << -1 << 4 << true << true << "setCrosspoint : no router output";
        QTest::newRow("no router") << 0 << 2 << 12 << 4 << false << true << "setCrosspoint : router id is NULL";
        QTest::newRow("no device control")
            << 0 << 2 << 12 << 4 << true << false << "setCrosspoint : failed to get devicecontrol server details";
    }
    void crosspointRefused()
    {
        QFETCH(int, index);
        QFETCH(int, deviceInputs);
        QFETCH(int, routerOutput);
        QFETCH(int, inputId);
        QFETCH(bool, router);
        QFETCH(bool, details);
        QFETCH(QString, warning);
        CaptureFixture fixture;
        QVERIFY(fixture.start());
        fixture.router.setInputs({{4, QStringLiteral("CAM 4")}, {-1, QStringLiteral("none")}});
        if (!router)
            fixture.ingest().setRouterId(QUuid());
        if (!details)
            fixture.channel.admin.setServerDetails(Testing::StandInAdminServer::ServerKind::DeviceControl, {});
        auto channel = fixture.boundChannel();
        QVERIFY(channel);
        channel->setSources({captureSource(routerSourceA, QStringLiteral("SDI"), 1, routerOutput),
                             captureSource(routerSourceB, QStringLiteral("SDI"), 2, 3)});
        QList<DeviceControl::DeviceInput> inputs;
        for (int i = 0; i < deviceInputs; ++i)
            inputs.append(routerInput(i == 0 ? inputId : 4, QStringLiteral("CAM")));
        channel->setDeviceInputs(inputs);
        if (!details)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("getDevicecontrolServerDetails")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QVERIFY(!channel->setCrosspoint(index));
        QCOMPARE(crosspointRequests(fixture.router), 0);
        QCOMPARE(fixture.router.routedInput(12), -1);
        channel->shutdown();
    }

    // Router replies that are not JSON, or hold records of the wrong types, give no inputs and no route.
    void badRouterReplies_data()
    {
        QTest::addColumn<QByteArray>("inputs");
        QTest::addColumn<QByteArray>("routes");
        QTest::addColumn<QList<int>>("inputIds");
        QTest::addColumn<int>("routed");
        QTest::newRow("not JSON") << QByteArray("<html>") << QByteArray("{\"input-id\":") << QList<int>() << -1;
        QTest::newRow("an object, not a list") << QByteArray(R"({"input_id":4,"mnemonic":"CAM 4"})")
                                               << QByteArray(R"({"output-id":12,"input-id":4})") << QList<int>() << -1;
        QTest::newRow("ids as text") << QByteArray(R"([{"input_id":"four","mnemonic":"CAM 4"}])")
                                     << QByteArray(R"([{"output-id":12,"input-id":"4","levels":""}])") << QList<int>()
                                     << -1;
        QTest::newRow("names as numbers")
            << QByteArray(R"([{"input_id":4,"mnemonic":4}])")
            << QByteArray(R"([{"output-id":12,"input-id":4,"levels":7}])") << QList<int>() << -1;
        QTest::newRow("entries not objects, good ones kept")
            << QByteArray(R"([5,"x",{"input_id":7,"mnemonic":"VT 7"}])")
            << QByteArray(R"([null,{"output-id":12,"input-id":7,"levels":""}])") << QList<int>{7} << 7;
        QTest::newRow("ids out of range")
            << QByteArray(R"([{"input_id":4.5,"mnemonic":"A"},{"input_id":1e12}])")
            << QByteArray(R"([{"output-id":12,"input-id":99999999999}])") << QList<int>() << -1;
    }
    void badRouterReplies()
    {
        QFETCH(QByteArray, inputs);
        QFETCH(QByteArray, routes);
        QFETCH(QList<int>, inputIds);
        QFETCH(int, routed);
        CaptureFixture fixture;
        QVERIFY(fixture.start());
        auto channel = fixture.boundChannel();
        QVERIFY(channel);
        const QString base
            = QStringLiteral("/devicecontrol/device/router/") + fixture.router.router().toString(QUuid::WithoutBraces);
        fixture.router.service().route("GET", base + QStringLiteral("/inputs")).reply(200, inputs, "application/json");
        fixture.router.service()
            .route("GET", base + QStringLiteral("/output/12"))
            .reply(200, routes, "application/json");
        QCOMPARE(routerInputIds(channel->enabledDevicesInputs()), inputIds);
        QCOMPARE(channel->routerInputId(12), routed);
        channel->shutdown();
    }
};

RIZIVE_TEST(CaptureRouterTest)
#include "CaptureRouterTest.moc"
