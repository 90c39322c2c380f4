#include "services/json/JSONClient.h"

#include "ServicesTestSupport.h"
#include "core/settings/Settings.h"
#include "services/json/JSONClientTimeout.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtTest/QTest>

using Testing::StandInMetadataService;
using Util::JSONClient;
using Util::JSONClientLastError;

namespace {

// A plain client of the stand-in.
std::unique_ptr<JSONClient> clientOf(const StandInMetadataService& standIn, bool retry)
{
    auto client
        = std::make_unique<JSONClient>(standIn.address(), qMakePair(QStringLiteral("ann"), QStringLiteral("pw")));
    ServicesTest::pointAtStandIn(*client, standIn);
    client->setRetry(retry);
    return client;
}

// Turns the verb text of a data row into the matching client call, so that one test body can serve
// all the verbs. The bodies sent are an empty JSON object, and the reply bytes are dropped because
// these tests look at the outcome and the error record only.
bool runVerb(JSONClient* client, const QString& verb, const QString& path)
{
    JSONClientLastError lastError(client);
    QByteArray reply;
    if (verb == QLatin1String("GET"))
        return client->doGetSimple(path, &lastError, reply);
    if (verb == QLatin1String("POST"))
        return client->doPost(path, &lastError, "{}", reply);
    if (verb == QLatin1String("PUT"))
        return client->doPut(path, &lastError, "{}", reply);
    if (verb == QLatin1String("DELETE"))
        return client->doDelete(path, &lastError);
    // DELETEDATA is a label of the data rows, not an HTTP method. It ends here because no
    // comparison above matches it, and so would a misspelt verb.
    return client->doDeleteWithData(path, &lastError, "{}", reply);
}

} // namespace

// The JSON client core against the stand-in: verbs, retries, the per-thread last error and the
// reply decoders.
class JSONClientTest : public QObject
{
    Q_OBJECT

private slots:
    // Retry is on, yet a client built without an address has to give up before the retry loop
    // pauses. Status 0 means that no HTTP answer was received.
    void noAddressFailsAtOnce()
    {
        ServicesTest::SleepRecorder sleeps;
        JSONClient client(qMakePair(QString(), QString()));
        client.setRetry(true);
        JSONClientLastError lastError(&client);
        QByteArray reply;
        QVERIFY(!client.doGetSimple(QStringLiteral("/x"), &lastError, reply));
        QCOMPARE(JSONClient::lastErrorMessage(), QStringLiteral("Failed to get http object"));
        QCOMPARE(JSONClient::lastHttpStatus(), 0);
        QVERIFY(sleeps.seconds().isEmpty());
    }

    void retries_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("failures"); // then 200, unless -1: always failing
        QTest::addColumn<bool>("retry");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("pauses");
        // Each pause is twice the one before. Five pauses separate six attempts, which is the most
        // the client makes.
        const QList<int> all{5, 10, 20, 40, 80};
        QTest::newRow("GET 503 five times") << "GET" << 503 << 5 << true << true << all;
        // The same pauses as the row above, but the sixth attempt fails as well and no sixth pause
        // follows it.
        QTest::newRow("GET 503 always") << "GET" << 503 << -1 << true << false << all;
        QTest::newRow("GET 500 once") << "GET" << 500 << 1 << true << true << QList<int>{5};
        QTest::newRow("GET 408 twice") << "GET" << 408 << 2 << true << true << QList<int>{5, 10};
        // The second answer would be a 200, so the expected failure shows that the client never
        // asked again.
        QTest::newRow("GET 404") << "GET" << 404 << 1 << true << false << QList<int>{};
        QTest::newRow("GET 503 retry off") << "GET" << 503 << 1 << false << false << QList<int>{};
        QTest::newRow("PUT 500 once") << "PUT" << 500 << 1 << true << true << QList<int>{5};
        QTest::newRow("DELETE 503 once") << "DELETE" << 503 << 1 << true << true << QList<int>{5};
        QTest::newRow("DELETE with data 408 once") << "DELETEDATA" << 408 << 1 << true << true << QList<int>{5};
        // A create is repeated only when the service refused it.
        QTest::newRow("POST 503 twice") << "POST" << 503 << 2 << true << true << QList<int>{5, 10};
        // After a 500 or a 408 the service may already have carried out the create, and repeating
        // it could make a second object. That is why these two rows expect no pause while the 503
        // row above expects two.
        QTest::newRow("POST 500 once") << "POST" << 500 << 1 << true << false << QList<int>{};
        QTest::newRow("POST 408 once") << "POST" << 408 << 1 << true << false << QList<int>{};
    }
    void retries()
    {
        QFETCH(QString, verb);
        QFETCH(int, status);
        QFETCH(int, failures);
        QFETCH(bool, retry);
        QFETCH(bool, ok);
        QFETCH(QList<int>, pauses);
        ServicesTest::SleepRecorder sleeps;
        StandInMetadataService standIn;
        const QByteArray method = verb == QLatin1String("DELETEDATA") ? QByteArray("DELETE") : verb.toLatin1();
        // The lasting good answer is registered first and the failing one over it. The failing one
        // is served until its times() count is used up, and then the good one shows through. With
        // failures at -1 no count is set, so the good answer is never reached.
        standIn.answer(method, QStringLiteral("/r"), 7);
        auto failing = standIn.answerBytes(method, QStringLiteral("/r"), status, "\"busy\"");
        if (failures > 0)
            failing.times(failures);
        auto client = clientOf(standIn, retry);
        QCOMPARE(runVerb(client.get(), verb, QStringLiteral("/r")), ok);
        QCOMPARE(sleeps.seconds(), pauses);
        // One attempt more than there were pauses. For "GET 408 twice" this is qMin(2, 2) + 1 = 3,
        // and for "GET 404" it is qMin(1, 0) + 1 = 1, since nothing is retried there.
        const int attempts = failures < 0 ? 6 : qMin(failures, pauses.size()) + 1;
        QCOMPARE(standIn.requestCount(), attempts);
        // A success after failed attempts must leave no error behind, and the status then is that
        // of the last attempt, 200.
        QCOMPARE(JSONClient::hasLastError(), !ok);
        QCOMPARE(JSONClient::lastHttpStatus(), ok ? 200 : status);
    }

    void timeOuts_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<int>("attempts");
        QTest::newRow("GET retried") << "GET" << 2;
        QTest::newRow("POST not retried") << "POST" << 1;
    }
    void timeOuts()
    {
        QFETCH(QString, verb);
        QFETCH(int, attempts);
        ServicesTest::SleepRecorder sleeps;
        StandInMetadataService standIn;
        standIn.answer(verb.toLatin1(), QStringLiteral("/slow"), 1);
        // The delay of 3000 ms is ten times the client's time-out of 300 ms, so the first attempt
        // is sure to run out. times(1) uses the slow answer up, and a second attempt gets the
        // quick one.
        standIn.answer(verb.toLatin1(), QStringLiteral("/slow"), 1).delay(3000).times(1);
        auto client = clientOf(standIn, true);
        client->setTimeoutMs(300);
        const bool ok = runVerb(client.get(), verb, QStringLiteral("/slow"));
        // In these rows a second attempt always meets the quick answer, so success and having
        // retried are the same thing.
        QCOMPARE(ok, attempts > 1);
        QCOMPARE(sleeps.seconds().size(), attempts - 1);
        if (!ok) {
            QVERIFY(JSONClient::lastTimedOut());
            QCOMPARE(JSONClient::lastHttpStatus(), 0);
            // The text can name POST outright because the POST row is the only one that ends in
            // failure.
            QVERIFY(JSONClient::lastErrorMessage().startsWith(QStringLiteral("POST '/slow' failed., http {")));
        }
    }

    // The message column is written without the network layer's own error text, which the test
    // allows for. The details column is what a user would be shown, and rawDetails is the same
    // body without picking out its "details" member.
    void failureRecords_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("rawDetails");
        // The message keeps the body as it was sent, quotes included, while both forms of the
        // details hold the decoded string.
        QTest::newRow("json string") << QByteArray("\"not here\"")
                                     << "GET '/m' failed., http { status code: 404 data :\"not here\" }"
                                     << "not here"
                                     << "not here";
        QTest::newRow("object with details")
            << QByteArray("{\"details\":\"bad id\",\"code\":3}")
            << "GET '/m' failed., http { status code: 404 data :{\"details\":\"bad id\",\"code\":3} }"
            << "bad id"
            << "{\"details\":\"bad id\",\"code\":3}";
        // With no "details" member to pick out, the short form falls back to the whole object and
        // equals the raw one.
        QTest::newRow("object without details")
            << QByteArray("{\"code\":3}") << "GET '/m' failed., http { status code: 404 data :{\"code\":3} }"
            << "{\"code\":3}"
            << "{\"code\":3}";
        // An error reply that echoes the request: its secrets never reach the log or the user.
        QTest::newRow("echoed job with its encoded password")
            << QByteArray(
                   "{\"details\":\"refused\",\"job\":{\"name\":\"n\",\"password\":\"eJloFS5a2a4sToECAUwVet==\"}}")
            << "GET '/m' failed., http { status code: 404 data "
               ":{\"details\":\"refused\",\"job\":{\"name\":\"n\",\"password\":\"******\"}} }"
            << "refused"
            << "{\"details\":\"refused\",\"job\":{\"name\":\"n\",\"password\":\"******\"}}";
        // The keys come back in alphabetical order, apikey first although the body began with
        // smb_pass, because the masked text is written anew from the parsed JSON. Masking goes by
        // the key's name, so "user" keeps its value, and it reaches into objects inside a list.
        QTest::newRow("echoed credentials in a list")
            << QByteArray("[{\"smb_pass\":\"s3\",\"aws_secret_key_id\":\"k\",\"apikey\":\"a\",\"user\":\"u\"}]")
            << "GET '/m' failed., http { status code: 404 data "
               ":[{\"apikey\":\"******\",\"aws_secret_key_id\":\"******\",\"smb_pass\":\"******\",\"user\":\"u\"}] }"
            << "[{\"apikey\":\"******\",\"aws_secret_key_id\":\"******\",\"smb_pass\":\"******\",\"user\":\"u\"}]"
            << "[{\"apikey\":\"******\",\"aws_secret_key_id\":\"******\",\"smb_pass\":\"******\",\"user\":\"u\"}]";
        // This body is not JSON, so there are no keys to mask by. The whole text is held back and
        // only its length is given: 38 bytes.
        QTest::newRow("echoed form text") << QByteArray("bad request: user=ann&password=hunter2")
                                          << "GET '/m' failed., http { status code: 404 data :(38 bytes withheld) }"
                                          << "(38 bytes withheld)"
                                          << "(38 bytes withheld)";
    }
    void failureRecords()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, details);
        QFETCH(QString, rawDetails);
        StandInMetadataService standIn;
        standIn.answerBytes("GET", QStringLiteral("/m"), 404, body);
        auto client = clientOf(standIn, true);
        JSONClientLastError lastError(client.get());
        // A marker value, so that the check below can tell a reply left alone from one that was
        // emptied.
        QByteArray reply("untouched");
        QVERIFY(!client->doGetSimple(QStringLiteral("/m"), &lastError, reply));
        QCOMPARE(reply, QByteArray("untouched"));
        // The status text of the network layer sits between "error:" and the status.
        QVERIFY2(JSONClient::lastErrorMessage().startsWith(QStringLiteral("GET '/m' failed., http { error: ")),
                 qPrintable(JSONClient::lastErrorMessage()));
        // Only the tail of the expected message is compared. For the "json string" row that is
        // everything from " status code: 404" to the closing brace, which skips the place where
        // the network layer's text stands.
        QVERIFY(JSONClient::lastErrorMessage().endsWith(message.mid(message.indexOf(QStringLiteral(" status code")))));
        QCOMPARE(JSONClient::lastErrorDetails(false), details);
        QCOMPARE(JSONClient::lastErrorDetails(true), rawDetails);
        QCOMPARE(JSONClient::lastHttpStatus(), 404);
    }

    // With an empty error body there is nothing to quote, so the details fall back to a sentence
    // about the request itself.
    void failureWithoutBody()
    {
        StandInMetadataService standIn;
        standIn.answerBytes("GET", QStringLiteral("/e"), 404, QByteArray());
        auto client = clientOf(standIn, false);
        JSONClientLastError lastError(client.get());
        QByteArray reply;
        QVERIFY(!client->doGetSimple(QStringLiteral("/e"), &lastError, reply));
        const QString details = JSONClient::lastErrorDetails();
        // The prefix "GET '/e' failed. " is 17 characters long, so a size above 17 means that a
        // reason follows it.
        QVERIFY2(details.startsWith(QStringLiteral("GET '/e' failed. ")) && details.size() > 17, qPrintable(details));
    }

    // The exact success code is kept, 201 here, and not flattened to 200. The reply "42" also goes
    // through replyToInt, the way an id returned by a create is read.
    void successRecordsStatus()
    {
        StandInMetadataService standIn;
        standIn.answerBytes("POST", QStringLiteral("/c"), 201, "42");
        auto client = clientOf(standIn, false);
        JSONClientLastError lastError(client.get());
        QByteArray reply;
        QVERIFY(client->doPost(QStringLiteral("/c"), &lastError, "{}", reply));
        QCOMPARE(reply, QByteArray("42"));
        QVERIFY(!JSONClient::hasLastError());
        QCOMPARE(JSONClient::lastHttpStatus(), 201);
        QCOMPARE(JSONClient::replyToInt(reply), 42);
    }

    void unboundScopeRecordsNothing()
    {
        StandInMetadataService standIn;
        auto client = clientOf(standIn, false);
        JSONClientLastError lastError(nullptr);
        QByteArray reply;
        QVERIFY(!client->doGetSimple(QStringLiteral("/nothing"), &lastError, reply));
        QVERIFY(!JSONClient::hasLastError());
    }

    // The error outlasts the inner scope that recorded it, but not the creation and destruction of
    // a second client on the same thread. Code that needs the error must read it before it makes
    // another client.
    void clientLifetimeEmptiesLastError()
    {
        StandInMetadataService standIn;
        auto client = clientOf(standIn, false);
        {
            JSONClientLastError lastError(client.get());
            QByteArray reply;
            QVERIFY(!client->doGetSimple(QStringLiteral("/nothing"), &lastError, reply));
        }
        QVERIFY(JSONClient::hasLastError());
        {
            JSONClient other(qMakePair(QString(), QString()));
        }
        QVERIFY(!JSONClient::hasLastError());
    }

    void lastErrorIsPerThread()
    {
        StandInMetadataService standIn;
        standIn.answer("GET", QStringLiteral("/ok"), 1);
        auto client = clientOf(standIn, false);
        JSONClientLastError lastError(client.get());
        QByteArray reply;
        QVERIFY(!client->doGetSimple(QStringLiteral("/missing"), &lastError, reply));
        bool otherOk = false;
        // Both flags start at the opposite of what is expected, so a thread body that did not run
        // would fail the test.
        bool otherHasError = true;
        // The lambda holds references to locals of this slot, so the thread has to be waited for
        // before they are read or go out of scope. The request on the second thread succeeds with
        // its own scope.
        std::unique_ptr<QThread> thread(QThread::create([&] {
            JSONClientLastError scope(client.get());
            QByteArray body;
            otherOk = client->doGetSimple(QStringLiteral("/ok"), &scope, body);
            otherHasError = JSONClient::hasLastError();
        }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QVERIFY(otherOk);
        QVERIFY(!otherHasError);
        // The other thread's success has not wiped the failure recorded on this one: the 404 for
        // the unknown path is still here.
        QVERIFY(JSONClient::hasLastError());
        QCOMPARE(JSONClient::lastHttpStatus(), 404);
    }

    void timeoutScope()
    {
        JSONClient client(qMakePair(QString(), QString()));
        client.setTimeoutSeconds(45);
        {
            // The scope takes seconds and the client counts in milliseconds, so 3 becomes 3000.
            // Its end brings back the 45 seconds set before.
            Util::JSONClientTimeout scope(&client, 3);
            QCOMPARE(client.timeoutMs(), 3000);
        }
        QCOMPARE(client.timeoutSeconds(), 45);
        {
            // Zero seconds means "leave the client's time-out alone", not "no time-out".
            Util::JSONClientTimeout scope(&client, 0);
            QCOMPARE(client.timeoutSeconds(), 45);
        }
    }

    void certificateErrorsFollowTheSetting()
    {
        const Key key = registerSettingsKey("http/ignore-certificate-errors");
        // The setting takes effect when a client is built, so each check makes a fresh temporary
        // client.
        QVERIFY(!JSONClient(qMakePair(QString(), QString())).ignoreCertificateErrors());
        Settings::instance()->setValue(key, true, Settings::Level::Override);
        // The result is kept in a variable and the override cleared before the check. A failing
        // QVERIFY returns from the slot at once and would otherwise leave the override in force
        // for the tests that follow.
        const bool ignored = JSONClient(qMakePair(QString(), QString())).ignoreCertificateErrors();
        Settings::instance()->setValue(key, QVariant(), Settings::Level::Override);
        QVERIFY(ignored);
    }

    void replyDecoders()
    {
        // A reply that is a single value counts as a list of one, while text that is no number
        // reads as 0 and so does an empty reply.
        QCOMPARE(JSONClient::replyToList("5"), QVariantList{5});
        QCOMPARE(JSONClient::replyToList("[1,2]").size(), 2);
        QCOMPARE(JSONClient::replyToInt("\"x\""), 0);
        QCOMPARE(JSONClient::replyToInt(""), 0);

        const QVariantMap map{{QStringLiteral("clip_id"), 3}};
        const QByteArray stream = StandInMetadataService::encode(map, StandInMetadataService::Body::QVariant);
        QCOMPARE(JSONClient::replyToVariant(stream, QStringLiteral("application/x-qvariant")).toMap(), map);
        // An expected message must be announced before the call that logs it, and Qt Test fails
        // the slot if it never comes. A streamed QVariant begins with a four-byte type and a
        // one-byte null flag, so the first five bytes name a map and hold none of it.
        QTest::ignoreMessage(
            QtWarningMsg, "failed to parse qvariant datastream - possible mismatch of client and server Qt versions");
        // Whatever the stream gave is returned; it is not the map.
        QVERIFY(JSONClient::replyToVariant(stream.left(5), QStringLiteral("application/x-qvariant")).toMap() != map);
        // Without the x-qvariant content type the bytes are read as JSON.
        QCOMPARE(JSONClient::replyToVariant("{\"a\":1}", QString()).toMap().value(QStringLiteral("a")).toInt(), 1);

        // A list that claims a billion elements in nine bytes.
        QByteArray hostile;
        {
            QDataStream out(&hostile, QIODevice::WriteOnly);
            // Four bytes of type, one of null flag and four of count make the nine bytes.
            // 0x3FFFFFF0 is 1,073,741,808 elements, none of which follow.
            out << quint32(QMetaType::QVariantList) << quint8(0) << quint32(0x3FFFFFF0);
        }
        // Either wording is accepted, because what matters is that the claim is refused with a
        // warning and yields an empty list.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too large|failed to parse qvariant")));
        QVERIFY(JSONClient::replyToVariant(hostile, QStringLiteral("application/x-qvariant")).toList().isEmpty());

        // Only what a JSON value becomes is read: a polygon counting 2^32-1 points, or any other type
        // of Qt's, gives no value instead of an allocation the count asks for.
        QByteArray polygon;
        QDataStream(&polygon, QIODevice::WriteOnly) << quint32(QMetaType::QPolygon) << quint8(0) << quint32(0xFFFFFFFF);
        const QByteArray url = StandInMetadataService::encode(QVariant(QUrl(QStringLiteral("http://x/"))),
                                                              StandInMetadataService::Body::QVariant);
        // One ignoreMessage covers one message, so both warnings are announced again in each round
        // of the loop.
        for (const QByteArray& bytes : {polygon, url}) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a JSON value"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed to parse qvariant"));
            QVERIFY(!JSONClient::replyToVariant(bytes, QStringLiteral("application/x-qvariant")).isValid());
        }
    }

    void standInStopsMidReply()
    {
        // A reply whose declared length is never delivered fails as a time-out, not as a short body.
        StandInMetadataService standIn;
        // Five bytes are sent where the header promises 100. The client keeps waiting for the rest
        // until its 300 ms are over.
        standIn.service().route("GET", QStringLiteral("/cut")).reply(200, "{\"a\":").header("Content-Length", "100");
        auto client = clientOf(standIn, false);
        client->setTimeoutMs(300);
        JSONClientLastError lastError(client.get());
        QByteArray reply;
        QVERIFY(!client->doGetSimple(QStringLiteral("/cut"), &lastError, reply));
        // The five bytes that did arrive are not handed to the caller.
        QVERIFY(reply.isEmpty());
        QVERIFY(JSONClient::hasLastError());
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in a .cpp file here,
// not in a header.
RIZIVE_TEST(JSONClientTest)
#include "JSONClientTest.moc"
