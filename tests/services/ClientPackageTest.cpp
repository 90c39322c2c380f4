/*
 * Feeds variant maps to ClientPackage::fromVariant row by row and checks the validity, version and
 * fields that come out. Reading and validity are separate matters: the call has to return true for
 * the empty map too, and isValid() is what tells a usable package from an unusable one.
 */
#include "services/discovery/ClientPackage.h"

#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

// The admin service's offered client packages.
class ClientPackageTest : public QObject
{
    Q_OBJECT

private slots:
    void fromVariant_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("version");
        QTest::newRow("full") << QVariantMap{{"product", "rizive"},    {"version", "2023.2.1"},
                                             {"build", "b7"},          {"platform", "windows"},
                                             {"filename", "r.msi"},    {"local_url", "/clients/r.msi"},
                                             {"gateway_url", "/api/x"}}
                              << true << "2023.2.1";
        QTest::newRow("no product") << QVariantMap{{"version", "1.0"}} << false << "1.0";
        QTest::newRow("not a map") << QVariantMap() << false << "";
    }
    void fromVariant()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, valid);
        QFETCH(QString, version);
        ClientPackage package;
        // The message has to be announced before fromVariant runs. QtTest fails a case whose
        // announced message never arrives, so both invalid rows must log it.
        if (!valid)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown App"));
        QVERIFY(package.fromVariant(map));
        QCOMPARE(package.isValid(), valid);
        // An unset version is compared as an empty string; "no product" still keeps 1.0.
        QCOMPARE(package.version.isValid() ? package.version.toString() : QString(), version);
        if (valid) {
            QCOMPARE(package.product, Quarn::AppRizive);
            QCOMPARE(package.platform, QStringLiteral("windows"));
            QCOMPARE(package.local_url, QStringLiteral("/clients/r.msi"));
        }
    }
};

RIZIVE_TEST(ClientPackageTest)
#include "ClientPackageTest.moc"
