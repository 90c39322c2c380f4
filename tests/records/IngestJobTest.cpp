/*
 * Tests JobRecord and the records nested in it, from job to channels to sources to outputs, by
 * reading JSON, checking members and comparing what is written back. Besides the full round trip,
 * it fixes the rules that depend on several members at once: which job type is written, when a
 * channel's position stands in for its id, and which members are read only together with "state".
 * Positions of sources and outputs are not in the JSON but follow from their order in the lists.
 * The password tests at the end cover its packed form and a damaged length.
 */
#include "KeySet.h"
#include "RecordTestHelpers.h"
#include "records/ingest/JobRecord.h"
#include "testing/TestRegistry.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtTest/QTest>

namespace IngestJobTestData {

// The text has to end with the frame rate: "00:00:02:00:25/1" is two seconds and no frames at
// 25/1.
Media::Timecode tc(const char* text)
{
    return Media::Timecode::fromString(QString::fromLatin1(text), Media::Timecode::FormatWithRate);
}

// The third argument is fixed because the tests tell events apart only by severity and text.
Ingest::JobEventRecord jobEvent(int severity, const char* text)
{
    return Ingest::JobEventRecord(severity, QString::fromLatin1(text), QStringLiteral("t"));
}

} // namespace IngestJobTestData

using namespace IngestJobTestData;

// Ingest jobs with their channels and sources in the ingest service's JSON.
class IngestJobTest : public QObject
{
    Q_OBJECT

private slots:
    void jobRoundTrip()
    {
        // Note "router_input":0, which must survive the round trip. Here zero is a real value,
        // unlike a sequence or capture id of 0, which defaultForms() expects to be left out.
        const QByteArray golden = RecordTest::normalisedText(R"({
            "job_id":"70000000-0000-4000-8000-000000000007","job_type":"user","name":"Morning",
            "thumbnail":"abcd1234.png","thumbnail_path":"images/images-34/abcd1234.png",
            "channels":[{"channel_id":5,"server_uuid":"5e000000-0000-4000-8000-00000000005e",
                         "channel_name":"Ch 1","channel_custom_name":"Studio",
                         "sources":[{"role":"sdi_ingest","source_id":"50000000-0000-4000-8000-000000000005",
                                     "source_name":"SDI 1","timecode_source":"ltc","device_name":"card",
                                     "router_input":0,"black_duration":"00:00:02:00:25/1",
                                     "outputs":[{"codec":"xdcam"},{"codec":"h264"}]}]}],
            "user":"ann","requested_start_timecode":"10:00:00:00:25/1",
            "requested_end_timecode":"11:00:00:00:25/1","actual_start_timecode":"10:00:00:05:25/1",
            "actual_end_timecode":"10:59:59:24:25/1","current_timecode":"10:30:00:00:25/1",
            "state":"in progress","created":"2026-01-02T03:04:05Z","started":"2026-01-02T03:05:00Z",
            "progress":40,"capture_id":77,
            "events":[{"severity":"info","message_key":"K","description":"started","type":"t"}],
            "order":2,"attempts":1,"custom_configuration_name":"Sport","custom_configuration_id":3,
            "stopped_by":"bob","sequence_data":{"project_id":3,"sequence_name":"Cam cut"}})");
        Ingest::JobRecord job;
        QVERIFY(job.fromJSON(jsonToVariant(golden)));
        QCOMPARE(job.state(), JobInProgress);
        QCOMPARE(job.channels().size(), 1);
        const Ingest::ChannelSourceRecord& source = job.channels().first().sources().first();
        // Neither index appears in the JSON. Reading numbers the entries from 0 in list order, so
        // the second output, "h264", gets 1.
        QCOMPARE(source.sourceIndex(), 0);
        QCOMPARE(source.outputs().at(1).outputIndex, 1);
        QCOMPARE(source.blackDuration(), tc("00:00:02:00:25/1"));
        QCOMPARE(RecordTest::normalised(job.toJSON()), golden);
    }

    void defaultForms()
    {
        // Empty lists are written as [] and not left out, and an unset role is spelled out. A
        // reader of this JSON can count on these keys even for a default record.
        QCOMPARE(RecordTest::normalised(Ingest::ChannelSourceRecord().toJSON()),
                 QByteArray(R"({"outputs":[],"role":"not_set"})"));
        QCOMPARE(RecordTest::normalised(Ingest::JobChannelRecord().toJSON()), QByteArray(R"({"sources":[]})"));
        // A new job already has the type "user" and writes its zero attempts, but no state until
        // one is set.
        QCOMPARE(RecordTest::normalised(Ingest::JobRecord().toJSON()),
                 QByteArray(R"({"attempts":0,"channels":[],"job_type":"user"})"));

        Ingest::ChannelSourceRecord source;
        // A role number without a text is written as "invalid" instead of being dropped. Reading
        // that text gives RoleNotSet, as channelPosition() checks, so the number 7 is lost.
        source.setRole(7);
        source.setSequenceId(0);
        QCOMPARE(source.toJSON().value(QStringLiteral("role")).toString(), QStringLiteral("invalid"));
        QVERIFY(!source.toJSON().contains(QStringLiteral("sequence_id")));
        Ingest::JobRecord job;
        job.setState(JobPending);
        job.setCaptureId(0);
        // Setting the state adds just that one key to the default three. Capture id 0 counts as
        // unset.
        QCOMPARE(RecordTest::keySet(job.toJSON()), (QSet<QString>{"attempts", "channels", "job_type", "state"}));
    }

    void channelPosition_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("with an id") << 5 << QByteArray(R"({"channel_id":5,"sources":[]})");
        QTest::newRow("without") << -1 << QByteArray(R"({"channel_position":2,"sources":[]})");
    }
    void channelPosition()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, written);
        Ingest::JobChannelRecord channel;
        channel.setChannelId(id);
        channel.setPosition(2);
        QCOMPARE(RecordTest::normalised(channel.toJSON()), written);
        Ingest::JobChannelRecord read;
        // Without "channel_id" the id reads as 0, not as the -1 that makes the position appear in
        // the output.
        read.fromJSON(jsonToVariant(QByteArray(R"({"sources":[{"role":"playout"},{"role":"invalid"}]})")));
        QCOMPARE(read.channelId(), 0);
        QCOMPARE(read.sources().at(1).sourceIndex(), 1);
        QCOMPARE(read.sources().at(0).role(), int(Ingest::ChannelSourceRecord::RolePlayout));
        QCOMPARE(read.sources().at(1).role(), int(Ingest::ChannelSourceRecord::RoleNotSet));
    }

    void jobTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("written");
        // A source with the role file_ingest decides the type, whatever "job_type" says. The row
        // also passes "channels" as a single object, which is taken as a list of one.
        QTest::newRow("file ingest wins over the stored type")
            << QByteArray(R"({"job_type":"scheduled","channels":{"sources":[{"role":"file_ingest"}]}})")
            << "file ingest";
        // A schedule with a start date likewise overrides the stored "user".
        QTest::newRow("a valid schedule")
            << QByteArray(R"({"job_type":"user","schedule":{"start_date":"2026-05-01"}})") << "scheduled";
        QTest::newRow("the stored type") << QByteArray(R"({"job_type":"any type"})") << "any type";
        // An unknown text becomes "none" and not the default "user", so a bad type stays
        // distinguishable from one that was never given.
        QTest::newRow("an unknown type") << QByteArray(R"({"job_type":"weekly"})") << "none";
    }
    void jobTypes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, written);
        Ingest::JobRecord job;
        job.fromJSON(jsonToVariant(json));
        // The type is checked through the written JSON, because that is where the stored type, the
        // sources and the schedule show their combined result.
        QCOMPARE(job.toJSON().value(QStringLiteral("job_type")).toString(), written);
    }

    // The state's members are read only with "state"; progress is then always read.
    void stateMembers()
    {
        Ingest::JobRecord job;
        job.fromJSON(jsonToVariant(QByteArray(R"({"state":"pending","created":"2026-01-01T00:00:00Z",)"
                                              R"("progress":10,"events":{"severity":"error","description":"x"}})")));
        // No "state" here, so the later date, the 90 and the empty event list are all ignored, and
        // the values from the first reading stay.
        job.fromJSON(jsonToVariant(QByteArray(R"({"created":"2027-01-01T00:00:00Z","progress":90,"events":[]})")));
        QCOMPARE(job.created(), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(job.progress(), 10);
        QCOMPARE(job.events().size(), 1);
        QCOMPARE(job.state(), JobPending);
        job.fromJSON(jsonToVariant(QByteArray(R"({"state":"complete"})")));
        // With "state" present, a missing "progress" resets 10 to 0. Missing "events" do not clear
        // the list, so the one event from the first reading is still there.
        QCOMPARE(job.progress(), 0);
        QCOMPARE(job.events().size(), 1);
    }

    void events()
    {
        Ingest::JobRecord job;
        QVERIFY(!job.hasEvents(0));
        job.setEvent(jobEvent(1, "note"));
        // The argument is the lowest severity that counts: an event of severity 1 is found when
        // asking from 0, but not from 2.
        QVERIFY(job.hasEvents(0));
        QVERIFY(!job.hasEvents(2));
        // The state has to be in the map, otherwise the events beside it would not be read.
        job.fromJSON(QVariantMap{{QStringLiteral("state"), QStringLiteral("failed")},
                                 {QStringLiteral("events"),
                                  Ingest::JobRecord::eventsToJSON(
                                      {jobEvent(1, "note"), jobEvent(3, "no signal"), jobEvent(3, "disk full")})}});
        QVERIFY(job.hasEvents(3));
        // The two numbers bound the severity from below and above. With 3 and 3 the "note" of
        // severity 1 drops out, and the other two are joined in their original order.
        QCOMPARE(job.eventDescriptions(QStringLiteral(", "), 3, 3), QStringLiteral("no signal, disk full"));
    }

    void password_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "secret";
        // The umlauts take several bytes in UTF-8 and the euro sign does not exist in Latin-1, so
        // a conversion through the wrong encoding would change this password.
        QTest::newRow("unicode") << QString::fromUtf8("pässwörd €");
    }
    void password()
    {
        QFETCH(QString, password);
        Ingest::JobRecord job;
        job.setPassword(password);
        const QVariantMap map = job.toJSON();
        const QString encoded = map.value(QStringLiteral("password")).toString();
        // Fixes the stored form step by step: UTF-8 bytes, then qCompress, then Base64. Changing
        // any step would leave passwords written earlier unreadable.
        QCOMPARE(encoded, QString::fromLatin1(qCompress(password.toUtf8()).toBase64()));
        QVERIFY(!encoded.contains(password));
        Ingest::JobRecord read;
        read.fromJSON(map);
        QCOMPARE(read.password(), password);
        // An unset password writes no key at all, rather than the packed form of an empty string.
        QVERIFY(!Ingest::JobRecord().toJSON().contains(QStringLiteral("password")));
    }

    // A length prefix no password can have is not believed: zlib would be asked for gigabytes.
    void passwordWithHostileLength()
    {
        QByteArray packed = qCompress(QByteArray("pw"));
        // qCompress puts the uncompressed length in front as four bytes, highest first. For "pw"
        // these are 00 00 00 02; with the first byte changed they claim 0x7f000002, or 2130706434
        // bytes.
        packed[0] = char(0x7f);
        Ingest::JobRecord job;
        // A pattern is used because only the beginning of the message is fixed here. It has to be
        // announced before fromJSON() logs it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("JobRecord::fromJSON: \"password\" claims"));
        job.fromJSON(QVariantMap{{QStringLiteral("password"), QString::fromLatin1(packed.toBase64())}});
        // The rejected value leaves the password empty, so the length must be judged before
        // unpacking starts.
        QVERIFY(job.password().isEmpty());
    }
};

RIZIVE_TEST(IngestJobTest)
#include "IngestJobTest.moc"
