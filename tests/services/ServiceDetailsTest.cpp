#include "services/details/ServiceDetails.h"

#include "services/details/UserSessions.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

class ServiceDetailsTest : public QObject
{
    Q_OBJECT

private slots:
    void fromJSON()
    {
        ServiceDetails details;
        QVERIFY(details.fromJSON(QVariantMap{
            {QStringLiteral("address"), QStringLiteral("10.0.0.1")},
            {QStringLiteral("port"), 5672},
            {QStringLiteral("username"), QStringLiteral("guest")},
            {QStringLiteral("password"), QStringLiteral("pw")},
            {QStringLiteral("root"), QStringLiteral("/r")},
            {QStringLiteral("share"), QStringLiteral("s")},
            {QStringLiteral("server_host_name"), QStringLiteral("amqp-1")},
            {QStringLiteral("mount"), QVariantMap{{QStringLiteral("media_space_name"), QStringLiteral("news")}}}}));
        QVERIFY(details.isValid());
        QCOMPARE(details.port(), quint16(5672));
        QCOMPARE(details.userName(), QStringLiteral("guest"));
        QCOMPARE(details.share(), QStringLiteral("s"));
        QCOMPARE(details.serverHostName(), QStringLiteral("amqp-1"));
        QVERIFY(details.hasMount());
        QCOMPARE(details.mount().mediaSpaceName(), QStringLiteral("news"));
        QCOMPARE(details.json().value(QStringLiteral("root")).toString(), QStringLiteral("/r"));

        // An empty object changes nothing.
        QTest::ignoreMessage(QtWarningMsg, "ServiceDetails::fromJSON - invalid JSON");
        QVERIFY(!details.fromJSON(QVariantMap()));
        QCOMPARE(details.address(), QHostAddress(QStringLiteral("10.0.0.1")));

        // The five are set whether present or not; the host name and the mount only when present.
        QVERIFY(details.fromJSON(QVariantMap{{QStringLiteral("address"), QStringLiteral("10.0.0.2")}}));
        QCOMPARE(details.port(), quint16(0));
        QVERIFY(details.userName().isEmpty());
        QVERIFY(details.password().isEmpty());
        QVERIFY(details.share().isEmpty());
        QCOMPARE(details.serverHostName(), QStringLiteral("amqp-1"));
        QVERIFY(details.hasMount());

        QVERIFY(details.fromJSON(QVariantMap{{QStringLiteral("address"), QStringLiteral("amqp.example")}}));
        QVERIFY(!details.isValid());
    }

    void readList()
    {
        const QVariantMap first{{QStringLiteral("address"), QStringLiteral("10.0.0.1")}};
        const QVariantMap second{{QStringLiteral("address"), QStringLiteral("10.0.0.2")}};
        // Elements that do not parse are left out; the others keep their order.
        QTest::ignoreMessage(QtWarningMsg, "ServiceDetails::fromJSON - invalid JSON");
        const QList<ServiceDetails> list = readServiceDetailsList(QVariantList{first, QVariantMap(), second});
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).address(), QHostAddress(QStringLiteral("10.0.0.1")));
        QCOMPARE(list.at(1).address(), QHostAddress(QStringLiteral("10.0.0.2")));

        // A single object is a list of one; a value that is not an object, an empty list.
        QCOMPARE(readServiceDetailsList(second).size(), 1);
        QTest::ignoreMessage(QtWarningMsg, "ServiceDetails::fromJSON - invalid JSON");
        QVERIFY(readServiceDetailsList(QStringLiteral("x")).isEmpty());
    }

    void streamForm()
    {
        ServiceDetails details;
        details.fromJSON(QVariantMap{{QStringLiteral("address"), QStringLiteral("10.0.0.3")},
                                     {QStringLiteral("port"), 65535},
                                     {QStringLiteral("username"), QStringLiteral("u")},
                                     {QStringLiteral("password"), QStringLiteral("p")},
                                     {QStringLiteral("root"), QStringLiteral("r")},
                                     {QStringLiteral("share"), QStringLiteral("s")}});
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << details;
        }
        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            out << QHostAddress(QStringLiteral("10.0.0.3")) << qint16(-1) << QStringLiteral("u") << QStringLiteral("p")
                << QStringLiteral("r");
        }
        QCOMPARE(bytes.toHex(), expected.toHex());
        ServiceDetails back;
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(back.address(), details.address());
        QCOMPARE(back.port(), quint16(65535));
        QCOMPARE(back.userName(), QStringLiteral("u"));
        QCOMPARE(back.password(), QStringLiteral("p"));
        QCOMPARE(back.root(), QStringLiteral("r"));
        QVERIFY(back.share().isEmpty());
        QVERIFY(!back.hasMount());
    }

    void userSessions_data()
    {
        QTest::addColumn<QVariantMap>("json");
        QTest::addColumn<int>("sessions");
        QTest::addColumn<QString>("firstApp");
        QTest::addColumn<QString>("firstHost");
        QTest::newRow("array") << QVariantMap{{QStringLiteral("username"), QStringLiteral("ann")},
                                              {QStringLiteral("sessions"),
                                               QVariantList{
                                                   QVariantMap{{QStringLiteral("app"), QStringLiteral("rizive")},
                                                               {QStringLiteral("host"), QStringLiteral("10.1.1.1")}},
                                                   QVariantMap{{QStringLiteral("app"), QStringLiteral("all")}}}},
                                              {QStringLiteral("reason"), QStringLiteral("admin")}}
                               << 2 << "rizive"
                               << "10.1.1.1";
        QTest::newRow("single object") << QVariantMap{{QStringLiteral("sessions"),
                                                       QVariantMap{{QStringLiteral("app"), QStringLiteral("rizive")}}}}
                                       << 1 << "rizive"
                                       << "";
        QTest::newRow("unlisted app") << QVariantMap{{QStringLiteral("sessions"),
                                                      QVariantMap{
                                                          {QStringLiteral("app"), QStringLiteral("frobnicator")},
                                                          {QStringLiteral("host"), QStringLiteral("nohost")}}}}
                                      << 1 << "none"
                                      << "";
    }

    void userSessions()
    {
        QFETCH(QVariantMap, json);
        QFETCH(int, sessions);
        QFETCH(QString, firstApp);
        QFETCH(QString, firstHost);
        if (firstApp == QLatin1String("none"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown App"));
        UserSessions read;
        QVERIFY(read.fromJSON(json));
        QCOMPARE(read.sessions().size(), sessions);
        const QVariantMap back = read.toJSON().toMap();
        const QVariantList list = back.value(QStringLiteral("sessions")).toList();
        QCOMPARE(list.size(), sessions);
        QCOMPARE(list.at(0).toMap().value(QStringLiteral("app")).toString(), firstApp);
        QCOMPARE(list.at(0).toMap().value(QStringLiteral("host")).toString(), firstHost);
        QCOMPARE(back.contains(QStringLiteral("username")), json.contains(QStringLiteral("username")));
        QCOMPARE(back.value(QStringLiteral("reason")), json.value(QStringLiteral("reason")));
    }

    void sessionsMissing()
    {
        // No "sessions": one session of kind 0 with the null host, and the warning for the empty name.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown App"));
        UserSessions read;
        QVERIFY(read.fromJSON(QVariantMap{{QStringLiteral("username"), QStringLiteral("bob")}}));
        QCOMPARE(read.sessions().size(), 1);
        QCOMPARE(read.sessions().at(0).app, Quarn::AppNone);
        QVERIFY(read.sessions().at(0).host.isNull());
        QCOMPARE(read.userName(), QStringLiteral("bob"));
    }
};

RIZIVE_TEST(ServiceDetailsTest)

#include "ServiceDetailsTest.moc"
