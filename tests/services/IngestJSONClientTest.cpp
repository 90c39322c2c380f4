#include "services/ingest/IngestJSONClient.h"

#include "MessagesTestSupport.h"
#include "core/util/Retry.h"
#include "core/util/Uuid.h"
#include "records/json/JsonText.h"
#include "testing/TestRegistry.h"
#include "testing/services/StandInIngestService.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QLoggingCategory>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace IngestJSONClientTestSupport {

std::unique_ptr<Ingest::JSONClient> clientFor(const Testing::StandInIngestService& standIn,
                                              const QString& password = QStringLiteral("pw"))
{
    auto client = std::make_unique<Ingest::JSONClient>(standIn.address(), QStringLiteral("ann"), password);
    client->setScheme(Util::JSONClient::Scheme::Http);
    client->setExplicitPort(standIn.port());
    return client;
}

// A live capture job: one channel fed by one SDI input with one output.
Ingest::JobRecord captureJob(const QString& name)
{
    // Built from the inside out: each part is filled before it is added to the next, so nothing
    // depends on whether adding makes a copy. The 3 comes back as the router input in jobLife.
    Ingest::ChannelSourceRecord source(QUuid(QStringLiteral("{50000000-0000-4000-8000-000000000005}")),
                                       QStringLiteral("SDI 1"), Ingest::TimecodeLtc, 3);
    Ingest::JobOutputData output;
    output.codec = QStringLiteral("xdcam");
    source.addOutput(output);
    Ingest::JobChannelRecord channel;
    channel.setChannelId(5);
    channel.addSource(source);
    Ingest::JobRecord job;
    job.setName(name);
    job.setUser(QStringLiteral("ann"));
    job.addChannel(channel);
    return job;
}

QString lastRequestText(const Testing::StandInIngestService& standIn)
{
    // Needs at least one recorded request, since last() must not be called on an empty list.
    const auto request = standIn.requests().last();
    return QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
}

} // namespace IngestJSONClientTestSupport

using namespace IngestJSONClientTestSupport;

// The ingest service's job client against the stand-in ingest service, which keeps its jobs.
class IngestJSONClientTest : public QObject
{
    Q_OBJECT

    std::function<void(int)> m_sleep;

private slots:
    void initTestCase()
    {
        // Returns the function used before, which cleanupTestCase puts back. Without the empty one
        // the repeated requests in createReplies would really wait.
        m_sleep = Core::setSleepFunction([](int) {});
    }
    void cleanupTestCase() { Core::setSleepFunction(m_sleep); }

    void jobLife()
    {
        Testing::StandInIngestService standIn;
        QVERIFY(standIn.isListening());
        auto client = clientFor(standIn);

        const QUuid id = client->createJob(captureJob(QStringLiteral("Morning")));
        QVERIFY(!id.isNull());
        QCOMPARE(lastRequestText(standIn), QStringLiteral("POST /ingest/jobs"));
        QCOMPARE(standIn.job(id).value(QStringLiteral("name")).toString(), QStringLiteral("Morning"));

        // Reads the job back through the client, so the channel, source and output have survived
        // the way to JSON and back.
        Ingest::JobRecord job = client->getJob(id);
        QCOMPARE(job.jobId(), id);
        QCOMPARE(job.state(), JobConfiguring);
        QCOMPARE(job.channels().first().sources().first().routerInput(), 3);
        QCOMPARE(job.channels().first().sources().first().outputs().first().codec, QStringLiteral("xdcam"));

        job.setName(QStringLiteral("Evening"));
        QVERIFY(client->updateJob(job));
        QCOMPARE(lastRequestText(standIn), QStringLiteral("PUT /ingest/jobs/%1").arg(uuidToString(id)));
        QCOMPARE(client->getJob(id).name(), QStringLiteral("Evening"));

        QVERIFY(client->startJob(id));
        QCOMPARE(standIn.requests().last().body, QByteArray());
        QCOMPARE(client->getJob(id).state(), JobInProgress);
        // Once running, the service refuses updates; the failure is the caller's to read.
        QVERIFY(!client->updateJob(job));
        QCOMPARE(Util::JSONClient::lastHttpStatus(), 409);

        QVERIFY(client->chunkJob(id, Media::Timecode()));
        QCOMPARE(standIn.requests().last().body, QByteArray());
        const Media::Timecode at
            = Media::Timecode::fromString(QStringLiteral("10:00:05:00:25/1"), Media::Timecode::FormatWithRate);
        QVERIFY(client->chunkJob(id, at));
        QCOMPARE(standIn.requests().last().body, QByteArray(R"({"at":"10:00:05:00:25/1"})"));
        QCOMPARE(standIn.job(id).value(QStringLiteral("chunks")).toStringList(),
                 (QStringList{"now", "10:00:05:00:25/1"}));

        QVERIFY(client->deleteJob(id));
        QVERIFY(standIn.jobIds().isEmpty());
        // getJob reports failure through a record with a null id, so callers have to test the id
        // before using the rest.
        QVERIFY(client->getJob(id).jobId().isNull());
        QCOMPARE(Util::JSONClient::lastHttpStatus(), 404);
        QVERIFY(!client->deleteJob(id));
    }

    void chunkFailure()
    {
        Testing::StandInIngestService standIn;
        auto client = clientFor(standIn);
        const QUuid id = client->createJob(captureJob(QStringLiteral("Idle")));
        // The job was never started, so it is still configuring and cannot be chunked. This
        // refusal leaves a message but an HTTP status of 0, so the status alone does not reveal
        // the failure. The id in the message has braces, unlike the one in request paths.
        QVERIFY(!client->chunkJob(id, Media::Timecode()));
        QCOMPARE(Util::JSONClient::lastErrorMessage(),
                 QStringLiteral("Failed to chunk job: %1: job is configuring").arg(id.toString()));
        QCOMPARE(Util::JSONClient::lastErrorDetails(true), Util::JSONClient::lastErrorMessage());
        QCOMPARE(Util::JSONClient::lastHttpStatus(), 0);
        QVERIFY(!Util::JSONClient::lastTimedOut());
    }

    void createReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("requests");
        // A UUID without quotes is not valid JSON, and 42 is valid JSON but no UUID; both must end
        // in a null id. Status 500 is tried once, while 503 is tried six times, the first request
        // and five repeats.
        QTest::newRow("bare uuid is no JSON") << 200 << QByteArray("5a000000-0000-4000-8000-000000000005") << 1;
        QTest::newRow("a number") << 200 << QByteArray("42") << 1;
        QTest::newRow("server error, not repeated") << 500 << QByteArray("boom") << 1;
        QTest::newRow("unavailable, repeated") << 503 << QByteArray() << 6;
    }
    void createReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, requests);
        Testing::StandInIngestService standIn;
        // Set to fail as many requests as the row expects; the count below then shows one too few
        // or too many.
        standIn.failNext(requests, status, reply);
        auto client = clientFor(standIn);
        QVERIFY(client->createJob(captureJob(QStringLiteral("x"))).isNull());
        QCOMPARE(standIn.requestCount(), requests);
        QVERIFY(standIn.jobIds().isEmpty());
    }

    void nullIdUpdateGoesToTheZeroUuid()
    {
        Testing::StandInIngestService standIn;
        auto client = clientFor(standIn);
        // A new record has a null id. The client does not stop the call itself: the request goes
        // out with the zero UUID and the update fails.
        QVERIFY(!client->updateJob(Ingest::JobRecord()));
        QCOMPARE(lastRequestText(standIn), QStringLiteral("PUT /ingest/jobs/00000000-0000-0000-0000-000000000000"));
    }

    // The JSON port is fixed, also where the gateway would choose its own.
    void portIsFixed()
    {
        // No explicit port is set here, unlike in clientFor, so port() gives the client's own
        // value. Gateway mode must change neither that nor the address.
        Ingest::JSONClient client(QHostAddress(QHostAddress::LocalHost), QStringLiteral("ann"), QStringLiteral("pw"));
        QCOMPARE(client.prefixedPath(QStringLiteral("/jobs")), QStringLiteral("/ingest/jobs"));
        QCOMPARE(client.port(), 12114);
        client.setGatewayMode(true);
        QCOMPARE(client.port(), 12114);
        QCOMPARE(client.address(), QHostAddress(QHostAddress::LocalHost));
    }

    // A service that has gone away: every operation fails cleanly with the failure left behind.
    void serviceGone()
    {
        auto standIn = std::make_unique<Testing::StandInIngestService>();
        auto client = clientFor(*standIn);
        const QUuid id = client->createJob(captureJob(QStringLiteral("x")));
        QVERIFY(!id.isNull());
        // Destroys the service while the client still points at its port. Retries are turned off
        // so that each call below fails on its first attempt.
        standIn.reset();
        client->setRetry(false);
        QVERIFY(client->getJob(id).jobId().isNull());
        QVERIFY(Util::JSONClient::hasLastError());
        QVERIFY(!client->startJob(id));
        QVERIFY(!client->deleteJob(id));
        QVERIFY(client->createJob(captureJob(QStringLiteral("y"))).isNull());
    }

    // The job's password travels encoded, but is only compressed: no log line may show the encoding.
    void passwordNeverLogged()
    {
        Testing::StandInIngestService standIn;
        auto client = clientFor(standIn);
        Ingest::JobRecord job = captureJob(QStringLiteral("Secret"));
        const QString password = QStringLiteral("s3cret-Word");
        job.setPassword(password);
        // The encoded form is taken from the record itself, so the test does not depend on how the
        // encoding works.
        const QString encoded = job.toJSON().value(QStringLiteral("password")).toString();
        QLoggingCategory::setFilterRules(QStringLiteral("services.*.debug=true\nrecords.*.debug=true"));
        QStringList lines;
        {
            // The capture lives in this block and its lines are copied out, so it has ended before
            // the checks start.
            MessagesTest::LogCapture log;
            QVERIFY(!client->createJob(job).isNull());
            lines = log.lines();
        }
        QLoggingCategory::setFilterRules(QString());
        // Shows that the debug lines were really captured; with an empty list the loop below would
        // pass without testing anything.
        QVERIFY(lines.join('\n').contains(QStringLiteral("Ingest::JSONClient: createJob")));
        QVERIFY(lines.join('\n').contains(QStringLiteral("\"password\": \"******\"")));
        for (const QString& line : lines) {
            QVERIFY2(!line.contains(encoded), "the encoded password was logged");
            QVERIFY2(!line.contains(password), "the password was logged");
        }
        // The masking is for the log alone: the body that was sent still carries the encoded
        // password.
        const QVariantMap sent = jsonToVariant(standIn.requests().last().body).toMap();
        QCOMPARE(sent.value(QStringLiteral("password")).toString(), encoded);
    }
};

RIZIVE_TEST(IngestJSONClientTest)
#include "IngestJSONClientTest.moc"
