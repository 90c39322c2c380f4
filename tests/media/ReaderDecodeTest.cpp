#include "DecoderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/FrameStream.h"
#include "media/reader/output/PictureStream.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

#include <limits>

namespace ReaderDecodeTests {

std::unique_ptr<Media::Reader> openVideo(const QString& name)
{
    MediaFileSet set;
    set.setPrimary(Testing::MediaFixtures::path(name));
    set.setContainerType(FileType::forFile(QFileInfo(Testing::MediaFixtures::path(name))));
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
    if (!reader || !reader->initialize() || !reader->pictureStream())
        return nullptr;
    return reader;
}

// The digest of every plane's lines: pictures compare by content, whatever memory holds them and
// whatever lies in the padding past each line.
QByteArray pictureDigest(const Media::Picture& picture)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int p = 0; p < picture.planeCount(); ++p) {
        const Media::Plane& plane = picture.plane(p);
        for (int y = 0; y < plane.lineCount(); ++y) {
            const Mem::ReadAccess line = plane.line(y).read();
            hash.addData(reinterpret_cast<const char*>(line.constData()), int(line.length()));
        }
    }
    return hash.result();
}

// All the reader's decoded audio, read in requests of a video frame's worth at 25 frames per second.
QByteArray readAllAudio(Media::UncompressedAudioStream& audio, qint64 frames)
{
    QByteArray all;
    for (qint64 at = 0; at < frames;) {
        const int count = int(qMin<qint64>(1920, frames - at));
        const Media::InterleavedAudio chunk = audio.getAudio(count);
        if (chunk.sampleCount() != count)
            break;
        all += chunk.section().toByteArray();
        at += count;
    }
    return all;
}

// Whether a picture shows ffmpeg's yuv420p frame `frame` of width x height: no other frame's luma
// lies nearer (the colour conversions on the way may move a sample by one; an encoder may repeat a
// frame).
bool showsFfmpegFrame(const Media::Picture& picture, const QList<QByteArray>& frames, int frame, int width, int height)
{
    if (picture.isNull() || picture.planeCount() < 1 || frame < 0 || frame >= frames.size())
        return false;
    const auto distance = [&](int f) {
        const auto* expected = reinterpret_cast<const uchar*>(frames.at(f).constData());
        qint64 difference = 0;
        for (int y = 0; y < height; ++y) {
            const Mem::ReadAccess line = picture.plane(0).line(y).read();
            for (int x = 0; x < width; ++x)
                difference += x < line.length() ? qAbs(int(line.constData()[x]) - int(expected[y * width + x])) : 255;
        }
        return difference;
    };
    const qint64 own = distance(frame);
    for (int f = 0; f < frames.size(); ++f) {
        if (distance(f) < own)
            return false;
    }
    return true;
}

} // namespace ReaderDecodeTests

using ReaderDecodeTests::openVideo;
using ReaderDecodeTests::pictureDigest;
using ReaderDecodeTests::readAllAudio;
using ReaderDecodeTests::showsFfmpegFrame;

// Files ffmpeg writes, opened by the reader factory and decoded through the decoder the general
// reader chooses for their encoding: every frame decodes, and a seek lands on the picture that
// reading in order gives, across groups of pictures and backwards.
class ReaderDecodeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void seeksMatchReadingInOrder_data()
    {
        QTest::addColumn<QString>("name");
        // A fault still open on the row's path, which the row then expects to see; empty when none is.
        QTest::addColumn<QString>("openFault");
        QTest::newRow("H.264 in MOV") << "h264.mov" << QString();
        QTest::newRow("HEVC in MOV") << "hevc.mov" << QString();
        QTest::newRow("ProRes in MOV") << "prores.mov" << QString();
        QTest::newRow("AVC-Intra 50 in MOV") << "avci50-720p50.mov" << QString();
        QTest::newRow("DV in MOV") << "dv25-pal.mov" << QString();
        QTest::newRow("DNxHD in MOV") << "dnxhd-36-1080p25.mov" << QString();
        QTest::newRow("DPX sequence") << "dpxseq/frame_0001.dpx" << QString();
        QTest::newRow("uncompressed 2vuy in MOV") << "uyvy422.mov" << QString();
        QTest::newRow("v210 with padded lines in MOV") << "v210-128.mov" << QString();
        QTest::newRow("Motion JPEG in MOV") << "mjpeg-420.mov" << QString();
        QTest::newRow("Motion JPEG in AVI") << "mjpeg-422.avi" << QString();
        QTest::newRow("DV stream") << "dv25-pal.dv" << QString();
        QTest::newRow("DNxHR in MOV") << "dnxhr-hq.mov" << QString();
        QTest::newRow("MPEG-4 in AVI") << "mpeg4.avi" << QString();
        // Key frames 50 apart: decoding starts at the file's own key frames.
        QTest::newRow("MPEG-4 in AVI, groups of 50") << "mpeg4-gop50.avi" << QString();
        QTest::newRow("Windows Media, groups of 50") << "wmv2-gop50.wmv" << QString();
        QTest::newRow("Flash video, groups of 50") << "flv1-gop50.flv" << QString();
        // H.264 in FLV holds length-prefixed NAL units and its parameter sets in a configuration
        // record, from every writer.
        QTest::newRow("H.264 in FLV by x264") << "x264-cli.flv" << QString();
        QTest::newRow("H.264 in FLV by flvmux") << "flvmux-h264.flv" << QString();
        QTest::newRow("H.264 in FLV by ffmpeg") << "h264.flv" << QString();
        QTest::newRow("MPEG-2 long GOP in MXF") << "mpeg2-420.mxf" << QString();
        QTest::newRow("MPEG-2 closed GOPs in TS") << "mpeg2-302m-closed.ts" << QString();
        QTest::newRow("MPEG-2 closed GOPs in PS") << "mpeg2-mp2-closed.mpg" << QString();
        QTest::newRow("MPEG-2 open GOPs in TS") << "mpeg2-mp2-open.ts" << QString();
        QTest::newRow("JPEG 2000 in MXF") << "jpeg2000.mxf" << QString();
        QTest::newRow("MPEG-2 in OP-Atom MXF") << "mpeg2-atom.mxf" << QString();
        // GStreamer's mxfmux, whose descriptors leave the coding out or name only its family.
        QTest::newRow("MPEG-2 4:2:2 by mxfmux") << "mxfmux-mpeg2-422.mxf" << QString();
        QTest::newRow("MPEG-2 by mpeg2enc and mxfmux") << "mxfmux-mpeg2enc.mxf" << QString();
        QTest::newRow("DNxHD by mxfmux") << "mxfmux-dnxhd.mxf" << QString();
        QTest::newRow("DV25 by mxfmux") << "mxfmux-dv25.mxf" << QString();
        QTest::newRow("JPEG 2000 by mxfmux") << "mxfmux-jpeg2000.mxf" << QString();
        QTest::newRow("uncompressed UYVY by mxfmux") << "mxfmux-uyvy.mxf" << QString();
        QTest::newRow("H.264 by x264enc and mxfmux") << "mxfmux-h264.mxf" << QString();
    }
    void seeksMatchReadingInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, openFault);
        QString problem;
        const std::unique_ptr<Media::Reader> reader = openVideo(name);
        Media::PictureStream* pictures = reader ? reader->pictureStream() : nullptr;
        const int frames = pictures ? pictures->frameCount() : 0;
        if (!pictures)
            problem = QStringLiteral("the reader does not open");
        const QJsonObject probe = Testing::MediaFixtures::probeStream(Testing::MediaFixtures::path(name));
        if (pictures && probe.contains(QStringLiteral("nb_frames")))
            QCOMPARE(frames, probe.value(QStringLiteral("nb_frames")).toString().toInt());

        QList<QByteArray> inOrder;
        for (int frame = 0; problem.isEmpty() && frame < frames; ++frame) {
            const Media::Picture picture = pictures->seek(frame) ? pictures->getPicture() : Media::Picture();
            if (picture.isNull())
                problem = QStringLiteral("frame %1 does not decode").arg(frame);
            inOrder.append(pictureDigest(picture));
        }
        for (int frame : {frames - 1, 0, frames / 2, 1, frames - 2, frames / 3}) {
            if (!problem.isEmpty() || frames < 2)
                break;
            if (!pictures->seek(frame) || pictureDigest(pictures->getPicture()) != inOrder.at(frame))
                problem = QStringLiteral("a seek to frame %1 gives another picture").arg(frame);
        }
        if (!openFault.isEmpty()) {
            qInfo().noquote() << name << "shows:" << (problem.isEmpty() ? QStringLiteral("nothing") : problem);
            QEXPECT_FAIL("", qPrintable(openFault), Abort);
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(frames > 1);
    }

    void picturesMatchFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        // Open groups: a key frame is read before the frames it shows after.
        QTest::newRow("HEVC, open groups") << "hevc-gop25.mp4";
        QTest::newRow("H.264 with B pictures") << "h264-gop25.mp4";
        // The edit starts past the first key frame, in the middle of a group with B pictures.
        QTest::newRow("H.264 cut by stream copy") << "h264-cut.mp4";
        // Nine frames in, under the file's one key frame: those nine are decoded and not shown.
        QTest::newRow("H.264 cut inside its one group") << "h264-one-gop-cut.mp4";
        QTest::newRow("video after an empty edit") << "delayed-video.mov";
        // The audio, after an empty edit, ends before the video does.
        QTest::newRow("audio after an empty edit") << "delayed-audio.mov";
        // GStreamer's muxers: an empty edit before the sound, or before the picture.
        QTest::newRow("sound after an empty edit, qtmux") << "qtmux-late-sound.mov";
        QTest::newRow("AAC after an empty edit, mp4mux") << "mp4mux-late-aac.mp4";
        QTest::newRow("picture after an empty edit, qtmux") << "qtmux-late-picture.mov";
        QTest::newRow("a fragment per frame, the first in the movie") << "frag-every-frame.mp4";
        QTest::newRow("a fragment per frame, empty movie") << "frag-every-frame-empty.mp4";
        QTest::newRow("short fragments") << "frag-duration.mp4";
        QTest::newRow("short fragments, a movie fragment per track") << "frag-separate-moof.mp4";
        QTest::newRow("a fragment per frame, offsets from the moof") << "frag-base-moof.mp4";
        QTest::newRow("H.264 in FLV by x264, B pictures") << "x264-cli.flv";
        QTest::newRow("H.264 in FLV by flvmux, B pictures") << "flvmux-h264.flv";
    }
    // The frames ffmpeg decodes, in its order, and each one again after seeks to key frames, into
    // groups and to the last frame.
    void picturesMatchFfmpeg()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        const QList<QByteArray> expected
            = DecoderTestSupport::ffmpegFrames(path, QStringLiteral("yuv420p"), 64 * 48 * 3 / 2, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const std::unique_ptr<Media::Reader> reader = openVideo(name);
        Media::PictureStream* pictures = reader ? reader->pictureStream() : nullptr;
        QVERIFY(pictures);
        const int frames = pictures->frameCount();
        QCOMPARE(frames, expected.size());
        QList<int> shown;
        QList<int> inOrder;
        for (int frame = 0; frame < frames; ++frame) {
            inOrder.append(frame);
            const bool shows
                = pictures->seek(frame) && showsFfmpegFrame(pictures->getPicture(), expected, frame, 64, 48);
            shown.append(shows ? frame : -1);
        }
        QCOMPARE(shown, inOrder);
        for (int frame : {frames - 1, 25, 33, 24, 0, frames / 2, 26, 1, 49, frames - 2}) {
            if (frame >= frames)
                continue;
            const QString where = QStringLiteral("after a seek to frame %1").arg(frame);
            QVERIFY2(pictures->seek(frame), qPrintable(where));
            QVERIFY2(showsFfmpegFrame(pictures->getPicture(), expected, frame, 64, 48), qPrintable(where));
        }
    }

    // A reader's first seek goes to a frame past the first group of pictures: its picture is
    // ffmpeg's, also where the stream has its one sequence header at the start.
    void firstSeekOfAReader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frame");
        QTest::newRow("MPEG-2 by mpeg2enc in TS, second group") << "mpeg2enc.ts" << 20;
        QTest::newRow("MPEG-2 by mpeg2enc in TS, last frame") << "mpeg2enc.ts" << 74;
        QTest::newRow("MPEG-2 by mpeg2enc in PS, second group") << "mpeg2enc.mpg" << 20;
        QTest::newRow("MPEG-2 by mpeg2enc in PS, last frame") << "mpeg2enc.mpg" << 74;
        QTest::newRow("bare MPEG-2 by mpeg2enc, second group") << "mpeg2enc-cli.m2v" << 20;
        QTest::newRow("bare MPEG-2 by GStreamer's mpeg2enc, last frame") << "mpeg2enc-gst.m2v" << 74;
        QTest::newRow("MPEG-2 by ffmpeg in TS, header every group") << "mpeg2-mp2-open.ts" << 40;
    }
    void firstSeekOfAReader()
    {
        QFETCH(QString, name);
        QFETCH(int, frame);
        QString error;
        const QList<QByteArray> expected = DecoderTestSupport::ffmpegFrames(
            Testing::MediaFixtures::path(name), QStringLiteral("yuv420p"), 64 * 48 * 3 / 2, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const std::unique_ptr<Media::Reader> reader = openVideo(name);
        Media::PictureStream* pictures = reader ? reader->pictureStream() : nullptr;
        QVERIFY(pictures);
        QCOMPARE(pictures->frameCount(), expected.size());
        QVERIFY(pictures->seek(frame));
        QVERIFY(showsFfmpegFrame(pictures->getPicture(), expected, frame, 64, 48));
        // And back to the start, and on again.
        QVERIFY(pictures->seek(0));
        QVERIFY(showsFfmpegFrame(pictures->getPicture(), expected, 0, 64, 48));
        QVERIFY(pictures->seek(frame - 1));
        QVERIFY(showsFfmpegFrame(pictures->getPicture(), expected, frame - 1, 64, 48));
    }

    // DV in MXF through the reader factory: every frame is ffmpeg's decode packed as 4:2:2, at the
    // size the essence codes whatever raster the file's descriptor names (DVCPRO HD stores 1440
    // samples a line where the descriptor says 1920).
    void dvInMxfMatchesFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("shiftY");
        QTest::newRow("DVCPRO HD 1080i50") << "dvhd.mxf"
                                           << "yuv422p" << 0;
        QTest::newRow("DVCPRO50") << "dv50.mxf"
                                  << "yuv422p" << 0;
        QTest::newRow("DV25 with sound") << "dv25.mxf"
                                         << "yuv420p" << 1;
        QTest::newRow("DV25 by mxfmux, no coding label") << "mxfmux-dv25.mxf"
                                                         << "yuv420p" << 1;
    }
    void dvInMxfMatchesFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QString, pixelFormat);
        QFETCH(int, shiftY);
        const QString path = Testing::MediaFixtures::path(name);
        const QJsonObject probe = Testing::MediaFixtures::probeStream(path);
        const int width = probe.value(QStringLiteral("width")).toInt();
        const int height = probe.value(QStringLiteral("height")).toInt();
        QVERIFY(width > 0 && height > 0);
        QString error;
        const QList<QByteArray> expected = DecoderTestSupport::ffmpegFrames(
            path, pixelFormat, width * height + 2 * (width / 2) * (height >> shiftY), &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const std::unique_ptr<Media::Reader> reader = openVideo(name);
        Media::PictureStream* pictures = reader ? reader->pictureStream() : nullptr;
        QVERIFY(pictures);
        QCOMPARE(pictures->frameCount(), expected.size());
        for (int frame = expected.size() - 1; frame >= 0; --frame) {
            QVERIFY(pictures->seek(frame));
            const Media::Picture picture = pictures->getPicture();
            QVERIFY(!picture.isNull());
            QCOMPARE(picture.frameSize(), Media::FrameSize(width, height));
            const QByteArray packed
                = DecoderTestSupport::packedFromPlanar(expected.at(frame), width, height, 1, shiftY, 8);
            QCOMPARE(DecoderTestSupport::maxPackedDifference(picture, packed, width, height), 0);
        }
    }

    // Main 10 HEVC in MP4 reaches the reader as v210: every frame holds ffmpeg's decoded samples, the
    // chroma of each 4:2:0 line pair on both lines.
    void tenBitHevcMatchesFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("hvc1, B pictures") << "hevc-10bit.mp4" << 64 << 48;
        // Lines of v210 end inside a six-pixel group; hev1.
        QTest::newRow("100 wide, hev1") << "hevc-10bit-100x60.mp4" << 100 << 60;
        // The decoder gives its only picture when the file ends; its bit depth is known from it.
        QTest::newRow("one frame") << "hevc-10bit-1frame.mp4" << 64 << 48;
    }
    void tenBitHevcMatchesFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        const QList<QByteArray> expected
            = DecoderTestSupport::ffmpegFrames(path, QStringLiteral("yuv420p10le"), width * height * 3, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const std::unique_ptr<Media::Reader> reader = openVideo(name);
        Media::PictureStream* pictures = reader ? reader->pictureStream() : nullptr;
        QVERIFY(pictures);
        QCOMPARE(pictures->frameCount(), expected.size());
        for (int frame : {0, 1, expected.size() - 1, 2}) {
            if (frame >= expected.size())
                continue;
            QVERIFY(pictures->seek(frame));
            const Media::Picture picture = pictures->getPicture();
            QCOMPARE(int(picture.pixelPacking()), int(Media::PixelPacking::uyvy10));
            const QString difference
                = DecoderTestSupport::comparePicture(picture, expected.at(frame), width, height, 10, true);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(frame).arg(difference)));
        }
    }

    void audioAfterSeekMatchesReadingInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("PCM in AVI, groups of 50") << "mpeg4-gop50.avi";
        QTest::newRow("WMA in ASF, groups of 50") << "wmv2-gop50.wmv";
        QTest::newRow("MP3 in FLV, groups of 50") << "flv1-gop50.flv";
        QTest::newRow("MP3 in FLV 3 s ahead of the pictures, groups of 50") << "flv1-gop50-sound-3s-ahead.flv";
        // Sound from 2 s before the first picture, left out up to it.
        QTest::newRow("MP3 in FLV starting 2 s early") << "sound-2s-early.flv";
        QTest::newRow("WMA in ASF starting 2 s early") << "sound-2s-early.wmv";
        // Sound from half a second after the first picture, silence up to it.
        QTest::newRow("MP3 in FLV starting 0.475 s late") << "sound-late.flv";
        QTest::newRow("WMA in ASF starting 0.457 s late") << "sound-late.wmv";
        QTest::newRow("MP3 by flvmux starting 0.5 s late") << "flvmux-sound-late.flv";
    }
    // A frame read after a seek carries the picture and the audio that reading in order gives it,
    // though the seek decodes from a key frame far before it.
    void audioAfterSeekMatchesReadingInOrder()
    {
        QFETCH(QString, name);
        const std::unique_ptr<Media::Reader> reader = openVideo(name);
        Media::FrameStream* frames = reader ? reader->frameStream() : nullptr;
        QVERIFY(frames);
        const int count = frames->frameCount();
        QCOMPARE(count, 100);
        QVERIFY(frames->seek(0));
        QList<QByteArray> pictures;
        QList<QByteArray> audio;
        for (int frame = 0; frame < count; ++frame) {
            const Media::Frame read = frames->getFrame();
            QVERIFY(!read.picture().isNull());
            pictures.append(pictureDigest(read.picture()));
            audio.append(read.audio().section().toByteArray());
            QVERIFY(!audio.last().isEmpty());
        }
        for (int frame : {60, 75, 99, 49, 51, 20, 5}) {
            QVERIFY(frames->seek(frame));
            const Media::Frame read = frames->getFrame();
            const QString where = QStringLiteral("frame %1").arg(frame);
            QVERIFY2(pictureDigest(read.picture()) == pictures.at(frame), qPrintable(where));
            QVERIFY2(read.audio().section().toByteArray() == audio.at(frame), qPrintable(where));
        }
    }

    // Compressed audio in files the factory opens reaches the decoder the reader chooses for its
    // encoding, and reads as ffmpeg decodes it.
    void audioDecodesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ffmpegOptions");
        // Frames at the start decoded without the packet before them, which ffmpeg decodes and drops.
        QTest::addColumn<int>("warmUpFrames");
        // How far a sample may lie from ffmpeg's after those.
        QTest::addColumn<int>("tolerance");
        // A fault still open on the row's path, which the row then expects to see; empty when none is.
        QTest::addColumn<QString>("openFault");
        // The edit list leaves out the encoder's priming packet, which the reader decodes and drops
        // as ffmpeg does, so even the first packet has its overlap.
        QTest::newRow("AAC in MP4") << "h264-aac.mp4" << QStringList() << 0 << 0 << QString();
        // The edit starts inside the first packet, past the encoder's priming: the reader starts the
        // audio with that packet, not where the edit list does.
        const QStringList ignoreEdits{QStringLiteral("-ignore_editlist"), QStringLiteral("1")};
        QTest::newRow("AC-3 in MOV") << "ac3-stereo.mov" << ignoreEdits << 0 << 0 << QString();
        // The first audio packets come before the first picture; the last frame comes when the
        // decoder is drained at the end.
        QTest::newRow("WMA in ASF") << "wmav2-stereo.wmv" << QStringList() << 0 << 0 << QString();
        // Other writers: qtmux's AC-3 gives no samples per packet in its sound description; a 5.1
        // sample entry says 2 channels where "dac3" says 6; MPEG audio in "mp4a".
        QTest::newRow("AC-3 in MOV by qtmux") << "qtmux-ac3.mov" << QStringList() << 0 << 0 << QString();
        QTest::newRow("AC-3 5.1 in MP4 by mp4mux") << "mp4mux-ac3-51.mp4" << QStringList() << 0 << 0 << QString();
        QTest::newRow("AC-3 5.1 in MP4") << "ac3-51.mp4" << ignoreEdits << 0 << 0 << QString();
        QTest::newRow("MP3 in MP4 by mp4mux") << "mp4mux-mp3.mp4" << QStringList() << 0 << 0 << QString();
        // ffmpeg's tool decodes MP2 in floating point, the kit's decoder in fixed point.
        QTest::newRow("MP2 in MP4 by mp4mux") << "mp4mux-mp2.mp4" << QStringList() << 0 << 1 << QString();
        QTest::newRow("PCM in fragments by qtmux") << "qtmux-frag-pcm.mov" << QStringList() << 0 << 0 << QString();
    }
    void audioDecodesLikeFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, ffmpegOptions);
        QFETCH(int, warmUpFrames);
        QFETCH(int, tolerance);
        QFETCH(QString, openFault);
        const QString path = Testing::MediaFixtures::path(name);
        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QVERIFY(reader && reader->initialize());
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            ffmpegOptions + QStringList{QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("s16le")},
            &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const int frameBytes = int(audio->decodedSpec().storageByteCount(1));
        QVERIFY(frameBytes > 0);
        const QByteArray got = readAllAudio(*audio, expected.size() / frameBytes);
        QCOMPARE(got.size(), expected.size());
        QString problem;
        for (int i = warmUpFrames * frameBytes; problem.isEmpty() && i + 1 < got.size(); i += 2) {
            const int a = qint16(quint16(uchar(got[i]) | uchar(got[i + 1]) << 8));
            const int b = qint16(quint16(uchar(expected[i]) | uchar(expected[i + 1]) << 8));
            if (qAbs(a - b) > tolerance)
                problem = QStringLiteral("sample %1: %2 not %3").arg(i / 2).arg(a).arg(b);
        }
        if (!openFault.isEmpty()) {
            qInfo().noquote() << name << "shows:" << (problem.isEmpty() ? QStringLiteral("nothing") : problem);
            QEXPECT_FAIL("", qPrintable(openFault), Abort);
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

RIZIVE_TEST(ReaderDecodeTest)
#include "ReaderDecodeTest.moc"
