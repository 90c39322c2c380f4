#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "media/reader/scan/ScanFile.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

namespace AvCodecAudioDecoderTests {

MediaFileSet alacFileSet(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::forFile(QFileInfo(path)));
    return set;
}

std::unique_ptr<Media::Reader> openAudioReader(const QString& path)
{
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(alacFileSet(path));
    reader->options().rawDecodedAudio = true;
    if (!reader->initialize())
        return nullptr;
    return reader;
}

// Everything the reader's audio gives from where it stands, decoded and raw, in requests of one
// video frame's worth.
void readAllAudio(Media::UncompressedAudioStream& audio, qint64 frames, QByteArray& decoded, QByteArray& raw)
{
    for (qint64 at = 0; at < frames;) {
        const int count = int(qMin<qint64>(1920, frames - at));
        Media::InterleavedAudio chunk;
        Media::InterleavedAudio rawChunk;
        if (!audio.getAudio(count, chunk, rawChunk) || chunk.sampleCount() != count)
            return;
        decoded += chunk.section().toByteArray();
        raw += rawChunk.section().toByteArray();
        at += count;
    }
}

// The first 16-bit sample further than `tolerance` from the expected one; empty when there is none.
QString differingSample(const QByteArray& got, const QByteArray& expected, int tolerance)
{
    if (got.size() != expected.size())
        return QStringLiteral("%1 bytes, not %2").arg(got.size()).arg(expected.size());
    if (tolerance == 0 && got == expected)
        return {};
    for (int i = 0; i + 1 < got.size(); i += 2) {
        const int a = qint16(quint16(uchar(got[i]) | uchar(got[i + 1]) << 8));
        const int b = qint16(quint16(uchar(expected[i]) | uchar(expected[i + 1]) << 8));
        if (qAbs(a - b) > tolerance)
            return QStringLiteral("sample %1: %2 not %3").arg(i / 2).arg(a).arg(b);
    }
    return {};
}

} // namespace AvCodecAudioDecoderTests

using namespace AvCodecAudioDecoderTests;

// Compressed audio in QuickTime and MP4: ALAC through libavcodec, its scan's encoding and bits
// against ffprobe's; the samples of every coding against ffmpeg's, read in order and after seeks.
class AvCodecAudioDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void alacLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        // ffmpeg's raw form of the decoder's samples.
        QTest::addColumn<QString>("rawFormat");
        QTest::newRow("16-bit stereo in MOV") << "alac16-stereo.mov"
                                              << "s16le";
        QTest::newRow("24-bit 5.1 in MOV") << "alac24-51.mov"
                                           << "s32le";
        QTest::newRow("16-bit stereo in MP4") << "alac16-stereo.m4a"
                                              << "s16le";
    }
    void alacLikeFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QString, rawFormat);
        const QString path = Testing::MediaFixtures::path(name);
        const QJsonObject probed
            = ReaderTestSupport::probe(path, QStringLiteral("a:0"), {QStringLiteral("-show_streams")})
                  .value(QStringLiteral("streams"))
                  .toArray()
                  .at(0)
                  .toObject();
        QCOMPARE(probed.value(QStringLiteral("codec_name")).toString(), QStringLiteral("alac"));
        const int bits = probed.value(QStringLiteral("bits_per_raw_sample")).toString().toInt();
        const int channels = probed.value(QStringLiteral("channels")).toInt();
        QVERIFY(bits == 16 || bits == 24);

        Media::ScanFile scanner(true, 0, false);
        const Media::FileMetadata scanned = scanner.metadata(alacFileSet(path), 0);
        QCOMPARE(scanned.audioStreams().size(), 1);
        const Media::AudioStreamInfo& info = scanned.audioStreams().first();
        QCOMPARE(info.audioEncoding().internalName(), QStringLiteral("alac"));
        QCOMPARE(info.audioEncoding().bits(), bits);
        QCOMPARE(info.audioEncoding().packingDisplayName(), QStringLiteral("ALAC"));
        QCOMPARE(info.channelCount(), channels);
        QCOMPARE(info.frequency(), probed.value(QStringLiteral("sample_rate")).toString().toInt());
        QCOMPARE(info.sampleCount().value_or(-1), qint64(probed.value(QStringLiteral("duration_ts")).toInt()));

        QString error;
        const QList<QByteArray> expected
            = Testing::MediaFixtures::ffmpegOutputs({path}, {QStringLiteral("-f"), QStringLiteral("s16le")}, &error);
        QVERIFY2(expected.size() == 1 && !expected.first().isEmpty(), qPrintable(error));
        const QList<QByteArray> expectedRaw
            = Testing::MediaFixtures::ffmpegOutputs({path}, {QStringLiteral("-f"), rawFormat}, &error);
        QVERIFY2(expectedRaw.size() == 1 && !expectedRaw.first().isEmpty(), qPrintable(error));

        const std::unique_ptr<Media::Reader> reader = openAudioReader(path);
        QVERIFY(reader);
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        QCOMPARE(audio->decodedSpec().channels(), channels);
        const qint64 frames = expected.first().size() / (2 * channels);
        QCOMPARE(audio->sampleCount().value_or(-1), frames);
        QByteArray decoded;
        QByteArray raw;
        readAllAudio(*audio, frames, decoded, raw);
        QCOMPARE(decoded.size(), expected.first().size());
        QVERIFY2(decoded == expected.first(), "the decoded samples are not ffmpeg's");
        QCOMPARE(raw.size(), expectedRaw.first().size());
        QVERIFY2(raw == expectedRaw.first(), "the raw samples are not ffmpeg's");

        // Back to the start: nothing of the decoder's state before the seek comes out.
        QVERIFY(audio->seekAudio(0));
        QByteArray again;
        QByteArray rawAgain;
        readAllAudio(*audio, frames, again, rawAgain);
        QVERIFY(again == decoded);
    }

    // Compressed audio read from the start is ffmpeg's, sample for sample: AAC's first packet after
    // the encoder's priming is decoded after the priming packet, as ffmpeg decodes it, not without
    // the half of its window that packet gives. MP3's edit starts inside the first packet, where
    // the reader starts too: ffmpeg is told to keep the whole packet.
    void compressedInOrderLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ffmpegOptions");
        QTest::newRow("AAC in MP4") << "aac-stereo.m4a" << QStringList();
        QTest::newRow("AAC without noise substitution") << "aac-nopns.m4a" << QStringList();
        QTest::newRow("AAC with H.264 in MP4") << "h264-aac.mp4" << QStringList();
        QTest::newRow("MP3 in MOV") << "mp3-stereo.mov"
                                    << QStringList{QStringLiteral("-ignore_editlist"), QStringLiteral("1")};
    }
    void compressedInOrderLikeFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, ffmpegOptions);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            ffmpegOptions
                + QStringList{QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:a:0"),
                              QStringLiteral("-f"), QStringLiteral("s16le")},
            &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const std::unique_ptr<Media::Reader> reader = openAudioReader(path);
        QVERIFY(reader);
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        const qint64 frames = audio->sampleCount().value_or(0);
        const int frameBytes = int(audio->decodedSpec().storageByteCount(1));
        QVERIFY(frames > 0 && frames * frameBytes <= expected.size());
        QByteArray decoded;
        QByteArray raw;
        readAllAudio(*audio, frames, decoded, raw);
        QCOMPARE(decoded.size(), int(frames * frameBytes));
        const QString difference = differingSample(decoded, expected.left(decoded.size()), 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Compressed packets are read whole: after a seek into the middle of one (ALAC holds 4096 sample
    // frames a packet, AAC 1024, AC-3 1536, MP3 1152) the audio must be what reading in order gives
    // at that point, not the start of the packet. Codings whose packets overlap their neighbours
    // are decoded from the packet before, and MP3 from as far back as its bit reservoir reaches.
    // AAC's noise substitution draws on a random sequence that runs on from wherever the decoder
    // was (libavcodec's decoder keeps it over a flush and offers no way to set it): after a seek
    // into a later packet the noise bands hold other noise of the same level, 1 to 16 steps apart
    // here, so those rows allow the noise's level; without noise substitution AAC is exact. AC-3's
    // dither for the mantissas it leaves out runs on in the same way (up to 8 steps here).
    void seekInsideAPacket_data()
    {
        QTest::addColumn<QString>("name");
        // Below 0: that many sample frames before the end, in the last packet.
        QTest::addColumn<qint64>("point");
        QTest::addColumn<int>("tolerance");
        struct File
        {
            const char* label;
            const char* name;
            QList<qint64> points;
            int tolerance;
        };
        const QList<qint64> alacPoints{1000, 4096 + 37, 4095};
        const QList<qint64> aacPoints{0, 1000, 1024, 4133, -100};
        const QList<File> files = {
            {"ALAC in MOV", "alac16-stereo.mov", alacPoints, 0},
            {"ALAC 5.1 in MOV", "alac24-51.mov", alacPoints, 0},
            {"ALAC in MP4", "alac16-stereo.m4a", alacPoints, 0},
            {"AAC without noise substitution", "aac-nopns.m4a", aacPoints, 0},
            {"AAC in MP4", "aac-stereo.m4a", aacPoints, 32},
            {"AAC with H.264 in MP4", "h264-aac.mp4", aacPoints, 32},
            {"AC-3 in MOV", "ac3-stereo.mov", {0, 1000, 1536, 4133, -100}, 16},
            {"MP3 in MOV", "mp3-stereo.mov", {0, 1000, 1152, 4133, 3 * 1152 + 5, -100}, 0},
        };
        for (const File& file : files) {
            for (const qint64 point : file.points)
                QTest::addRow("%s at %lld", file.label, point) << file.name << point << file.tolerance;
        }
    }
    void seekInsideAPacket()
    {
        QFETCH(QString, name);
        QFETCH(qint64, point);
        QFETCH(int, tolerance);
        const std::unique_ptr<Media::Reader> reader = openAudioReader(Testing::MediaFixtures::path(name));
        QVERIFY(reader);
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        const qint64 frames = audio->sampleCount().value_or(0);
        if (point < 0)
            point += frames;
        const int frameBytes = audio->decodedSpec().storageByteCount(1);
        const qint64 span = qMin<qint64>(4800, frames - point);
        QVERIFY(point >= 0 && span > 0);
        QByteArray inOrder;
        QByteArray raw;
        readAllAudio(*audio, point + span, inOrder, raw);
        QCOMPARE(inOrder.size(), int((point + span) * frameBytes));

        QVERIFY(audio->seekAudio(point));
        QByteArray sought;
        readAllAudio(*audio, span, sought, raw);
        QCOMPARE(sought.size(), int(span * frameBytes));
        const QString difference = differingSample(sought, inOrder.mid(int(point * frameBytes)), tolerance);
        QVERIFY2(difference.isEmpty(), qPrintable("after the seek, not the audio read in order: " + difference));
    }

    // A file cut short or an "alac" atom cut down: what is there reads, nothing more, and a
    // description without its atom names no decodable coding.
    void damagedAlac_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("file cut in the samples") << "cut";
        QTest::newRow("alac atom's configuration cut") << "atom";
    }
    void damagedAlac()
    {
        QFETCH(QString, damage);
        QFile source(Testing::MediaFixtures::path(QStringLiteral("alac16-stereo.m4a")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), source.fileName(), QStringLiteral("-f"), QStringLiteral("s16le")}, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        if (damage == QLatin1String("cut")) {
            // ffmpeg puts the movie header last: cut the samples' box, keep the header after it.
            const int mdat = bytes.indexOf("mdat");
            const int moov = bytes.indexOf("moov");
            QVERIFY(mdat > 0 && moov > mdat);
            for (int i = mdat + 4 + (moov - mdat) / 2; i < moov - 4; ++i)
                bytes[i] = char(0xa5);
        } else {
            // The inner "alac" atom: 36 bytes; its bit depth becomes one the decoder cannot take.
            const int entry = bytes.indexOf("alac");
            const int atom = bytes.indexOf("alac", entry + 4);
            QVERIFY(entry > 0 && atom > entry);
            bytes[atom + 4 + 4 + 4 + 1] = char(13);
        }
        Testing::TemporaryFolder folder;
        const QString path = folder.filePath(QStringLiteral("damaged.m4a"));
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QCOMPARE(copy.write(bytes), qint64(bytes.size()));
        copy.close();

        Media::ScanFile scanner(true, 0, false);
        const Media::FileMetadata scanned = scanner.metadata(alacFileSet(path), 0);
        QCOMPARE(scanned.audioStreams().size(), 1);
        const Media::AudioEncoding encoding = scanned.audioStreams().first().audioEncoding();
        if (damage == QLatin1String("atom")) {
            QCOMPARE(encoding, Media::AudioEncoding::unknown());
            return;
        }
        QCOMPARE(encoding.internalName(), QStringLiteral("alac"));
        const std::unique_ptr<Media::Reader> reader = openAudioReader(path);
        QVERIFY(reader);
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        QByteArray decoded;
        QByteArray raw;
        readAllAudio(*audio, expected.size() / 4, decoded, raw);
        // The packets before the damage decode as ffmpeg's.
        QVERIFY(decoded.size() >= 4096 * 4);
        QVERIFY(decoded.left(4096 * 4) == expected.left(4096 * 4));
    }
};

RIZIVE_TEST(AvCodecAudioDecoderTest)
#include "AvCodecAudioDecoderTest.moc"
