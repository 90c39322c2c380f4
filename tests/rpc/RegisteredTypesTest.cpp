#include "rpc/admin/AdminServer.h"
#include "services/admin/AdminJSONClient.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QMetaType>
#include <QtTest/QTest>

// The value types of the service and session layer as the servers name them in serialised variants.
class RegisteredTypesTest : public QObject
{
    Q_OBJECT

private slots:
    void registered_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("streams");

        const char* streamed[] = {"Ingest::OutputFormat",
                                  "PreviewDescription",
                                  "Ingest::Source",
                                  "Util::MountPoint",
                                  "Quarn::App",
                                  "Quarn::Apps",
                                  "TimeInterval",
                                  "Quarn::Feature",
                                  "Quarn::Features",
                                  "ServiceDetails",
                                  "Util::ServerInfo",
                                  "Util::NetworkInterface",
                                  "AssetScanData",
                                  "DeviceControl::DeviceInput",
                                  "Ingest::JobTypes",
                                  "JobState",
                                  "JobStates",
                                  "Ingest::JobDescription",
                                  "Ingest::JobDescriptionList",
                                  "Ingest::AcquiredSource",
                                  "Ingest::AcquiredSourceList",
                                  "Vaulk::RestoreItem",
                                  "Vaulk::RestoreJob",
                                  "Ingest::DeviceType",
                                  "Vaulk::Backup",
                                  "Ingest::Rs422Port",
                                  "Ingest::Rs422Ports",
                                  "Ingest::InputCheck",
                                  "Ingest::InputChecks",
                                  "Ingest::AudioLevelStandard",
                                  "Ingest::AudioLevelStandards",
                                  "AutomationMessage",
                                  "WorkJobState",
                                  "SpaceScanData",
                                  "ScanMode",
                                  "ScanType",
                                  "ScanRepeat"};
        for (const char* name : streamed)
            QTest::newRow(name) << QByteArray(name) << true;
        for (const char* name : {"Ingest::SourceUseList", "ScanProgress", "SpaceScanProgress"})
            QTest::newRow(name) << QByteArray(name) << false;
    }

    // Registered before main under the name, and serialisable exactly when the servers expect it.
    void registered()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, streams);

        const int type = QMetaType::type(name.constData());
        QVERIFY2(type != QMetaType::UnknownType, name.constData());
        QCOMPARE(QByteArray(QMetaType::typeName(type)), name);
        void* value = QMetaType::create(type);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        const bool saved = QMetaType::save(out, type, value);
        QMetaType::destroy(type, value);
        QCOMPARE(saved, streams);
    }

    // A serialised enumeration: the user-type marker, the null flag, the registered name, then the value
    // as a qint32.
    void enumerationWireForm()
    {
        const int type = QMetaType::type("JobState");
        QVERIFY(type != QMetaType::UnknownType);
        const qint32 raw = 3;
        QVariant value(type, &raw);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;

        QDataStream in(bytes);
        quint32 marker = 0;
        QByteArray name;
        qint8 isNull = 1;
        qint32 number = 0;
        in >> marker >> isNull >> name >> number;
        QCOMPARE(marker, quint32(QMetaType::User));
        QCOMPARE(name, QByteArray("JobState", 9));
        QCOMPARE(isNull, qint8(0));
        QCOMPARE(number, 3);
        QVERIFY(in.atEnd());
    }
};

RIZIVE_TEST(RegisteredTypesTest)
#include "RegisteredTypesTest.moc"
