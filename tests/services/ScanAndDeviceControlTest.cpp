#include "ServicesTestSupport.h"
#include "records/json/JsonText.h"
#include "services/devicecontrol/DeviceControlJSONClient.h"
#include "services/scan/ScanJSONClient.h"
#include "services/scan/SubClipData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

using Testing::StandInMetadataService;

namespace {

const QUuid router(QStringLiteral("{ab000000-1111-4222-8333-444455556666}"));
const QString routerText = QStringLiteral("ab000000-1111-4222-8333-444455556666");

template <typename Client> std::unique_ptr<Client> clientOf(const StandInMetadataService& standIn)
{
    auto client = std::make_unique<Client>(standIn.address(), qMakePair(QStringLiteral("ann"), QStringLiteral("pw")));
    ServicesTest::pointAtStandIn(*client, standIn);
    return client;
}

} // namespace

// The scan requests and client, and the device-control router client, against the stand-in.
class ScanAndDeviceControlTest : public QObject
{
    Q_OBJECT

private slots:
    void mediaSpaceScans_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mode");
        QTest::newRow("quick") << 0 << "quick";
        QTest::newRow("normal") << 1 << "normal";
        QTest::newRow("full") << 2 << "full";
    }
    void mediaSpaceScans()
    {
        QFETCH(int, kind);
        QFETCH(QString, mode);
        StandInMetadataService standIn;
        standIn.answer("POST", QStringLiteral("/scan/mediaspace"),
                       QStringLiteral("0b7a0000-1111-4222-8333-444455556666"));
        auto client = clientOf<Scan::JSONClient>(standIn);
        const QUuid id
            = client->scanMediaSpace(QStringLiteral("Space A"), kind, true, false, true, QStringLiteral("/in"), true);
        QCOMPARE(id, QUuid(QStringLiteral("0b7a0000-1111-4222-8333-444455556666")));
        const QVariantMap body = jsonToVariant(standIn.lastRequest().body).toMap();
        QCOMPARE(body.value(QStringLiteral("scan_type")).toString(), mode);
        QCOMPARE(body.value(QStringLiteral("mediaspaces")).toStringList(), QStringList{QStringLiteral("Space A")});
        QCOMPARE(body.value(QStringLiteral("user")).toString(), QStringLiteral("ann"));
        QCOMPARE(body.value(QStringLiteral("recursive")).toBool(), true);
        QCOMPARE(body.value(QStringLiteral("create_editing_proxies")).toBool(), false);
        QCOMPARE(body.value(QStringLiteral("start_path")).toString(), QStringLiteral("/in"));
    }

    void scanReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty body") << 200 << QByteArray() << 1 << "Failed to get scan id from response";
        QTest::newRow("null") << 200 << QByteArray("null") << 1 << "Failed to get scan id from response";
        QTest::newRow("500 not repeated") << 500 << QByteArray() << 1 << "POST '/scan/asset' failed.";
        QTest::newRow("503 repeated") << 503 << QByteArray() << 6 << "POST '/scan/asset' failed.";
    }
    void scanReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, attempts);
        QFETCH(QString, message);
        ServicesTest::SleepRecorder sleeps;
        StandInMetadataService standIn;
        standIn.answerBytes("POST", QStringLiteral("/scan/asset"), status, reply);
        auto client = clientOf<Scan::JSONClient>(standIn);
        AssetScanData request;
        request.mediaSpace = QStringLiteral("A");
        request.files = QStringList{QStringLiteral("/a.mov")};
        QVERIFY(client->singleAssetScan(request).isNull());
        QCOMPARE(standIn.requestCount(), attempts);
        QVERIFY(Util::JSONClient::lastErrorMessage().startsWith(message));
    }

    void stopScan()
    {
        StandInMetadataService standIn;
        standIn.answer("POST", QStringLiteral("/scan/mediaspace/stop"), QVariant());
        auto client = clientOf<Scan::JSONClient>(standIn);
        const QUuid scan = QUuid::createUuid();
        QVERIFY(client->stopScanMediaSpace(QStringLiteral("A"), scan));
        const QVariantMap body = jsonToVariant(standIn.lastRequest().body).toMap();
        QCOMPARE(QUuid(body.value(QStringLiteral("id")).toString()), scan);
    }

    void assetScanReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("defaults") << QByteArray("{\"mediaspace\":\"A\",\"files\":[\"\",\"/a\",\"\"]}") << true << ""
                                  << QStringList{"/a"};
        QTest::newRow("no media space") << QByteArray("{\"files\":[\"/a\"]}") << false
                                        << "'mediaspace' was not specified" << QStringList{};
        QTest::newRow("empty media space")
            << QByteArray("{\"mediaspace\":\"\",\"user\":\"u\"}") << false << "'mediaspace' was empty" << QStringList{};
        QTest::newRow("no files") << QByteArray("{\"mediaspace\":\"A\"}") << false << "files were not specified"
                                  << QStringList{};
        QTest::newRow("empty files") << QByteArray("{\"mediaspace\":\"A\",\"files\":[\"\",\"\"]}") << false
                                     << "file path(s) not specified" << QStringList{};
    }
    void assetScanReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, reason);
        QFETCH(QStringList, files);
        AssetScanData request;
        QString why;
        QCOMPARE(request.fromJSON(jsonToVariant(json), why), ok);
        QCOMPARE(why, reason);
        QCOMPARE(request.files, files);
        QVERIFY(request.user.isEmpty());
        if (ok) {
            QVERIFY(request.createProxy);
            QVERIFY(request.fullScan);
        }
    }

    void scanRequestForms()
    {
        AssetScanData request;
        QVERIFY(!request.fullScan);
        QCOMPARE(variantToJson(request.toJSON().value(QStringLiteral("metadata"))), QByteArray("{}"));

        ScanAssetMetaData metadata;
        QTest::ignoreMessage(QtWarningMsg, "ScanAssetMetaData::fromJSON: use 'comment' rather than 'comments'");
        metadata.fromJSON(jsonToVariant(QByteArray("{\"comment\":\"a\",\"comments\":\"b\",\"project_id\":4}")));
        QCOMPARE(metadata.comment, QStringLiteral("b"));
        QCOMPARE(metadata.projectID, 4);
        QCOMPARE(metadata.projectFolderID, -1);

        SubClipData subclip;
        subclip.projectID = 0;
        subclip.projectFolderID = 12;
        QVERIFY(subclip.toJSON().isEmpty());

        request.mediaSpace = QStringLiteral("A");
        request.files = QStringList{QStringLiteral("/a")};
        request.password = QStringLiteral("pw");
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << QVariant::fromValue(request);
        }
        QDataStream in(bytes);
        QVariant read;
        in >> read;
        QCOMPARE(QByteArray(read.typeName()), QByteArray("AssetScanData"));
        QCOMPARE(read.value<AssetScanData>().files, request.files);
    }

    void routerReads()
    {
        StandInMetadataService standIn;
        standIn.answerBytes("GET", QStringLiteral("/devicecontrol/device/router/%1/inputs").arg(routerText), 200,
                            "[{\"input_id\":1,\"mnemonic\":\"CAM1\"},{\"mnemonic\":\"CAM2\"},7]");
        standIn.answerBytes("GET", QStringLiteral("/devicecontrol/device/router/%1/input/2").arg(routerText), 200,
                            "{\"mnemonic\":\"CAM2\"}");
        standIn.answerBytes("GET", QStringLiteral("/devicecontrol/device/router/%1/output/3").arg(routerText), 200,
                            "[]");
        auto client = clientOf<DeviceControl::JSONClient>(standIn);
        const QList<DeviceControl::DeviceInput> inputs = client->getRouterInputs(router);
        // The entry that is not an object is no input: it is skipped.
        QCOMPARE(inputs.size(), 2);
        QCOMPARE(inputs.at(0).id, 1);
        QCOMPARE(inputs.at(0).name, QStringLiteral("CAM1"));
        QCOMPARE(inputs.at(1).id, 0);
        QCOMPARE(client->getRouterInput(router, 2).id, 0);
        QVERIFY(client->getOutputCrosspoints(router, 3).isEmpty());
        QCOMPARE(client->getRouterInput(router, 9).id, -1);
        QCOMPARE(Util::JSONClient::lastHttpStatus(), 404);
    }

    void routing()
    {
        StandInMetadataService standIn;
        const QString path = QStringLiteral("/devicecontrol/device/router/%1/crosspoints").arg(routerText);
        standIn.answer("PUT", path, QVariant());
        auto client = clientOf<DeviceControl::JSONClient>(standIn);
        QVERIFY(!client->setRouterCrosspoints(router, {}, QDateTime()));
        QCOMPARE(standIn.requestCount(), 0);
        DeviceControl::Crosspoint crosspoint;
        crosspoint.outputID = 3;
        crosspoint.inputID = 7;
        QVERIFY(client->setRouterCrosspoints(router, {crosspoint}, QDateTime()));
        QCOMPARE(standIn.lastRequest().body,
                 QByteArray("{\"crosspoints\":[{\"input-id\":7,\"levels\":\"\",\"output-id\":3}]}"));
        QVERIFY(client->setRouterCrosspoints(router, {crosspoint},
                                             QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600), Qt::UTC)));
        QCOMPARE(jsonToVariant(standIn.lastRequest().body).toMap().value(QStringLiteral("start_time")).toString(),
                 QStringLiteral("2026-01-02T03:04:05Z"));
    }

    void deviceInputStream()
    {
        DeviceControl::DeviceInput input;
        input.id = 4;
        input.name = QStringLiteral("VTR");
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << input;
        }
        QCOMPARE(bytes.left(4), QByteArray("\0\0\0\x04", 4));
        DeviceControl::DeviceInput read;
        QDataStream in(bytes);
        in >> read;
        QCOMPARE(read.id, 4);
        QCOMPARE(read.name, QStringLiteral("VTR"));
        DeviceControl::DeviceInput truncated;
        QDataStream shortStream(bytes.left(6));
        shortStream >> truncated;
        QCOMPARE(truncated.id, -1);
    }
};

RIZIVE_TEST(ScanAndDeviceControlTest)
#include "ScanAndDeviceControlTest.moc"
