/*
 * Checks how clip records and their essences go to JSON and back, how they track changed fields,
 * and how they derive timecodes, files, sizes and status from their parts. The builders form one
 * reference clip whose IDs and sizes return as expected numbers in many slots and whose full JSON
 * must match clip_full.json, so a change to a builder has to be followed through both. Building
 * with setters leaves change marks, which is why the slots on changes clear them first.
 */
#include "RecordTestHelpers.h"
#include "records/clip/ClipData.h"
#include "records/essence/ImageEssenceData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace ClipRecordsTestData {

const Media::FrameRate rate25(25, 1, false);

// Asset numbers follow from the ID, so file 10 has asset 100. An archived file gets its vault
// place beside the news one, so it counts as online and archived at once.
Quarn::FileLocationData file(int id, qint64 size, const QString& path, bool archived = false)
{
    Quarn::FileData data;
    data.setFileID(id);
    data.setFileSize(size);
    data.setType(FileType::mxf());
    data.assetData().setAssetID(id * 10);
    Quarn::FileLocationData location(data);
    location.setLocations(
        {Quarn::LocationData(id, id + 100, false, QStringLiteral("news"),
                             QUuid(QStringLiteral("{99999999-8888-7777-6666-555555555555}")), QString(), path)});
    if (archived)
        location.setArchiveLocations(
            {Quarn::LocationData(id, id + 200, true, QStringLiteral("vault"), QUuid(), QString(), path)});
    return location;
}

Quarn::VideoEssenceData video()
{
    Quarn::VideoEssenceData essence;
    essence.setEssenceID(501);
    essence.setFileID(10);
    essence.setTrack(1);
    // With ID 0, encoding() returns a null encoding even though a codec name is set;
    // videoEssenceRules() relies on this.
    essence.setEncodingID(0);
    essence.setVideoCodec(QStringLiteral("prores"));
    essence.setFourCC(FourCC::apch());
    essence.setSize(Media::FrameSize(1920, 1080));
    essence.setAspectRatio(Media::AspectRatio(16, 9, true));
    essence.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate25));
    essence.setTimecodeEnd(Media::Timecode(10, 0, 10, 0, rate25));
    essence.setFrameRate(rate25);
    essence.setDominance(Media::Dominance::TopFieldFirst);
    essence.setFileLocation(file(10, 1000, QStringLiteral("cam/A001.mxf"), true));
    return essence;
}

// 480000 samples at 48000 per second last exactly ten seconds, which the timecode rows use. The
// size is 300 bytes whichever file is named, so for file 10 it differs from the 1000 bytes given
// in video(); the clip's total goes by the video's figure.
Quarn::AudioEssenceData audio(int channel, int fileID)
{
    Quarn::AudioEssenceData essence(1, channel, 24, 48000, QStringLiteral("pcm24le"));
    essence.setEssenceID(600 + channel);
    essence.setFileID(fileID);
    essence.setSampleCount(480000);
    essence.setFileLocation(file(fileID, 300, QStringLiteral("cam/A001_%1.mxf").arg(fileID)));
    return essence;
}

Quarn::ClipData clip()
{
    Quarn::ClipData clip;
    clip.setClipID(77);
    clip.assetData().setAssetID(700);
    clip.assetData().setAsClip(77);
    clip.assetData().setComment(QStringLiteral("interview"));
    clip.metadata().setMetadataID(80);
    clip.metadata().setClipName(QStringLiteral("A001C003"));
    clip.metadata().setScene(QStringLiteral("4"));
    clip.metadata().setTake(QStringLiteral("2"));
    clip.capture().setCaptureID(90);
    clip.capture().setProject(QStringLiteral("Evening news"));
    clip.capture().setTape(QStringLiteral("A001"));
    clip.setVideoEssences({video()});
    // Channel 0 lies in the video's file 10, channel 1 in file 11, which is not archived. The
    // expected file lists, total size and archived flag all depend on this split.
    clip.setAudioEssences({audio(0, 10), audio(1, 11)});
    Quarn::DataEssenceData data(2, 0);
    data.setCaptionType(Quarn::DataEssenceData::Cea708);
    data.setFileID(10);
    data.setFileLocation(file(10, 1000, QStringLiteral("cam/A001.mxf"), true));
    clip.setDataEssences({data});
    clip.setParentClipID(70);
    clip.setChildClipIDs({78, 79});
    clip.setProxy(5, QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}.mp4"));
    // In proxies(), setProxy() leaves no field marked, so the mark is set by hand.
    clip.markFieldSet(Quarn::ClipData::FieldProxy);
    Quarn::MobIDs mobs;
    mobs.master = QStringLiteral("urn:master");
    mobs.tape = QStringLiteral("urn:tape");
    mobs.videoTracks = QStringList{QStringLiteral("urn:v1")};
    mobs.audioTracks = QStringList{QStringLiteral("urn:a1"), QStringLiteral("urn:a2")};
    clip.setMobIDs(mobs);
    return clip;
}

} // namespace ClipRecordsTestData

class ClipRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void clipFullForm()
    {
        const QByteArray written = RecordTest::normalised(ClipRecordsTestData::clip().toJSON(0));
        // With the variable set, the JSON just produced is printed to the log, from where it can
        // be carried into clip_full.json after an intended change. The file itself is not written,
        // and the comparison still runs.
        if (qEnvironmentVariableIsSet("RIZIVE_WRITE_GOLDEN"))
            qInfo().noquote() << variantToJsonText(jsonToVariant(written));
        QCOMPARE(written, RecordTest::normalisedText(RecordTest::dataFile(QStringLiteral("clip_full.json"))));
    }

    void clipRoundTripAndMarks()
    {
        const QByteArray golden = RecordTest::dataFile(QStringLiteral("clip_full.json"));
        Quarn::ClipData clip;
        QVERIFY(clip.fromJSON(jsonToVariant(golden)));
        QCOMPARE(RecordTest::normalised(clip.toJSON(0)), RecordTest::normalisedText(golden));
        // Reading marks fields just as setters do, in the clip and in its nested records.
        QCOMPARE(clip.setFields(), (QSet<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        QVERIFY(clip.metadata().isFieldSet(Quarn::ClipMetaData::FieldScene));
        QVERIFY(clip.capture().isFieldSet(Quarn::CaptureData::FieldTape));
        QVERIFY(clip.videoEssences().first().isFieldSet(Quarn::VideoEssenceData::FieldTimecodeStart));
        QCOMPARE(clip.audioEssences().at(1).sampleCount(), qint64(480000));
        QCOMPARE(clip.proxyFileName(), QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}.mp4"));

        // Clearing reaches down through metadata, asset data, essences and the file inside an
        // essence. Marks left at one level would show up in the changes-only form, which must
        // shrink to the clip ID.
        clip.clearSetFields();
        QVERIFY(!clip.hasSetFields());
        QVERIFY(!clip.metadata().hasSetFields());
        QVERIFY(!clip.assetData().hasSetFields());
        QVERIFY(!clip.videoEssences().first().hasSetFields());
        QVERIFY(!clip.videoEssences().first().fileData().hasSetFields());
        QCOMPARE(RecordTest::normalised(clip.toJSON(Quarn::SystemData::ChangesOnly)),
                 RecordTest::normalisedText("{\"clip_id\":77}"));
    }

    // After clearing, four edits are made in different parts. The changes form holds these plus
    // the IDs of the clip, its metadata and the edited essence; the capture part carries no ID,
    // and the unchanged audio and data essences are left out.
    void clipChangesForm()
    {
        Quarn::ClipData clip = ClipRecordsTestData::clip();
        clip.clearSetFields();
        clip.metadata().setScene(QStringLiteral("5"));
        clip.capture().setProject(QStringLiteral("Late news"));
        clip.videoEssences().first().setDataRate(220000);
        clip.setRecording(true);
        QCOMPARE(
            RecordTest::normalised(clip.toJSON(Quarn::SystemData::ChangesOnly)),
            RecordTest::normalisedText("{\"capture\":{\"project\":\"Late news\"},\"clip_id\":77,\"is_recording\":true,"
                                       "\"metadata\":{\"metadata_id\":80,\"scene\":\"5\"},"
                                       "\"video\":[{\"data_rate\":220000,\"essence_id\":501}]}"));
    }

    // Neither the values nor the change marks of the original may follow edits to the copy, nested
    // records included.
    void copiesAreIndependent()
    {
        const Quarn::ClipData original = ClipRecordsTestData::clip();
        Quarn::ClipData copy = original;
        copy.metadata().setClipName(QStringLiteral("other"));
        copy.videoEssences().first().setVideoCodec(QStringLiteral("dnxhd"));
        copy.clearSetFields();
        QCOMPARE(original.metadata().clipName(), QStringLiteral("A001C003"));
        QCOMPARE(original.videoEssences().first().videoCodec(), QStringLiteral("prores"));
        QVERIFY(original.metadata().hasSetFields());
    }

    // The rows show the order of preference: video essence, audio sample count, clip metadata,
    // then nothing, which prints as dashes. The first clip also has audio with a sample count, yet
    // its video wins.
    void derivedTimecodes_data()
    {
        QTest::addColumn<Quarn::ClipData>("clip");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("video") << ClipRecordsTestData::clip() << "10:00:00:00:25/1"
                               << "10:00:10:00:25/1";
        Quarn::ClipData audioOnly;
        audioOnly.setAudioEssences({ClipRecordsTestData::audio(0, 11)});
        // 480000 samples at 48 kHz: 1000 hundredths of a second, the last of them 00:00:09:99.
        QTest::newRow("audio counts samples at 100/1") << audioOnly << "00:00:00:00:100/1"
                                                       << "00:00:09:99:100/1";
        // Start and end are settled separately: without a sample count the start is still zero at
        // 100/1, while the end comes from the metadata and keeps its 25/1 rate.
        Quarn::ClipData audioWithoutCount;
        audioWithoutCount.setAudioEssences({Quarn::AudioEssenceData(1, 0, 16, 48000, QString())});
        audioWithoutCount.metadata().setTimecodeOut(Media::Timecode(1, 0, 0, 0, ClipRecordsTestData::rate25));
        QTest::newRow("audio without count falls back") << audioWithoutCount << "00:00:00:00:100/1"
                                                        << "01:00:00:00:25/1";
        Quarn::ClipData metadataOnly;
        metadataOnly.metadata().setTimecodeIn(Media::Timecode(2, 0, 0, 0, ClipRecordsTestData::rate25));
        metadataOnly.metadata().setTimecodeOut(Media::Timecode(2, 0, 1, 0, ClipRecordsTestData::rate25));
        QTest::newRow("metadata") << metadataOnly << "02:00:00:00:25/1"
                                  << "02:00:01:00:25/1";
        QTest::newRow("nothing") << Quarn::ClipData() << "--:--:--:--:--"
                                 << "--:--:--:--:--";
    }
    void derivedTimecodes()
    {
        QFETCH(Quarn::ClipData, clip);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // The text includes the rate, so a zero at 100/1 cannot pass for a zero at 25/1.
        QCOMPARE(clip.timecodeStart().toString(Media::Timecode::FormatWithRate), start);
        QCOMPARE(clip.timecodeEnd().toString(Media::Timecode::FormatWithRate), end);
    }

    void filesAndSizes()
    {
        const Quarn::ClipData clip = ClipRecordsTestData::clip();
        QCOMPARE(clip.fileID(), 10);
        QCOMPARE(clip.fileAssetData().assetID(), 100);
        QCOMPARE(clip.primaryFileLocation().fileID(), 10);
        QCOMPARE(clip.fileName(), QStringLiteral("A001.mxf"));
        // A file is listed once, under the first kind that uses it: file 10 belongs to the video,
        // so audio lists just file 11 and data lists none. The total is 1000 + 300 bytes.
        QCOMPARE(clip.videoFileLocations().size(), 1);
        QCOMPARE(clip.audioFileLocations().size(), 1);
        QCOMPARE(clip.audioFileLocations().first().fileID(), 11);
        QCOMPARE(clip.dataFileLocations().size(), 0);
        QCOMPARE(clip.locations().size(), 2);
        QCOMPARE(clip.archiveLocations().size(), 1);
        QCOMPARE(clip.totalFileSize(), qint64(1300));

        // For an image sequence the file size counts per frame. From 10:00:00:00 to 10:00:10:00 at
        // 25/1, both ends included, there are 10 * 25 + 1 = 251 frames of 1000 bytes; the audio
        // file's 300 bytes are not added.
        Quarn::ClipData sequence = clip;
        sequence.videoEssences().first().setImageSequence(true);
        QCOMPARE(sequence.totalFileSize(), qint64(1000) * 251);

        // Without essences the IDs come back as -1 and the size as 0, and the file name falls back
        // to the clip name.
        const Quarn::ClipData empty;
        QCOMPARE(empty.fileID(), -1);
        QCOMPARE(empty.fileAssetData().assetID(), -1);
        QCOMPARE(empty.primaryFileLocation().fileID(), -1);
        QCOMPARE(empty.totalFileSize(), qint64(0));
        Quarn::ClipData named;
        named.metadata().setClipName(QStringLiteral("interview"));
        QCOMPARE(named.fileName(), QStringLiteral("interview"));

        // The essence's own file ID is not set here, so the clip takes the ID from the attached
        // file record.
        Quarn::VideoEssenceData unsaved;
        unsaved.fileLocation().fileData().setFileID(44);
        Quarn::ClipData fromRecord;
        fromRecord.setVideoEssences({unsaved});
        QCOMPARE(fromRecord.fileID(), 44);
    }

    // Proxies are kept by kind, given as the last argument. Kind 0 is ignored: its ID stays -1 and
    // its name empty. Setting kind 2 marks no field, yet raises the editing proxy flag.
    void proxies()
    {
        Quarn::ClipData clip;
        QCOMPARE(clip.proxyID(1), -1);
        QCOMPARE(clip.proxyFileName(2), QString());
        clip.setProxy(3, QStringLiteral("p.mp4"), 2);
        clip.setProxy(9, QStringLiteral("ignored.mp4"), 0);
        QCOMPARE(clip.proxyID(2), 3);
        QCOMPARE(clip.proxyID(0), -1);
        QCOMPARE(clip.proxyFileName(0), QString());
        QVERIFY(!clip.hasSetFields());
        QCOMPARE(clip.statusFlags(), uint(Quarn::ClipData::EditingProxy));
    }

    void statusFlags()
    {
        Quarn::ClipData clip = ClipRecordsTestData::clip();
        // Video and data share an archived file; the second audio file is online only.
        QCOMPARE(clip.statusFlags(), uint(0x1 | 0x8 | 0x40 | 0x80));
        // The archived bit 0x2 needs all of the clip's files to be archived, so file 11 holds it
        // back until the audio is removed. The bits 0x40 and 0x80 reflect the parent and child
        // clip IDs.
        clip.setAudioEssences({});
        QCOMPARE(clip.statusFlags(), uint(0x1 | 0x2 | 0x8 | 0x40 | 0x80));
        QCOMPARE(Quarn::ClipData().statusFlags(), 0u);
    }

    void statusTexts_data()
    {
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QString>("text");
        // An ordinary proxy, 0x8, usually shows by the absence of No Proxy, and a queued or
        // creating one replaces that text. Recording hides Online and does name an existing proxy.
        // An editing proxy does not count as the ordinary one, so No Proxy stays beside it.
        QTest::newRow("none") << 0u << "Offline, No Proxy";
        QTest::newRow("online with proxy") << 0x9u << "Online";
        QTest::newRow("recording") << (0x20u | 0x1u) << "Recording";
        QTest::newRow("recording with proxy") << (0x20u | 0x8u | 0x1u) << "Recording, Proxy";
        QTest::newRow("local sub clip") << (0x4u | 0x1u | 0x40u) << "Local, Online, No Proxy, Sub clip";
        QTest::newRow("queued replaces no proxy") << (0x1u | 0x800u) << "Online, Queued Proxy";
        QTest::newRow("creating replaces no proxy") << (0x2u | 0x1000u) << "Archived, Creating Proxy";
        QTest::newRow("virtual relations")
            << (0x1u | 0x8u | 0x200u | 0x400u) << "Online, Virtual Sub clip, Virtual Source clip";
        QTest::newRow("source clip offline") << (0x8u | 0x80u) << "Offline, Source clip";
        QTest::newRow("editing proxy") << (0x10u | 0x100000u) << "Placeholder, No Proxy, Editing Proxy";
    }
    void statusTexts()
    {
        QFETCH(uint, flags);
        QFETCH(QString, text);
        QCOMPARE(Quarn::ClipData::statusFlagsText(flags), text);
    }

    void videoEssenceRules()
    {
        Quarn::VideoEssenceData essence = ClipRecordsTestData::video();
        essence.clearSetFields();
        const Media::FrameRate rate50(50, 1, false);
        // Changing the rate keeps the digits of both timecodes and gives them the new rate. Three
        // fields are marked as a result: the rate and the two timecodes.
        essence.setFrameRate(rate50);
        QCOMPARE(essence.timecodeStart().frameRate(), rate50);
        QCOMPARE(essence.timecodeEnd().toString(Media::Timecode::FormatWithRate), QStringLiteral("10:00:10:00:50/1"));
        QCOMPARE(essence.setFields(), (QSet<int>{10, 12, 13}));

        // ignoreMessage() has to come before the call that warns, and Qt Test fails the slot if
        // the announced message does not arrive.
        QTest::ignoreMessage(QtWarningMsg,
                             "VideoEssenceData::setTimecodeEndFromFrameCount: zero or negative frame count 0");
        QVERIFY(!essence.setTimecodeEndFromFrameCount(0));
        // The end names the last of the frames: 100 frames at 50/1 from 10:00:00:00 last two seconds.
        QVERIFY(essence.setTimecodeEndFromFrameCount(100));
        // Frames 0 to 99 at 50/1 end at second 1, frame 49. durationTo() counts the end frame too
        // and so gives back the full two seconds.
        QCOMPARE(essence.timecodeEnd().toString(Media::Timecode::FormatWithRate), QStringLiteral("10:00:01:49:50/1"));
        QCOMPARE(essence.timecodeStart().durationTo(essence.timecodeEnd()).toString(Media::Timecode::FormatPlain),
                 QStringLiteral("00:00:02:00"));
        QVERIFY(essence.setTimecodeEndFromFrameCount(1));
        QCOMPARE(essence.timecodeEnd(), essence.timecodeStart());
        // Without a start there is nothing to count from: the call fails and leaves the end null.
        Quarn::VideoEssenceData noStart;
        QTest::ignoreMessage(QtWarningMsg, "VideoEssenceData::setTimecodeEndFromFrameCount: no start timecode is set");
        QVERIFY(!noStart.setTimecodeEndFromFrameCount(10));
        QVERIFY(noStart.timecodeEnd().isNull());

        QVERIFY(noStart.encoding().isNull());
        QVERIFY(essence.encoding().isNull());

        const Media::FrameFormat format = essence.frameFormat();
        QCOMPARE(format.frameSize(), Media::FrameSize(1920, 1080));
        QCOMPARE(format.frameRate(), rate50);
        QVERIFY(format.isInterlaced());
    }

    void videoEncodingFromCatalogue()
    {
        const Media::Encoding complete = Media::Encoding::fromId(Media::Encoding::dv25Ntsc().id());
        QVERIFY(!complete.isNull());
        Quarn::VideoEssenceData essence;
        // This one call sets both the encoding ID and the frame size; the encoding and pixel
        // packing read back afterwards must agree with the same catalogue entry.
        QVERIFY(essence.setEncodingAndSize(complete));
        QCOMPARE(essence.encodingID(), complete.id());
        QCOMPARE(essence.size(), complete.frameSize());
        QCOMPARE(essence.encoding().id(), complete.id());
        QCOMPARE(essence.frameFormat().pixelPacking(), complete.pixelPacking());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("won't set incomplete encoding:")));
        QVERIFY(!Quarn::VideoEssenceData().setEncodingAndSize(Media::Encoding()));
    }

    void audioAndDataEssences()
    {
        Quarn::AudioEssenceData audio(2, 3, 24, 48000, QStringLiteral("pcm24le"));
        // An unset sample count is left out of the JSON rather than written as a number, and an
        // explicit null on reading, further down, removes a count read earlier.
        QVERIFY(!audio.hasSampleCount());
        QVERIFY(!audio.toJSON(0).toMap().contains("sample_count"));
        QCOMPARE(audio.encoding().internalName(), QStringLiteral("pcm24le"));
        QCOMPARE(Quarn::AudioEssenceData().encoding(), Media::AudioEncoding::unknown());
        Quarn::AudioEssenceData read;
        QVERIFY(read.fromJSON(QVariantMap{{"sample_count", 1234}, {"bit_depth", 16}, {"channel", 0}}));
        QVERIFY(read.hasSampleCount());
        QCOMPARE(read.sampleCount(), qint64(1234));
        QCOMPARE(read.channel(), 0);
        QVERIFY(read.fromJSON(QVariantMap{{"sample_count", QVariant::fromValue(nullptr)}}));
        QVERIFY(!read.hasSampleCount());

        Quarn::DataEssenceData data(1, 0);
        // Each type from 0 to 3 must survive writing and reading; the text for 9, outside that
        // range, falls back to none.
        for (int type = 0; type <= 3; ++type) {
            data.setCaptionType(type);
            Quarn::DataEssenceData copy;
            QVERIFY(copy.fromJSON(data.toJSON(0)));
            QCOMPARE(copy.captionType(), type);
        }
        QCOMPARE(Quarn::DataEssenceData::captionTypeText(9), QStringLiteral("none"));
    }

    void imageEssence()
    {
        Quarn::ImageEssenceData image;
        image.setEssenceID(12);
        image.setThumbnail(QStringLiteral("img01.png"));
        image.setSize(Media::FrameSize(640, 480));
        image.assetData().setAssetID(33);
        image.setFileLocation(ClipRecordsTestData::file(14, 99, QStringLiteral("stills/img01.png")));
        // DisplayValues adds values worked out from the record, such as the image name without its
        // extension and the same status text that clips use.
        const QVariantMap map = image.toJSON(Quarn::SystemData::DisplayValues).toMap();
        QCOMPARE(map.value("image_id"), QVariant(12));
        QCOMPARE(map.value("thumbnail_path"), QVariant("images/images-01/img01.png"));
        QCOMPARE(map.value("display_name"), QVariant("img01"));
        QCOMPARE(map.value("status_text"), QVariant("Online, No Proxy"));
        Quarn::ImageEssenceData read;
        // The record passes through JSON text here, not just a variant map in memory, so values
        // must survive the encoding as well.
        QVERIFY(read.fromJSON(jsonToVariant(variantToJson(image.toJSON(0)))));
        QCOMPARE(RecordTest::normalised(read.toJSON(0)), RecordTest::normalised(image.toJSON(0)));
        QCOMPARE(read.assetData().assetID(), 33);
        read.clearSetFields();
        // Even a null image marks the field, so setting one counts as a change.
        read.setThumbnailImage(QImage());
        QCOMPARE(read.setFields(), QSet<int>{3});
    }
};

RIZIVE_TEST(ClipRecordsTest)
#include "ClipRecordsTest.moc"
