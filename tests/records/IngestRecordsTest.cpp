/*
 * Pins down how ingest, interchange and automation records look as text, as JSON and on a
 * QDataStream. A slot fills a record through its constructor, setters, public members or fromJSON,
 * then compares the written form with a literal, so a changed key, default or field order shows as
 * a mismatch. Expected log output is announced with QTest::ignoreMessage just before the call that
 * logs it; an announced message that never arrives fails the test. The slots share no state, and
 * only mobIDs runs over a data table.
 */
#include "RecordTestHelpers.h"
#include "records/ingest/IngestEnums.h"
#include "records/ingest/IngestJobRecords.h"
#include "records/ingest/IngestWireTypes.h"
#include "records/interchange/AvidMobID.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace IngestRecordsTestBytes {

// Returns exactly the bytes operator<< produces for the value. No stream version is set, so the
// layout is that of Qt's default version, big-endian.
template <typename T> QByteArray streamed(const T& value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

} // namespace IngestRecordsTestBytes

class IngestRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void enumTexts()
    {
        QCOMPARE(timecodeSourceFromString("VITC"), Ingest::TimecodeVitc);
        // Timecode texts match exactly: one trailing space is enough to lose "VITC", which logs a
        // warning and falls back to the none value.
        QTest::ignoreMessage(QtWarningMsg, "unknown timecode source: \"VITC \"");
        QCOMPARE(timecodeSourceFromString("VITC "), Ingest::TimecodeSourceNone);
        // A job type without a text gives an empty string, unlike the RS-422 port and audio source
        // texts below, which answer "unknown".
        QCOMPARE(jobTypeToString(Ingest::JobType(3)), QString());
        QCOMPARE(jobTypeFromString("file ingest"), Ingest::JobTypeFileIngest);
        // Job types are matched with their case: "file ingest" is taken, "File ingest" is not.
        QCOMPARE(jobTypeFromString("File ingest"), Ingest::JobTypeNone);
        // Three flags go in but two texts come out, VITC ahead of time of day; LTC gets no entry
        // of its own here.
        QCOMPARE(timecodeSourceDisplayTexts(Ingest::TimecodeVitc | Ingest::TimecodeLtc | Ingest::TimecodeTimeOfDay),
                 (QStringList{"Embedded VITC", "Server's \"Time of Day\""}));
        QVERIFY(timecodeSourceDisplayTexts(Ingest::TimecodeSources()).isEmpty());
        QCOMPARE(deviceTypeDisplayText("ieee1394"), QStringLiteral("FireWire"));
        // A device type without a display text is shown as it came, so a new type still reaches
        // the user readably.
        QCOMPARE(deviceTypeDisplayText("usb"), QStringLiteral("usb"));
        QCOMPARE(rs422PortToString(Ingest::Rs422Port(3)), QStringLiteral("unknown"));
        QCOMPARE(rs422PortToString(Ingest::Rs422Port5), QStringLiteral("port5"));
        // Mixed case is accepted here, in contrast to the job types above.
        QCOMPARE(inputCheckFromString("Signal-Loss"), Ingest::InputCheckSignalLoss);
        QCOMPARE(frameSyncModeDisplayText(Ingest::FrameSyncResample),
                 QStringLiteral("Drop/repeat video, resample audio"));
        QCOMPARE(audioSourceDisplayText(Ingest::AudioSource(9)), QStringLiteral("unknown"));
        // The announced message is itself the check: it must equal what the debug operator prints,
        // prefix included.
        QTest::ignoreMessage(QtDebugMsg, "Audio Source: AES/EBU");
        qDebug() << Ingest::AudioAesEbu;
        // QMetaType::type returns 0 for a name that was never registered, so these two prove that
        // the flag and list types can be looked up by name.
        QVERIFY(QMetaType::type("Ingest::TimecodeSources") != 0);
        QVERIFY(QMetaType::type("Ingest::SourceUseList") != 0);
    }

    void sourceClip()
    {
        Ingest::SourceClipRecord clip;
        // Only "in" is given. The clip ID stays at -1, and writing leaves it out, so the JSON
        // comes back exactly as it was read.
        clip.fromJSON(QVariantMap{{"in", "10:00:00:00:25/1"}});
        QCOMPARE(clip.clipID(), -1);
        QCOMPARE(variantToJson(clip.toJSON()), QByteArray(R"({"in":"10:00:00:00:25/1"})"));
        // ID 0 alone does not make a clip valid. Client paths do, even though the ID is still 0.
        Ingest::SourceClipRecord zero(0);
        QVERIFY(!zero.isValid());
        MediaFileSet files;
        files.setPrimary(QUrl::fromLocalFile("/media/a.mov"));
        zero.setClientPaths(files);
        QVERIFY(zero.isValid());
        // The local path is written as a URL with its scheme, not as a plain path.
        QCOMPARE(zero.toJSON().value("client_paths").toMap().value("primary").toString(),
                 QStringLiteral("file:///media/a.mov"));
    }

    void jobEvents()
    {
        Ingest::JobEventRecord event;
        // A missing severity is read as an empty text: it is logged as unknown and becomes 0.
        QTest::ignoreMessage(QtDebugMsg, "Unknown ingest job event severity \"\"");
        event.fromJSON(QVariantMap{{"description", "d"}});
        QCOMPARE(event.severity(), 0);
        // The same record is read a second time. The description "d" from the first read must be
        // gone, because a key that is absent resets its field. Time and type are unset and are
        // left out of the JSON, while the empty description and message key are kept.
        event.fromJSON(QVariantMap{{"severity", "none"}});
        QCOMPARE(variantToJson(event.toJSON()), QByteArray(R"({"description":"","message_key":"","severity":"none"})"));
        Ingest::JobEventRecord odd(5, "x", QString());
        // A severity number without a text does not stop the writing: it logs the number and puts
        // a fallback word in the map, compared here letter for letter.
        QTest::ignoreMessage(QtDebugMsg, "Unknown ingest job event severity 5");
        QCOMPARE(odd.toJSON().value("severity").toString(), QStringLiteral("unkown"));
        // No time is passed in, yet the map has one, and its final Z marks it as UTC. The type
        // text goes through unchanged, while the message key comes out as the placeholder.
        const Ingest::JobEventRecord full(Ingest::SeverityError, "Proxy Storage filled up",
                                          "ingest:job:proxy_storage_full");
        const QVariantMap map = full.toJSON();
        QCOMPARE(map.value("message_key").toString(), QStringLiteral("UNKNOWN_MESSAGE_KEY"));
        QVERIFY(map.value("time").toString().endsWith('Z'));
        QCOMPARE(map.value("type").toString(), QStringLiteral("ingest:job:proxy_storage_full"));
    }

    void schedules()
    {
        Ingest::ScheduleRecord schedule(QDate(2023, 5, 6));
        // The repeat fields were never set and are not written.
        QCOMPARE(variantToJson(schedule.toJSON()), QByteArray(R"({"start_date":"2023-05-06"})"));
        // An invalid date is written as an explicit null; the key does not disappear as the unset
        // repeat fields do.
        schedule.setStartDate(QDate());
        QCOMPARE(variantToJson(schedule.toJSON()), QByteArray(R"({"start_date":null})"));
        Ingest::ScheduleRecord read;
        // A negative repeat count survives the round trip, and the interval text comes back
        // character for character. The start date missing from the input stays invalid and is
        // written as null.
        read.fromJSON(
            QVariantMap{{"repeat_interval", "00-00-01T00:00:00"}, {"repeat_count", -1}, {"repeat_current", 2}});
        QVERIFY(!read.isStartDateValid());
        QCOMPARE(
            variantToJson(read.toJSON()),
            QByteArray(
                R"({"repeat_count":-1,"repeat_current":2,"repeat_interval":"00-00-01T00:00:00","start_date":null})"));
    }

    void capturingClips()
    {
        Ingest::CapturingClipsMessage message;
        // A server ID that does not parse makes fromJSON return false, after a warning that quotes
        // the text.
        QTest::ignoreMessage(QtWarningMsg, "invalid uuid: \"nope\"");
        QVERIFY(!message.fromJSON(QVariantMap{{"server_id", "nope"}}));
        // When both lists are present, "clips" wins: ID 9 from "clip_ids" does not show up. The
        // empty clip object is kept with ID 0 instead of being skipped, which gives 4, 0.
        QVERIFY(message.fromJSON(
            QVariantMap{{"server_id", "6f1e1b8a-1c9e-4d4e-9f00-0123456789ab"},
                        {"clips", QVariantList{QVariantMap{{"clip_id", 4}, {"has_index", true}}, QVariantMap{}}},
                        {"clip_ids", QVariantList{9}}}));
        QCOMPARE(message.clipIds(), (QList<int>{4, 0}));
        QVERIFY(message.clips().first().hasIndex);
    }

    void chunkGroupAndInterchange()
    {
        Quarn::ChunkGroupData group;
        // Reading an empty map gives ID 0 and an empty source, and both keys are still written.
        group.fromJSON(QVariantMap());
        QCOMPARE(group.chunkGroupID(), 0);
        QCOMPARE(variantToJson(group.toJSON()), QByteArray(R"({"chunk_group_id":0,"source":""})"));
        InterchangeFile file;
        file.fileID = 12;
        // Only the file ID was set, and only that key appears.
        QCOMPARE(variantToJson(file.toJSON()), QByteArray(R"({"file_id":12})"));
        InterchangeClip clip;
        clip.file = file;
        // Just one of the three timecodes is set. The other two are written as dashes, so a reader
        // finds "in", "out" and "start" even when they are null.
        clip.in = Media::Timecode(1, 0, 0, 0, Media::FrameRate(25, 1, false));
        QCOMPARE(
            variantToJson(clip.toJSON()),
            QByteArray(
                R"({"file":{"file_id":12},"in":"01:00:00:00:25/1","out":"--:--:--:--:--","start":"--:--:--:--:--"})"));
        // The colour is written as #rrggbb. The keys come out in alphabetical order because
        // QVariantMap keeps them sorted, not in the order of the members.
        InterchangeMarker marker{3, QColor(Qt::red), "t"};
        QCOMPARE(variantToJson(marker.toJSON()), QByteArray(R"({"color":"#ff0000","frame":3,"text":"t"})"));
    }

    void mobIDs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("written");
        const QString first = "{6f1e1b8a-1c9e-4d4e-9f00-0123456789ab}";
        // A braced UUID fills the last 32 of the 64 hex digits, regrouped as 16-12-4; the first 32
        // are zeros. Grouped 26-6-16-12-4 with four dashes, the text is 68 characters long.
        QTest::newRow("braced") << first << true
                                << "00000000000000000000000000-000000-6f1e1b8a1c9e4d4e-9f0001234567-89ab";
        // Without its braces the same UUID is refused, and the ID then writes as an empty text.
        QTest::newRow("bare uuid") << "6f1e1b8a-1c9e-4d4e-9f00-0123456789ab" << false << QString();
        const QString standard = "060a2b340101010101010f0013-00b5e3-d1f3a8e9c16f1e1b-8a1c9e4d4e9f-0012";
        // This row gives no "written" value, as its expected text is worked out from the input in
        // the test itself.
        QTest::newRow("68 characters") << standard << true;
    }
    void mobIDs()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        Avid::MobID id;
        QCOMPARE(id.fromString(text), accepted);
        if (QTest::currentDataTag() == QLatin1String("68 characters")) {
            QCOMPARE(id.toString().size(), 68);
            // Dashes aside, the digits written are the 64 that were read, in the same order.
            QCOMPARE(QString(id.toString()).remove('-'), QString(text).remove('-').left(64));
            Avid::MobID back;
            QVERIFY(back.fromString(id.toString()));
            QVERIFY(back == id);
            // Puts four dashes back in odd places. The length is 68 again and the ID is the same,
            // so dashes are skipped wherever they stand.
            const QString moved
                = QString(text).remove('-').insert(3, '-').insert(10, '-').insert(40, '-').insert(50, '-');
            Avid::MobID shifted;
            QVERIFY(shifted.fromString(moved));
            QVERIFY(shifted == id);
            Avid::MobID noDashes;
            // No dashes at all, but four extra digits bring the length to 68. The ID is unchanged,
            // so digits past the 64th are ignored.
            QVERIFY(noDashes.fromString(QString(text).remove('-') + "beef"));
            QVERIFY(noDashes == id);
        } else {
            // Fetched only in this branch, because the "68 characters" row has no value in that
            // column.
            QFETCH(QString, written);
            QCOMPARE(id.toString(), written);
        }
        // With a null UUID as the first argument the text is empty, even though the second one is
        // set.
        QVERIFY(Avid::MobID(QUuid(), QUuid::createUuid()).toString().isEmpty());
    }

    void automationTimeInUnknownZoneIsReset()
    {
        AutomationMessage message;
        message.time = RecordTest::parisTime();
        message.secondText = "after";
        // The bytes are those of a message whose time zone the reader cannot resolve.
        const QByteArray bytes = RecordTest::withUnknownTimeZone(message);
        QDataStream in(bytes);
        AutomationMessage back;
        // The pattern fixes only the start of the warning and leaves the rest of its wording open.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AutomationMessage >> time: unknown time zone"));
        in >> back;
        // An unknown zone costs only the time: the stream stays Ok and the text still arrives, so
        // one bad zone does not spoil whatever follows on the same stream.
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(back.time.isNull());
        QCOMPARE(back.secondText, QStringLiteral("after"));
        // The message with the reset time can be streamed out again.
        QVERIFY(IngestRecordsTestBytes::streamed(back).size() > 0);
    }

    void wireForms()
    {
        using IngestRecordsTestBytes::streamed;
        // An empty list is its 32-bit count and nothing more.
        QCOMPARE(streamed(Ingest::JobDescriptionList()).toHex(), QByteArray("00000000"));
        // A null QString takes four bytes on the stream, so the number starts at offset 4. It is
        // there although the message was only default-constructed.
        const AutomationMessage message;
        QCOMPARE(streamed(message).mid(4, 4).toHex(), QByteArray("0000002a")); // null text, then 42

        Ingest::JobDescription job;
        job.jobID = QUuid("6f1e1b8a-1c9e-4d4e-9f00-0123456789ab");
        job.sourceIDs = {QUuid("11111111-2222-3333-4444-555555555555")};
        job.channelID = 3;
        job.user = "u";
        job.jobType = Ingest::JobTypeScheduled;
        job.jobState = JobInProgress;
        // UUIDs take 16 bytes and integers four. The single source is preceded by its count of 1,
        // and the user "u" is a length of 2 bytes followed by one UTF-16 unit, 0075.
        const QByteArray expected = QByteArray::fromHex("6f1e1b8a1c9e4d4e9f000123456789ab"
                                                        "00000001"
                                                        "11111111222233334444555555555555"
                                                        "00000003"
                                                        "000000020075"
                                                        "00000004"
                                                        "00000008"
                                                        "ffffffff");
        QCOMPARE(streamed(job).toHex(), expected.toHex());
        // Reads from the literal bytes, not from this build's own output, so a matching mistake in
        // writer and reader cannot cancel out.
        QDataStream in(expected);
        Ingest::JobDescription back;
        in >> back;
        QCOMPARE(back.jobState, JobInProgress);
        QCOMPARE(back.sourceIDs, job.sourceIDs);

        // "cam" is 6 bytes of UTF-16, and the literal is split inside its last letter. The number
        // 2 follows, then 16 zero bytes for the null UUID, then both use flags combined into one
        // 32-bit 3.
        Ingest::AcquiredSource source{"cam", 2, QUuid(), Ingest::SourceUseClient | Ingest::SourceUseServer};
        QCOMPARE(streamed(source).toHex(),
                 QByteArray::fromHex("000000060063006100"
                                     "6d"
                                     "00000002"
                                     "00000000000000000000000000000000"
                                     "00000003")
                     .toHex());
    }
};

// Because the Q_OBJECT class is defined in a .cpp, moc's output has to be included here, after the
// class.
RIZIVE_TEST(IngestRecordsTest)
#include "IngestRecordsTest.moc"
