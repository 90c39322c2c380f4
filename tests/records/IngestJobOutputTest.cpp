/*
 * Reads JSON into JobOutputData and UploadDestination records, writes it back and compares the
 * normalised text. The round trip covers a filled record, and the other tests cover the edges:
 * what counts as unset, which container texts can be read again, and what a second reading leaves
 * in place. Where a symmetrical mistake in reading and writing could cancel itself out, the parsed
 * members are checked directly too.
 */
#include "KeySet.h"
#include "RecordTestHelpers.h"
#include "records/ingest/JobOutputData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBitArray>
#include <QtCore/QRect>
#include <QtTest/QTest>

// The outputs of ingest jobs and their upload destinations in the ingest service's JSON.
class IngestJobOutputTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip()
    {
        // One record with many members filled in. A member dropped on reading or on writing is
        // then missing from the result and fails the final comparison.
        const QByteArray golden = RecordTest::normalisedText(R"({
            "format":"0f000000-0000-4000-8000-00000000000f","container":"quicktime","codec":"prores",
            "frame_rate":"25/1","audio_channels":"1101","capture_data":true,"clipname":"Take",
            "clips":[{"clip_id":4,"clip_name":"c4","start":"10:00:00:00:25/1","end":"10:00:10:00:25/1"}],
            "clipname_tokens":[{"type":"fixed_text","format":"CAM"},{"type":"auto_increment","start":7,
                                "counter":7,"padding":3}],
            "scene":"s","take":"t","tape":"T1","project":"P","comment":"c","chunk_length_seconds":600,
            "creation_date":"2026-03-04T05:06:07Z",
            "locations":[{"media_space_id":"1a000000-0000-4000-8000-00000000001a","media_space_database_id":3,
                          "media_space_name":"Space","directory":"media/day1/","filename":"f","update_pmr":true}],
            "start_timecode":"10:00:00:00:25/1","stop_timecode":"11:00:00:00:25/1","widescreen":false,
            "cropping_rect":"10, 20, 300, 400","parent_clip_id":9,"tape_source_id":"ts","project_id":1,
            "project_folder_id":2,"project_entry_id":3,"partial_rewrap":true,
            "custom":{"mood":"calm"},"customtypes":{"mood":"QString"}})");
        Ingest::JobOutputData output;
        QVERIFY(output.fromJSON(jsonToVariant(golden)));
        QCOMPARE(output.container, Wrapper::QuickTime);
        // The four numbers are x, y, width and height, as in QRect's constructor, and not two
        // corners: the right edge of this rectangle is 309, not 300.
        QCOMPARE(*output.croppingRect, QRect(10, 20, 300, 400));
        // One character per channel, with the first as bit 0. "1101" gives four bits, of which
        // only bit 2 is off.
        QCOMPARE(output.audioChannels->size(), 4);
        QVERIFY(!output.audioChannels->testBit(2));
        // The tokens are joined in order: the fixed text "CAM", then the counter 7 padded with
        // zeros to three digits.
        QCOMPARE(clipNameFromTokens(output.clipNameTokens), QStringLiteral("CAM007"));
        QCOMPARE(RecordTest::normalised(output.toJSON(0)), golden);
    }

    void defaultsWriteNothing()
    {
        Ingest::JobOutputData output;
        QVERIFY(RecordTest::keySet(output.toJSON(0)).isEmpty());
        // Zero means unset for these two numbers, so neither is written. The bit array is optional
        // instead: once assigned, even an empty one is written, as an empty string.
        output.projectId = 0;
        output.chunkLengthSeconds = 0;
        output.audioChannels = QBitArray();
        QCOMPARE(RecordTest::normalised(output.toJSON(0)), QByteArray(R"({"audio_channels":""})"));
        Ingest::JobOutputData read;
        read.fromJSON(output.toJSON(0));
        // "No channel information" and "no channels" have to stay different after reading, so the
        // empty string must give a set but empty array.
        QVERIFY(read.audioChannels.has_value());
        QVERIFY(read.audioChannels->isEmpty());
    }

    void containers_data()
    {
        QTest::addColumn<int>("container");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("readBack");
        QTest::newRow("mxf") << 9 << "mxf" << 9;
        QTest::newRow("avi") << 1 << "avi" << 1;
        // The three MXF texts share a beginning and must be compared whole. Matching on "mxf"
        // alone would turn 2 and 8 into 9.
        QTest::newRow("op-atom") << 2 << "mxf opatom" << 2;
        QTest::newRow("op1a") << 8 << "mxf op1a" << 8;
        QTest::newRow("wav") << 10 << "wav" << 10;
        QTest::newRow("r3d") << 12 << "r3d" << 12;
        // The one row that loses its value: 13 is written as "other", which reads back as 0.
        QTest::newRow("unknown") << 13 << "other" << 0;
    }
    void containers()
    {
        QFETCH(int, container);
        QFETCH(QString, written);
        QFETCH(int, readBack);
        Ingest::JobOutputData output;
        output.container = Wrapper(container);
        const QVariantMap map = output.toJSON(0).toMap();
        QCOMPARE(map.value(QStringLiteral("container")).toString(), written);
        Ingest::JobOutputData read;
        read.fromJSON(map);
        QCOMPARE(int(read.container), readBack);
    }

    // Reading resets the record, but for the output index and the parent clip and tape source,
    // which stay unless the map has them.
    void readingKeepsItsThree()
    {
        // "clips" holds a single object here instead of a list, and it is read as a list of one.
        Ingest::JobOutputData output;
        output.fromJSON(jsonToVariant(QByteArray(R"({"parent_clip_id":5,"tape_source_id":"A","codec":"x",)"
                                                 R"("widescreen":true,"clips":{"clip_id":2}})")));
        // Set by hand, as the JSON above has no index. The next reading must leave it at 4.
        output.outputIndex = 4;
        QCOMPARE(output.clips.size(), 1);
        // This map has none of the earlier keys. Codec, widescreen and clips therefore fall back
        // to empty or unset, while the three exceptions keep their values.
        output.fromJSON(jsonToVariant(QByteArray(R"({"project":"P"})")));
        QCOMPARE(output.parentClipId, 5);
        QCOMPARE(output.tapeSourceId, QStringLiteral("A"));
        QCOMPARE(output.outputIndex, 4);
        QVERIFY(output.codec.isEmpty());
        QVERIFY(!output.widescreen.has_value());
        QVERIFY(output.clips.isEmpty());
        // Keeping the old value applies only to a missing key; one that is present replaces 5 with
        // 6.
        output.fromJSON(jsonToVariant(QByteArray(R"({"parent_clip_id":6})")));
        QCOMPARE(output.parentClipId, 6);
    }

    void uploadDestinations_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("directory cleaned")
            << QByteArray("{\"directory\":\"\\\\media\\\\day1:raw\\\\\",\"filename\":\"f\"}")
            << QByteArray(R"({"directory":"media/day1-raw/","filename":"f"})");
        // Nothing but slashes comes down to an empty directory, not to "/". Directory and filename
        // are written even when empty.
        QTest::newRow("all slashes") << QByteArray("{\"directory\":\"///\"}")
                                     << QByteArray(R"({"directory":"","filename":""})");
        // A database id of 0 counts as unset and vanishes from the output, while the name beside
        // it stays.
        QTest::newRow("database id 0") << QByteArray(R"({"media_space_database_id":0,"media_space_name":"S"})")
                                       << QByteArray(R"({"directory":"","filename":"","media_space_name":"S"})");
        // An unreadable id is dropped without making fromJSON() fail. The explicit false is kept,
        // since update_pmr is left out only when it was not given.
        QTest::newRow("bad uuid") << QByteArray(R"({"media_space_id":"nope","update_pmr":false})")
                                  << QByteArray(R"({"directory":"","filename":"","update_pmr":false})");
    }
    void uploadDestinations()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        Ingest::UploadDestination destination;
        // Old values are planted so that reading has to clear them. Rows without a filename expect
        // "", and rows without update_pmr expect no such key, so a leftover "old" or true would
        // show.
        destination.filename = QStringLiteral("old");
        destination.updatePmr = true;
        QVERIFY(destination.fromJSON(jsonToVariant(json)));
        QCOMPARE(RecordTest::normalised(destination.toJSON()), written);
    }
};

RIZIVE_TEST(IngestJobOutputTest)
#include "IngestJobOutputTest.moc"
