#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/GeneralReader.h"
#include "media/reader/Reader.h"
#include "media/reader/output/PictureStream.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace ReaderFormatsTests {

std::unique_ptr<Media::Reader> openFormatsFixture(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::forFile(QFileInfo(path)));
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
    if (!reader || !reader->initialize())
        return nullptr;
    return reader;
}

QJsonObject probeVideoStream(const QString& path)
{
    return ReaderTestSupport::probe(path, QStringLiteral("v:0"), {QStringLiteral("-show_streams")})
        .value(QStringLiteral("streams"))
        .toArray()
        .at(0)
        .toObject();
}

// The timecode ffprobe finds: the format's or the video stream's tag, else the first frame's (a
// group of pictures' header).
QString probeStartTimecode(const QString& path)
{
    const QJsonObject format = ReaderTestSupport::probe(path, QStringLiteral("v:0"), {QStringLiteral("-show_format")});
    QString timecode = format.value(QStringLiteral("format"))
                           .toObject()
                           .value(QStringLiteral("tags"))
                           .toObject()
                           .value(QStringLiteral("timecode"))
                           .toString();
    return timecode.isEmpty() ? ReaderTestSupport::probeFirstFrameTimecode(path) : timecode;
}

// The first sound track as ffmpeg decodes it, 16-bit interleaved; empty, with the reason in `error`,
// when it cannot.
QByteArray ffmpegSound(const QString& path, QString* error)
{
    return Testing::MediaFixtures::ffmpegOutput({QStringLiteral("-i"), path, QStringLiteral("-map"),
                                                 QStringLiteral("0:a:0"), QStringLiteral("-f"),
                                                 QStringLiteral("s16le")},
                                                error);
}

// ffmpeg's name of the raw layout of a picture packing; empty for packings compared otherwise.
QString ffmpegPixelFormatOf(Media::PixelPacking packing)
{
    switch (packing) {
    case Media::PixelPacking::yuv420p:
        return QStringLiteral("yuv420p");
    case Media::PixelPacking::yuv422p:
        return QStringLiteral("yuv422p");
    case Media::PixelPacking::yuv444p10:
        return QStringLiteral("yuv444p10le");
    case Media::PixelPacking::yuv444p12:
        return QStringLiteral("yuv444p12le");
    case Media::PixelPacking::yuv422p10:
        return QStringLiteral("yuv422p10le");
    case Media::PixelPacking::uyvy422:
        return QStringLiteral("uyvy422");
    case Media::PixelPacking::yuv422:
        return QStringLiteral("yuyv422");
    case Media::PixelPacking::bgra:
        return QStringLiteral("bgra");
    case Media::PixelPacking::rgb:
        return QStringLiteral("rgb24");
    case Media::PixelPacking::rgba:
        return QStringLiteral("rgba");
    default:
        return {};
    }
}

} // namespace ReaderFormatsTests

using namespace ReaderFormatsTests;

// Files whose pixel format, frame size, scan, start timecode or audio coding the readers take from
// the file itself: each against ffprobe's description and ffmpeg's decode of the same file.
class ReaderFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // Every picture has ffprobe's size and scan and ffmpeg's samples: no line of it is memory that
    // the decoder did not write.
    void picturesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("uncompressed I420 in AVI") << "i420.avi";
        // One pixel-format table for the FFmpeg container and decoder: each layout is read as its
        // own, and a PNG stream the decoder reads is not refused by the container.
        QTest::newRow("uncompressed UYVY in AVI") << "uyvy.avi";
        QTest::newRow("uncompressed YUYV in AVI") << "yuyv.avi";
        QTest::newRow("uncompressed BGRA in AVI") << "bgra.avi";
        QTest::newRow("PNG in AVI") << "png.avi";
        QTest::newRow("ProRes 4444 with alpha in MOV") << "prores4444-alpha.mov";
        QTest::newRow("PNG in MOV") << "png.mov";
        QTest::newRow("PNG with alpha in MOV") << "png-alpha.mov";
        QTest::newRow("MPEG-2 long GOP at 352x288 in MXF") << "mpeg2-cif.mxf";
        QTest::newRow("JPEG 2000 at 640x360 in MXF") << "jpeg2000-360.mxf";
        QTest::newRow("progressive MPEG-2 long GOP in MXF") << "mpeg2-420.mxf";
        // Bare streams carry no times: every picture is counted and found by its place in the stream.
        QTest::newRow("bare MPEG-2 by ffmpeg, open GOPs") << "mpeg2-open.m2v";
        QTest::newRow("bare MPEG-2 by mpeg2enc") << "mpeg2enc-cli.m2v";
        QTest::newRow("bare MPEG-2 by GStreamer's mpeg2enc") << "mpeg2enc-gst.m2v";
        QTest::newRow("WMV 1000 hours in") << "wmv2-1000-hours.wmv";
        // Its pictures start 1000 hours after its sound, past what its index counts.
        QTest::newRow("WMV by asfmux") << "asfmux-wmv2.wmv";
    }
    void picturesLikeFfmpeg()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        const std::unique_ptr<Media::Reader> reader = openFormatsFixture(path);
        QVERIFY(reader);
        Media::PictureStream* pictures = reader->pictureStream();
        QVERIFY(pictures);
        const QJsonObject probe = probeVideoStream(path);
        const Media::FrameSize size(probe.value(QStringLiteral("width")).toInt(),
                                    probe.value(QStringLiteral("height")).toInt());
        const auto* general = dynamic_cast<Media::GeneralReader*>(reader.get());
        QVERIFY(general);
        QCOMPARE(general->encoding().frameSize(), size);
        const QString fieldOrder = probe.value(QStringLiteral("field_order")).toString();
        if (fieldOrder == QLatin1String("progressive"))
            QCOMPARE(general->encoding().dominance(), std::optional<Media::Dominance>(Media::Dominance::Progressive));
        const int frames = pictures->frameCount();
        QVERIFY(frames > 0);
        QVERIFY(pictures->seek(0));
        const Media::Picture first = pictures->getPicture();
        QVERIFY(!first.isNull());
        QCOMPARE(first.frameSize(), size);
        // A 4:2:0 source comes as 4:2:2 whose chroma lines each stand for the two lines they cover.
        const bool doubledChroma = first.pixelPacking() == Media::PixelPacking::yuv422p
            && probe.value(QStringLiteral("pix_fmt")).toString() == QLatin1String("yuv420p");
        const QString pixelFormat
            = doubledChroma ? QStringLiteral("yuv420p") : ffmpegPixelFormatOf(first.pixelPacking());
        QVERIFY2(!pixelFormat.isEmpty(), qPrintable(QString::number(int(first.pixelPacking()))));
        QString error;
        const QByteArray decoded = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
             QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), pixelFormat},
            &error);
        QVERIFY2(!decoded.isEmpty(), qPrintable(error));
        QByteArray all = decoded;
        if (doubledChroma) {
            all.clear();
            const int w = size.width();
            const int h = size.height();
            const int chroma = (w + 1) / 2;
            const int frameBytes = w * h + 2 * chroma * ((h + 1) / 2);
            for (int at = 0; at + frameBytes <= decoded.size(); at += frameBytes) {
                all += decoded.mid(at, w * h);
                for (int plane = 0; plane < 2; ++plane) {
                    const int start = at + w * h + plane * chroma * ((h + 1) / 2);
                    for (int y = 0; y < h; ++y)
                        all += decoded.mid(start + (y / 2) * chroma, chroma);
                }
            }
        }
        const QByteArray firstBytes = ReaderTestSupport::pictureLines(first);
        QCOMPARE(all.size(), firstBytes.size() * frames);
        for (int frame = 0; frame < frames; ++frame) {
            QVERIFY(pictures->seek(frame));
            const QByteArray got = ReaderTestSupport::pictureLines(pictures->getPicture());
            QVERIFY2(got == all.mid(frame * firstBytes.size(), firstBytes.size()),
                     qPrintable(QStringLiteral("frame %1").arg(frame)));
        }
    }

    // Audio codings that the container lists reach a decoder and read as ffmpeg decodes them.
    void audioLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        // A fault still open on the row's path, which the row then expects to see; empty when none is.
        QTest::addColumn<QString>("openFault");
        QTest::newRow("AAC in TS") << "mpeg2-aac.ts" << QString();
        // Its first two audio packets come before the first picture in the file.
        QTest::newRow("SMPTE 302M in TS") << "mpeg2-302m-closed.ts" << QString();
        QTest::newRow("MPEG audio in TS, starting before the first picture") << "mpeg2-mp2-open.ts" << QString();
        QTest::newRow("AES3 in D-10 MXF") << "d10.mxf" << QString();
        // All its sound comes before its first picture: more packets than a stream holds.
        QTest::newRow("WMA by asfmux, all before the first picture") << "asfmux-wmv2.wmv" << QString();
        QTest::newRow("MP3 in FLV, 5 s ahead of the pictures") << "sound-5s-ahead.flv" << QString();
        QTest::newRow("MP3 in FLV, 3 s ahead of the pictures, groups of 50")
            << "flv1-gop50-sound-3s-ahead.flv" << QString();
        QTest::newRow("AAC in MP4 by mp4mux, 5 s interleave") << "mp4mux-5s-interleave.mp4" << QString();
        QTest::newRow("PCM in MOV, 5 s ahead of the pictures") << "sound-5s-ahead.mov" << QString();
        // ".snd" names several formats: the content decides.
        QTest::newRow("AIFF by sox named .snd") << "sox-aiff.snd" << QString();
        QTest::newRow("WAV by sox named .snd") << "sox-wav.snd" << QString();
    }
    void audioLikeFfmpeg()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        const std::unique_ptr<Media::Reader> reader = openFormatsFixture(path);
        QVERIFY(reader);
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        QString error;
        const QByteArray expected = ffmpegSound(path, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const int frameBytes = int(audio->decodedSpec().storageByteCount(1));
        QVERIFY(frameBytes > 0);
        const qint64 samples = expected.size() / frameBytes;
        QByteArray got;
        for (qint64 at = 0; at < samples;) {
            const int count = int(qMin<qint64>(1920, samples - at));
            const Media::InterleavedAudio chunk = audio->getAudio(count);
            QCOMPARE(chunk.sampleCount(), count);
            got += chunk.section().toByteArray();
            at += count;
        }
        QCOMPARE(got.size(), expected.size());
        // The samples decode as ffmpeg's; where the reader's audio starts is checked apart, so that
        // an open fault of the start shows as that.
        int lostBytes = -1;
        for (int lost = 0; lost < qMin(got.size() / 2, 16384 * frameBytes) && lostBytes < 0; lost += frameBytes) {
            const int compared = qMin(got.size() - lost, 48000 * frameBytes);
            if (got.left(compared) == expected.mid(lost, compared))
                lostBytes = lost;
        }
        QVERIFY2(lostBytes >= 0, "the samples are not ffmpeg's");
        QFETCH(QString, openFault);
        if (!openFault.isEmpty())
            QEXPECT_FAIL("", qPrintable(openFault), Abort);
        QCOMPARE(lostBytes / frameBytes, 0);
        QVERIFY(got == expected);
    }

    // Sound whose start time comes before the first picture's is left out up to the picture, and
    // sound that starts after it plays after silence up to its start, sample for sample as ffmpeg
    // decodes it; an encoder's priming (ffmpeg starts the pictures after it) and sound on a clock
    // of its own (asfmux's ends 1000 hours before its pictures) are kept.
    void soundStartAgainstTheFirstPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("moved");
        QTest::newRow("MP3 in FLV, 2 s early") << "sound-2s-early.flv" << true;
        QTest::newRow("WMA in ASF, 2 s early") << "sound-2s-early.wmv" << true;
        QTest::newRow("MP3 in FLV, 0.475 s late") << "sound-late.flv" << true;
        QTest::newRow("WMA in ASF, 0.457 s late") << "sound-late.wmv" << true;
        QTest::newRow("MP3 by flvmux, 0.5 s late") << "flvmux-sound-late.flv" << true;
        QTest::newRow("MP3 in FLV, the encoder's priming") << "flv1.flv" << false;
        QTest::newRow("WMA in ASF, the encoder's priming") << "wmv2.wmv" << false;
        QTest::newRow("WMA by asfmux, 1000 hours before its pictures") << "asfmux-wmv2.wmv" << false;
    }
    void soundStartAgainstTheFirstPicture()
    {
        QFETCH(QString, name);
        QFETCH(bool, moved);
        const QString path = Testing::MediaFixtures::path(name);
        const auto stream = [&path](const QString& selector) {
            return ReaderTestSupport::probe(path, selector, {QStringLiteral("-show_streams")})
                .value(QStringLiteral("streams"))
                .toArray()
                .at(0)
                .toObject();
        };
        const QJsonObject sound = stream(QStringLiteral("a:0"));
        // In microseconds, as ffprobe gives them, so that a half sample rounds away from 0 as ffmpeg's does.
        const auto start = [](const QJsonObject& of) {
            return qRound64(of.value(QStringLiteral("start_time")).toString().toDouble() * 1e6);
        };
        const int rate = sound.value(QStringLiteral("sample_rate")).toString().toInt();
        QVERIFY(rate > 0);
        // Below 0 where the sound starts first.
        const qint64 apart = (start(sound) - start(stream(QStringLiteral("v:0")))) * rate;
        const qint64 late = moved ? (apart + (apart < 0 ? -500000 : 500000)) / 1000000 : 0;
        QVERIFY(!moved || qAbs(late) > rate / 4);
        const std::unique_ptr<Media::Reader> reader = openFormatsFixture(path);
        QVERIFY(reader);
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        QString error;
        const QByteArray decoded = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-f"),
             QStringLiteral("s16le")},
            &error);
        QVERIFY2(!decoded.isEmpty(), qPrintable(error));
        const int frameBytes = int(audio->decodedSpec().storageByteCount(1));
        QVERIFY(frameBytes > 0);
        const int silence = int(qMax<qint64>(0, late));
        const QByteArray expected = QByteArray(silence * frameBytes, '\0')
            + decoded.mid(int(qMax<qint64>(0, -late) * frameBytes), (rate - silence) * frameBytes);
        QCOMPARE(expected.size(), rate * frameBytes);
        const Media::InterleavedAudio got = audio->getAudio(rate);
        QCOMPARE(got.sampleCount(), rate);
        QVERIFY(got.section().toByteArray() == expected);
    }

    // The start timecode that ffprobe finds in the file.
    void startTimecodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("timecode");
        QTest::newRow("DV subcode") << "dv-timecode.dv"
                                    << "00:00:59;28";
        QTest::newRow("MPEG-2 program stream, first group") << "mpeg2-mp2-closed.mpg"
                                                            << "01:02:03:04";
        QTest::newRow("MPEG-2 transport stream, first group") << "mpeg2-mp2-open.ts"
                                                              << "10:00:00:00";
    }
    void startTimecodes()
    {
        QFETCH(QString, name);
        QFETCH(QString, timecode);
        const QString path = Testing::MediaFixtures::path(name);
        QCOMPARE(probeStartTimecode(path), timecode);
        const std::unique_ptr<Media::Reader> reader = openFormatsFixture(path);
        QVERIFY(reader);
        QCOMPARE(reader->results().startTimecode.toString(Media::Timecode::FormatDisplay), timecode);
    }

    // A gap in the numbering: the frames run on past it, whichever frame the file set names, and the
    // warning names the gap. The first file's number (one hour at 24 frames a second) gives the start
    // timecode of DPX frames whose headers hold none.
    void sequenceWithAGap_data()
    {
        QTest::addColumn<QString>("named");
        QTest::newRow("the first frame") << "shot_0086400.dpx";
        QTest::newRow("a frame past the gap") << "shot_0086410.dpx";
    }
    void sequenceWithAGap()
    {
        QFETCH(QString, named);
        const QDir frames(Testing::MediaFixtures::path(QStringLiteral("dpx8")));
        const QStringList names = frames.entryList({QStringLiteral("*.dpx")}, QDir::Files, QDir::Name);
        QCOMPARE(names.size(), 10);
        Testing::TemporaryFolder folder;
        for (int i = 0; i < names.size(); ++i) {
            const int number = 86400 + i + (i >= 6 ? 4 : 0);
            QVERIFY(QFile::copy(frames.filePath(names.at(i)),
                                folder.filePath(QStringLiteral("shot_%1.dpx").arg(number, 7, 10, QLatin1Char('0')))));
        }
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^ImageSeqDir::scan: gap in the numbering from 86405 to 86410 in .* - "
                                                "the frames run on with shot_0086410.dpx$"));
        const std::unique_ptr<Media::Reader> reader = openFormatsFixture(folder.filePath(named));
        QVERIFY(reader);
        Media::PictureStream* pictures = reader->pictureStream();
        QVERIFY(pictures);
        QCOMPARE(pictures->frameCount(), 10);
        QVERIFY(pictures->seek(9));
        QVERIFY(!pictures->getPicture().isNull());
        QCOMPARE(reader->results().startTimecode.toString(Media::Timecode::FormatPlain), QStringLiteral("01:00:00:00"));
    }
};

RIZIVE_TEST(ReaderFormatsTest)
#include "ReaderFormatsTest.moc"
