/*
 * Checks how log entries, markers and parsed AAF replies hold their values, and how the first two
 * travel through JSON. A record keeps a mark for fields that were set: toJSON(0) writes the full
 * form whatever the marks say, while ChangesOnly writes the marked fields, with a log entry's ids
 * added. Expected JSON goes through the same normalising step as the actual JSON before the two
 * are compared. Tests that provoke a warning announce it before the call that logs it. The slots
 * share no state except the two constant frame rates.
 */
#include "RecordTestHelpers.h"
#include "records/aaf/AafQuarnData.h"
#include "records/assetio/ClipBundle.h"
#include "records/log/BaseMarker.h"
#include "records/log/LogEntryData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace LogRecordsTestData {
// The second rate is exactly double the first, so converting between them never has to round a
// frame number.
const Media::FrameRate rate25(25, 1, false);
const Media::FrameRate rate50(50, 1, false);
} // namespace LogRecordsTestData

class LogRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void logEntryForms()
    {
        // Values passed to the constructor count as the starting state, so they leave no field
        // marked as set.
        Quarn::LogEntryData entry(
            QImage(), QStringLiteral("goal"), Media::Timecode(1, 0, 0, 0, LogRecordsTestData::rate25),
            Media::Timecode(1, 0, 5, 0, LogRecordsTestData::rate25), QStringLiteral("left foot"), 4);
        QVERIFY(!entry.hasSetFields());
        entry.setLogEntryID(11);
        entry.setCaptureID(12);
        entry.setUuid(QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}")));
        entry.setThumbnailName(QStringLiteral("th_01.jpg"));
        entry.setColor(QColor(Qt::yellow));
        entry.setCustomValue(QStringLiteral("cf_player"), QStringLiteral("9"));
        QVERIFY(entry.isValid());
        // The full form holds unset fields too, such as the empty event and user. Times carry
        // their rate, and the uuid is written without its braces.
        QCOMPARE(RecordTest::normalised(entry.toJSON(0)),
                 RecordTest::normalisedText(
                     "{\"approved\":false,\"capture_id\":12,\"color\":\"#ffff00\",\"comment\":\"left foot\","
                     "\"custom\":{\"cf_player\":\"9\"},\"customtypes\":{\"cf_player\":\"QString\"},\"event\":\"\","
                     "\"in_time\":\"01:00:00:00:25/1\",\"log_entry_id\":11,"
                     "\"log_entry_uuid\":\"11111111-2222-3333-4444-555555555555\",\"name\":\"goal\","
                     "\"out_time\":\"01:00:05:00:25/1\",\"rating\":4,\"source\":1,\"source_metadata\":null,"
                     "\"thumbnail\":\"th_01.jpg\",\"thumbnail_path\":\"images/images-01/th_01.jpg\",\"user\":\"\"}"));
        // With the marks cleared, only what follows may show up as a change. Setting a null in
        // time still marks the field, so the JSON says "in_time":null and a receiver can tell a
        // cleared time from an untouched one. The null mark time adds no key, and the ids are
        // written without being marked.
        entry.clearSetFields();
        entry.setMarkTime(Media::Timecode());
        entry.setInTime(Media::Timecode());
        QCOMPARE(RecordTest::normalised(entry.toJSON(Quarn::SystemData::ChangesOnly)),
                 RecordTest::normalisedText("{\"capture_id\":12,\"in_time\":null,\"log_entry_id\":11,"
                                            "\"log_entry_uuid\":\"11111111-2222-3333-4444-555555555555\"}"));

        Quarn::LogEntryData read;
        // The record goes through real JSON bytes here, not just a variant map. Reading marks the
        // fields that arrive with a value: the null in time stays unmarked, while out time and
        // name become marked.
        QVERIFY(read.fromJSON(jsonToVariant(variantToJson(entry.toJSON(0)))));
        QCOMPARE(RecordTest::normalised(read.toJSON(0)), RecordTest::normalised(entry.toJSON(0)));
        QVERIFY(!read.isFieldSet(Quarn::LogEntryData::FieldInTime));
        QVERIFY(read.isFieldSet(Quarn::LogEntryData::FieldOutTime));
        QVERIFY(read.isFieldSet(Quarn::LogEntryData::FieldName));
    }

    void logEntrySetters()
    {
        Quarn::LogEntryData entry;
        QCOMPARE(entry.rating(), 3);
        QCOMPARE(entry.source(), 1);
        QVERIFY(!entry.color().isValid());
        // The setter marks the field only when its second argument asks for it, so code that fills
        // a record can avoid reporting a change.
        entry.setName(QStringLiteral("a"));
        QVERIFY(!entry.hasSetFields());
        entry.setName(QStringLiteral("b"), true);
        QVERIFY(entry.isFieldSet(Quarn::LogEntryData::FieldName));
        // Each pair is the value passed in and the rating that results. Ratings are clamped to 1
        // to 5, so 9 becomes 5, while 0 and -4 become 1.
        const QList<QPair<int, int>> ratings{{9, 5}, {5, 5}, {2, 2}, {1, 1}, {0, 1}, {-4, 1}};
        for (const auto& rating : ratings) {
            entry.setRating(rating.first);
            QCOMPARE(entry.rating(), rating.second);
        }
        // Setting the name of a thumbnail leaves the field unmarked, whereas setting an image
        // marks it.
        entry.setThumbnailName(QStringLiteral("x.jpg"));
        QVERIFY(!entry.isFieldSet(Quarn::LogEntryData::FieldThumbnail));
        entry.setThumbnailImage(QImage(1, 1, QImage::Format_RGB32));
        QVERIFY(entry.isFieldSet(Quarn::LogEntryData::FieldThumbnail));
    }

    void sourceTexts_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("none") << 0 << QStringList();
        QTest::newRow("user") << 1 << QStringList{"user"};
        // The mask holds one bit per source, and the texts follow the bits from the lowest up, not
        // the order written here: 2 gives qc, 4 ingest and 64 review_approve.
        QTest::newRow("several in order") << (64 | 4 | 2) << QStringList{"qc", "ingest", "review_approve"};
        QTest::newRow("all") << 127 << QStringList{"user",           "qc",
                                                   "ingest",         "import",
                                                   "audio_metadata", "video_metadata",
                                                   "review_approve"};
    }
    void sourceTexts()
    {
        QFETCH(int, mask);
        QFETCH(QStringList, texts);
        QCOMPARE(Quarn::LogEntryData::sourceTexts(mask), texts);
        // sourceText() takes a single source bit. The value 3 combines 1 and 2, so it has no text
        // of its own.
        QCOMPARE(Quarn::LogEntryData::sourceText(3), QStringLiteral("unknown"));
    }

    void timesInAnotherRateAndOffset()
    {
        // The second entry has a null time, which conversion and offset must both leave null and,
        // for conversion, unmarked.
        QList<Quarn::LogEntryData> entries{
            Quarn::LogEntryData(Media::Timecode(1, 0, 0, 12, LogRecordsTestData::rate25), QString(), QColor()),
            Quarn::LogEntryData(Media::Timecode(), QString(), QColor())};
        // Frame 12 at 25 frames per second is the same moment as frame 24 at 50. Only the in time
        // is marked, because the entry has no out time to convert.
        Quarn::convertLogEntryTimesToRate(entries, LogRecordsTestData::rate50);
        QCOMPARE(entries.at(0).inTime().toString(Media::Timecode::FormatWithRate), QStringLiteral("01:00:00:24:50/1"));
        QVERIFY(entries.at(0).isFieldSet(Quarn::LogEntryData::FieldInTime));
        QVERIFY(!entries.at(0).isFieldSet(Quarn::LogEntryData::FieldOutTime));
        QVERIFY(entries.at(1).inTime().isNull());
        QVERIFY(!entries.at(1).hasSetFields());

        for (auto& entry : entries)
            entry.clearSetFields();
        // An offset made from a rate alone moves nothing, so it must not mark any entry as
        // changed.
        Quarn::offsetLogEntryTimes(entries, Media::Timecode(LogRecordsTestData::rate25));
        QVERIFY(!entries.at(0).hasSetFields());
        // One second at rate 25 is 25 frames. These are added as 25 frames of rate 50, so frame 24
        // becomes frame 49 and the time moves by half a second.
        Quarn::offsetLogEntryTimes(entries, Media::Timecode(0, 0, 1, 0, LogRecordsTestData::rate25));
        // The offset's frame count counts in each time's own rate.
        QCOMPARE(entries.at(0).inTime().toString(Media::Timecode::FormatWithRate), QStringLiteral("01:00:00:49:50/1"));
        QVERIFY(entries.at(1).inTime().isNull());
        // A value that is no number reads as -1, not as 0, which could be taken for an id.
        QCOMPARE(Quarn::readIdFromMap({{"metadata_mapping_id", "x"}}, QStringLiteral("metadata_mapping_id")), -1);
        QCOMPARE(Quarn::readIdFromMap({{"metadata_mapping_id", 4}}, QStringLiteral("metadata_mapping_id")), 4);
    }

    void markers()
    {
        Quarn::OldCaptureMarker marker(Media::Timecode(0, 0, 2, 0, LogRecordsTestData::rate25), QStringLiteral("cut"),
                                       QColor(Qt::green));
        QVERIFY(!marker.hasSetFields());
        QCOMPARE(marker.markerID(), -1);
        QVERIFY(!marker.isValid());
        marker.setComment(QStringLiteral("cut here"));
        // The marker has no id yet, so unlike the log entry its change form holds nothing but the
        // comment. The full form below leaves out the id and uuid as well.
        QCOMPARE(RecordTest::normalised(marker.toJSON(Quarn::SystemData::ChangesOnly)),
                 RecordTest::normalisedText("{\"comment\":\"cut here\"}"));
        QCOMPARE(RecordTest::normalised(marker.toJSON(0)),
                 RecordTest::normalisedText(
                     "{\"color\":\"#00ff00\",\"comment\":\"cut here\",\"time\":\"00:00:02:00:25/1\"}"));
        Quarn::OldCaptureMarker read;
        QVERIFY(read.fromJSON(QVariantMap{
            {"marker_id", 3}, {"marker_uuid", "11111111-2222-3333-4444-555555555555"}, {"time", "00:00:02:00:25/1"}}));
        QVERIFY(read.isValid());
        QCOMPARE(read.time(), marker.time());
    }

    void clipBundleAndLocalAaf()
    {
        AssetIO::ClipBundle bundle;
        bundle.clip.metadata().setClipName(QStringLiteral("c"));
        bundle.logEntries.append(Quarn::LogEntryData());
        const QList<AssetIO::ClipBundle> list{bundle};
        QCOMPARE(list.first().clip.metadata().clipName(), QStringLiteral("c"));
        // A plain string has to match the whole message, so the two spaces after the colon matter.
        QTest::ignoreMessage(QtWarningMsg, "AAFLocalImporter:  AAF SDK not available!");
        QVERIFY(AAFLocalImporter(QByteArrayLiteral("AAF")).isEmpty());
    }

    void aafParseResult()
    {
        const QVariantMap reply = jsonToVariant(RecordTest::dataFile(QStringLiteral("aaf_reply.json"))).toMap();
        // One track in the reply cannot be read completely. It stays in its mob's list with a
        // default edit rate, so the second track is still found at index 1 below.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Problem serialising AafQuarnTrack")));
        const AafQuarnData data(reply);
        QCOMPARE(data.editRate(), Media::FrameRate(25, 1, false));
        QCOMPARE(data.clips().size(), 2);
        const AafQuarnMob* mob = data.clips().first();
        QCOMPARE(mob->mobid, QStringLiteral("mob-1"));
        QCOMPARE(mob->metadata.value(QStringLiteral("Scene")), QStringLiteral("12"));
        QCOMPARE(mob->tracks.size(), 2);
        QCOMPARE(mob->tracks.at(0)->editrate, Rational(25, 1, true));
        // The length does not fit in 32 bits, so this fails if the value passes through an int.
        QCOMPARE(mob->tracks.at(0)->length, Q_INT64_C(6000000000));
        QCOMPARE(mob->tracks.at(1)->editrate, Rational());
        QCOMPARE(data.markers(QStringLiteral("src-1")).size(), 1);
        QCOMPARE(data.markers(QStringLiteral("src-1")).first()->color, QColor(Qt::red));
        QVERIFY(!data.markers(QStringLiteral("src-1")).first()->user.isEmpty());
        QVERIFY(data.markers(QStringLiteral("nothing")).isEmpty());
        QCOMPARE(data.sequences().keys(), QStringList{"seq-a"});
        const AafQuarnSequence* sequence = data.sequences().value(QStringLiteral("seq-a"));
        QCOMPARE(sequence->sequencecomponents.size(), 1);
        // Clips are compared by address: a sequence component or subclip must point to the very
        // object listed in clips(), not to an equal copy.
        QCOMPARE(sequence->sequencecomponents.first().first()->clip, data.clips().at(1));
        QCOMPARE(data.subClips().size(), 2);
        QCOMPARE(data.subClips().at(0)->clip, mob);
        QCOMPARE(data.subClips().at(0)->starttime, qint64(100));
        // A subclip whose mob is not found stays in the list with a null clip, so code that walks
        // subClips() has to check the pointer.
        QVERIFY(data.subClips().at(1)->clip == nullptr); // "MOB-1" differs in case

        // Positions past 32 bits come back out of range, never wrapped onto another frame.
        const QVariantMap hostile
            = jsonToVariant(
                  QByteArrayLiteral(
                      R"({"markers":{"m":[{"position":4294967301},{"position":-2147483649},{"position":12}]}})"))
                  .toMap();
        // Each expectation covers one message, so two are needed for the two positions out of
        // range. Cut to 32 bits, 4294967301 would turn into frame 5 and -2147483649 into
        // 2147483647, both of which look like real frames.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^AafQuarnMarker: position is no 32-bit frame number")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^AafQuarnMarker: position is no 32-bit frame number")));
        const AafQuarnData wide(hostile);
        QCOMPARE(wide.markers(QStringLiteral("m")).size(), 3);
        QCOMPARE(wide.markers(QStringLiteral("m")).at(0)->position, -1);
        QCOMPARE(wide.markers(QStringLiteral("m")).at(1)->position, -1);
        QCOMPARE(wide.markers(QStringLiteral("m")).at(2)->position, 12);

        const AafQuarnData empty{QVariantMap()};
        QVERIFY(empty.editRate().isNull());
        QVERIFY(empty.clips().isEmpty());
        QVERIFY(empty.sequences().isEmpty());
    }
};

RIZIVE_TEST(LogRecordsTest)
#include "LogRecordsTest.moc"
