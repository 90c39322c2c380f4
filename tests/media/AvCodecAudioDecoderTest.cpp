#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/audio/UncompressedAudioStream.h"
#include "media/reader/scan/ScanFile.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>

namespace AvCodecAudioDecoderTests {

MediaFileSet alacFileSet(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::forFile(QFileInfo(path)));
    return set;
}

std::unique_ptr<Media::Reader> openAlacReader(const QString& path)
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

} // namespace AvCodecAudioDecoderTests

using namespace AvCodecAudioDecoderTests;

// ALAC in QuickTime and MP4, through libavcodec: the scan's encoding and bits against ffprobe's,
// the samples against ffmpeg's.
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

        const std::unique_ptr<Media::Reader> reader = openAlacReader(path);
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

    // Compressed packets are read whole: after a seek into the middle of one (ALAC holds 4096 sample
    // frames a packet) the audio must be what reading in order gives at that point, not the start of
    // the packet.
    void seekInsideAPacket_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("point");
        const QList<QPair<QString, QString>> files = {{"ALAC in MOV", "alac16-stereo.mov"},
                                                      {"ALAC 5.1 in MOV", "alac24-51.mov"},
                                                      {"ALAC in MP4", "alac16-stereo.m4a"}};
        for (const auto& [label, file] : files) {
            for (const qint64 point : {qint64(1000), qint64(4096 + 37), qint64(4095)})
                QTest::addRow("%s at %lld", qPrintable(label), point) << file << point;
        }
    }
    void seekInsideAPacket()
    {
        QFETCH(QString, name);
        QFETCH(qint64, point);
        const std::unique_ptr<Media::Reader> reader = openAlacReader(Testing::MediaFixtures::path(name));
        QVERIFY(reader);
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        const qint64 frames = audio->sampleCount().value_or(0);
        const int frameBytes = audio->decodedSpec().storageByteCount(1);
        constexpr qint64 span = 4800;
        QVERIFY(frames >= point + span);
        QByteArray inOrder;
        QByteArray raw;
        readAllAudio(*audio, point + span, inOrder, raw);
        QCOMPARE(inOrder.size(), int((point + span) * frameBytes));

        QVERIFY(audio->seekAudio(point));
        QByteArray sought;
        readAllAudio(*audio, span, sought, raw);
        QCOMPARE(sought.size(), int(span * frameBytes));
        QVERIFY2(sought == inOrder.mid(int(point * frameBytes)),
                 "the audio after the seek is not the audio read in order");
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
        const std::unique_ptr<Media::Reader> reader = openAlacReader(path);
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
