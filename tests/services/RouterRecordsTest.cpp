#include "ServicesTestSupport.h"
#include "records/json/JsonText.h"
#include "services/devicecontrol/DeviceControlJSONClient.h"
#include "testing/TestRegistry.h"

#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// Router inputs and crosspoints: their JSON forms and the list reads that bring them.
class RouterRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void crosspointForms_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("complete") << QByteArray(R"({"levels":"V A1","input-id":7,"output-id":3})")
                                  << QByteArray(R"({"input-id":7,"levels":"V A1","output-id":3})");
        QTest::newRow("no output id reads as 0")
            << QByteArray(R"({"input-id":7})") << QByteArray(R"({"input-id":7,"levels":"","output-id":0})");
        QTest::newRow("snake_case keys are not its own") << QByteArray(R"({"input_id":7,"output_id":3})")
                                                         << QByteArray(R"({"input-id":0,"levels":"","output-id":0})");
    }
    void crosspointForms()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        DeviceControl::Crosspoint crosspoint;
        QVERIFY(crosspoint.fromJSON(jsonToVariant(json)));
        QCOMPARE(variantToJson(crosspoint.toJSON()), written);
        QCOMPARE(variantToJson(DeviceControl::Crosspoint().toJSON()),
                 QByteArray(R"({"input-id":-1,"levels":"","output-id":-1})"));
    }

    void listReadsOfNoList_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("an object") << QByteArray(R"({"input-id":1,"output-id":2})");
        QTest::newRow("a number") << QByteArray("3");
        QTest::newRow("not JSON") << QByteArray("<html>");
    }
    void listReadsOfNoList()
    {
        QFETCH(QByteArray, reply);
        const QUuid router = QUuid::createUuid();
        Testing::StandInMetadataService standIn;
        const QString base = QStringLiteral("/devicecontrol/device/router/") + router.toString(QUuid::WithoutBraces);
        standIn.answerBytes("GET", base + QStringLiteral("/output/2"), 200, reply);
        standIn.answerBytes("GET", base + QStringLiteral("/inputs"), 200, reply);
        DeviceControl::JSONClient client(standIn.address(), qMakePair(QStringLiteral("ann"), QStringLiteral("pw")));
        ServicesTest::pointAtStandIn(client, standIn);
        if (reply.startsWith('<'))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("JSON"));
        QVERIFY(client.getOutputCrosspoints(router, 2).isEmpty());
        if (reply.startsWith('<'))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("JSON"));
        QVERIFY(client.getRouterInputs(router).isEmpty());
        QCOMPARE(standIn.requestCount(), 2);
    }
};

RIZIVE_TEST(RouterRecordsTest)
#include "RouterRecordsTest.moc"
