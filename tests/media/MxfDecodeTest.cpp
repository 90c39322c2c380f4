#include "DecoderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/PictureStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

namespace MxfDecodeTests {

std::unique_ptr<Media::Reader> openMxf(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::forFile(QFileInfo(path)));
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
    if (!reader || !reader->initialize() || !reader->pictureStream())
        return nullptr;
    return reader;
}

// Every frame once, in an order that jumps forwards and backwards across groups (7 and the frame
// count have no common divisor unless the count is a multiple of 7), and last the final frames in order.
QList<int> seekOrder(int frames)
{
    QList<int> order;
    for (int i = 0; i < frames; ++i)
        order.append(i * 7 % frames);
    for (int frame = qMax(0, frames - 3); frame < frames; ++frame)
        order.append(frame);
    return order;
}

// An index that lies: every entry of every index table segment made a key frame (key-frame offset 0,
// random access), as a writer that marks each edit unit so would leave it. False when the file
// holds no index entries.
bool markEveryEntryKey(QByteArray& file)
{
    const QByteArray segmentKey = QByteArray::fromHex("060e2b34025301010d01020101100100");
    bool marked = false;
    for (int at = file.indexOf(segmentKey); at >= 0; at = file.indexOf(segmentKey, at + 16)) {
        int length = quint8(file.at(at + 16));
        int value = at + 17;
        if (length & 0x80) {
            const int bytes = length & 0x7F;
            length = 0;
            for (int i = 0; i < bytes; ++i)
                length = length << 8 | quint8(file.at(at + 17 + i));
            value += bytes;
        }
        for (int item = value; item + 4 <= value + length && item + 4 <= file.size();) {
            const quint16 tag = qFromBigEndian<quint16>(file.constData() + item);
            const quint16 size = qFromBigEndian<quint16>(file.constData() + item + 2);
            if (tag == 0x3F0A && size >= 8) {
                const quint32 count = qFromBigEndian<quint32>(file.constData() + item + 4);
                const quint32 entryBytes = qFromBigEndian<quint32>(file.constData() + item + 8);
                for (quint32 e = 0; entryBytes >= 3 && 8 + (e + 1) * entryBytes <= size && e < count; ++e) {
                    const int entry = item + 12 + int(e * entryBytes);
                    file[entry + 1] = 0;
                    file[entry + 2] = char(quint8(file.at(entry + 2)) | 0x80);
                    marked = true;
                }
            }
            item += 4 + size;
        }
    }
    return marked;
}

// The luma lines of a picture, without the padding of its stride.
QByteArray lumaOf(const Media::Picture& picture, int width, int height)
{
    QByteArray luma;
    if (picture.isNull())
        return luma;
    const Media::Plane& plane = picture.plane(0);
    const Mem::ReadAccess bytes = plane.section().read();
    if (!bytes || plane.fullBytesPerLine() < width || bytes.length() < plane.fullBytesPerLine() * height)
        return luma;
    for (int y = 0; y < height; ++y)
        luma.append(reinterpret_cast<const char*>(bytes.constData()) + y * plane.fullBytesPerLine(), width);
    return luma;
}

} // namespace MxfDecodeTests

// Long-GOP MPEG-2 in MXF through the reader factory and the decoder the general reader chooses:
// every frame, each reached by a seek, has the luma that ffmpeg decodes for it. Seeks start
// decoding in the group before the frame's, whose first B pictures lack their earlier reference,
// so this holds only when those pictures are counted; the last group is a short one. The same for
// files of GStreamer's mxfmux, whose coding the essence tells.
class MxfDecodeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void seekedPicturesMatchFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        // ffmpeg's own sampling of the file, so that its luma is the decoded one, unconverted.
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("4:2:0, groups of 15 with two B pictures") << "mpeg2-420.mxf"
                                                                 << "yuv420p" << 64 << 48;
        QTest::newRow("4:2:2, groups of 12 with two B pictures") << "mpeg2-422.mxf"
                                                                 << "yuv422p" << 64 << 48;
        // One sequence header for the whole stream, and a coding label that names only MPEG-2.
        QTest::newRow("mpeg2enc in mxfmux") << "mxfmux-mpeg2enc.mxf"
                                            << "yuv420p" << 720 << 576;
        QTest::newRow("mpeg2enc in mxfmux, NTSC") << "mxfmux-mpeg2enc-ntsc.mxf"
                                                  << "yuv420p" << 720 << 480;
        QTest::newRow("mpeg2enc in mxfmux, PAL 16:9") << "mxfmux-mpeg2enc-pal-16x9.mxf"
                                                      << "yuv420p" << 720 << 576;
        QTest::newRow("JPEG 2000 in mxfmux, a label that is none") << "mxfmux-jpeg2000.mxf"
                                                                   << "yuv420p" << 64 << 48;
        QTest::newRow("H.264 with B pictures in mxfmux") << "mxfmux-h264.mxf"
                                                         << "yuv420p" << 64 << 48;
        // Open groups whose leading B pictures are stored after the I picture they show before:
        // decoding from a later group's key frame leaves them out (the decoder drops them).
        QTest::newRow("H.264 with open groups in mxfmux") << "mxfmux-h264-open-gop.mxf"
                                                          << "yuv420p" << 64 << 48;
    }
    void seekedPicturesMatchFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QString, pixelFormat);
        QFETCH(int, width);
        QFETCH(int, height);
        const int frameBytes = pixelFormat == QLatin1String("yuv422p") ? width * height * 2 : width * height * 3 / 2;
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-fps_mode"),
             QStringLiteral("passthrough"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
             QStringLiteral("-pix_fmt"), pixelFormat},
            &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const int frames = expected.size() / frameBytes;

        const std::unique_ptr<Media::Reader> reader = MxfDecodeTests::openMxf(path);
        QVERIFY(reader);
        Media::PictureStream* pictures = reader->pictureStream();
        QCOMPARE(pictures->frameCount(), frames);
        for (int frame : MxfDecodeTests::seekOrder(frames)) {
            QVERIFY(pictures->seek(frame));
            const QByteArray luma = MxfDecodeTests::lumaOf(pictures->getPicture(), width, height);
            QVERIFY2(luma == expected.mid(frame * frameBytes, width * height),
                     qPrintable(QStringLiteral("frame %1").arg(frame)));
        }
    }

    // A reader's first seek may go anywhere: to the last frame of a stream whose one sequence
    // header comes with its first picture (mpeg2enc's), the decoder knowing nothing yet.
    void firstSeekMatchesFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("mpeg2enc, PAL 4:3") << "mxfmux-mpeg2enc.mxf" << 720 << 576;
        QTest::newRow("mpeg2enc, NTSC") << "mxfmux-mpeg2enc-ntsc.mxf" << 720 << 480;
        QTest::newRow("mpeg2enc, PAL 16:9") << "mxfmux-mpeg2enc-pal-16x9.mxf" << 720 << 576;
    }
    void firstSeekMatchesFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, height);
        const int frameBytes = width * height * 3 / 2;
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-fps_mode"),
             QStringLiteral("passthrough"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
            &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        const int frames = expected.size() / frameBytes;
        for (int frame : {frames - 1, frames - 2, frames / 2}) {
            const std::unique_ptr<Media::Reader> reader = MxfDecodeTests::openMxf(path);
            QVERIFY(reader);
            Media::PictureStream* pictures = reader->pictureStream();
            QCOMPARE(pictures->frameCount(), frames);
            QVERIFY(pictures->seek(frame));
            const QByteArray luma = MxfDecodeTests::lumaOf(pictures->getPicture(), width, height);
            QVERIFY2(luma == expected.mid(frame * frameBytes, width * height),
                     qPrintable(QStringLiteral("frame %1").arg(frame)));
        }
    }

    // mxfmux's MPEG-2 with B pictures, its index giving every temporal offset as 0, and the same
    // file with an index that calls every picture a key frame: every frame after a seek is the
    // one ffmpeg's decoder gives and GStreamer's decode of the file agrees with; the lying index
    // sends decoding to the pictures whose own headers say intra.
    void mpeg2IndexQuirksSeekLikeFfmpeg_data()
    {
        QTest::addColumn<bool>("lyingIndex");
        QTest::newRow("mxfmux's index") << false;
        QTest::newRow("every picture a key frame") << true;
    }
    void mpeg2IndexQuirksSeekLikeFfmpeg()
    {
        QFETCH(bool, lyingIndex);
        const int width = 720;
        const int height = 576;
        const int frameBytes = width * height * 3 / 2;
        const QString path = Testing::MediaFixtures::path(QStringLiteral("mxfmux-mpeg2-420.mxf"));
        QString error;
        const QList<QByteArray> expected
            = DecoderTestSupport::ffmpegFrames(path, QStringLiteral("yuv420p"), frameBytes, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        QFile gstreamer(Testing::MediaFixtures::path(QStringLiteral("mxfmux-mpeg2-420.yuv")));
        QVERIFY(gstreamer.open(QIODevice::ReadOnly));
        QCOMPARE(gstreamer.readAll(), expected.join());

        QString read = path;
        QTemporaryDir folder;
        if (lyingIndex) {
            QFile original(path);
            QVERIFY(folder.isValid() && original.open(QIODevice::ReadOnly));
            QByteArray bytes = original.readAll();
            QVERIFY(MxfDecodeTests::markEveryEntryKey(bytes));
            read = folder.filePath(QStringLiteral("every-frame-key.mxf"));
            QFile lying(read);
            QVERIFY(lying.open(QIODevice::WriteOnly) && lying.write(bytes) == bytes.size());
        }
        const std::unique_ptr<Media::Reader> reader = MxfDecodeTests::openMxf(read);
        QVERIFY(reader);
        Media::PictureStream* pictures = reader->pictureStream();
        QCOMPARE(pictures->frameCount(), expected.size());
        for (int frame : MxfDecodeTests::seekOrder(expected.size())) {
            QVERIFY(pictures->seek(frame));
            QVERIFY2(MxfDecodeTests::lumaOf(pictures->getPicture(), width, height)
                         == expected.at(frame).left(width * height),
                     qPrintable(QStringLiteral("frame %1").arg(frame)));
        }
    }

    void avcLabelsDecodeLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        // ffmpeg's own sampling of the file: 8-bit pictures compare by their luma, 10-bit ones whole.
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // ffmpeg labels H.264 by its profile: long groups with B pictures, each to the H.264 decoder
        // (the High and High 4:2:2 labels name the catalogue's long-GOP XAVC encodings).
        QTest::newRow("ffmpeg, Baseline") << "h264-baseline.mxf"
                                          << "yuv420p" << 64 << 48;
        QTest::newRow("ffmpeg, Main") << "h264-main.mxf"
                                      << "yuv420p" << 64 << 48;
        QTest::newRow("ffmpeg, High") << "h264.mxf"
                                      << "yuv420p" << 64 << 48;
        QTest::newRow("ffmpeg, High 10") << "h264-high10.mxf"
                                         << "yuv420p10le" << 64 << 48;
        QTest::newRow("ffmpeg, High 4:2:2") << "h264-high422.mxf"
                                            << "yuv422p" << 64 << 48;
        QTest::newRow("ffmpeg, High 4:4:4") << "h264-high444.mxf"
                                            << "yuv444p" << 64 << 48;
        // Intra-only profiles: the AVC-Intra labels stay with the AVC-Intra decoder.
        QTest::newRow("ffmpeg, High 10 Intra") << "h264-high10-intra.mxf"
                                               << "yuv420p10le" << 320 << 240;
        QTest::newRow("ffmpeg, High 4:2:2 Intra") << "h264-high422-intra.mxf"
                                                  << "yuv422p" << 320 << 240;
        QTest::newRow("ffmpeg, High 4:4:4 Intra") << "h264-high444-intra.mxf"
                                                  << "yuv444p" << 320 << 240;
        QTest::newRow("ffmpeg, AVC-Intra 50") << "avci50.mxf"
                                              << "yuv420p10le" << 1440 << 1080;
        QTest::newRow("ffmpeg, AVC-Intra 100") << "avci100.mxf"
                                               << "yuv422p10le" << 1920 << 1080;
        // mxfmux gives every profile the one generic H.264 label.
        QTest::newRow("mxfmux, High 4:2:2 10-bit") << "mxfmux-h264-422-10bit.mxf"
                                                   << "yuv422p10le" << 64 << 48;
    }
    // H.264 in MXF under each coding label its writers give it: every frame, each reached by a seek,
    // is the one ffmpeg decodes.
    void avcLabelsDecodeLikeFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QString, pixelFormat);
        QFETCH(int, width);
        QFETCH(int, height);
        const bool tenBit = pixelFormat.endsWith(QLatin1String("10le"));
        const int samples = pixelFormat.startsWith(QLatin1String("yuv420p")) ? 3
            : pixelFormat.startsWith(QLatin1String("yuv422p"))               ? 4
                                                                             : 6;
        const int frameBytes = width * height * samples / 2 * (tenBit ? 2 : 1);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        const QList<QByteArray> expected = DecoderTestSupport::ffmpegFrames(path, pixelFormat, frameBytes, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));

        const std::unique_ptr<Media::Reader> reader = MxfDecodeTests::openMxf(path);
        QVERIFY(reader);
        Media::PictureStream* pictures = reader->pictureStream();
        QCOMPARE(pictures->frameCount(), expected.size());
        for (int frame : MxfDecodeTests::seekOrder(expected.size())) {
            const QString where = QStringLiteral("frame %1").arg(frame);
            QVERIFY2(pictures->seek(frame), qPrintable(where));
            const Media::Picture picture = pictures->getPicture();
            if (tenBit) {
                const QString difference = DecoderTestSupport::comparePicture(
                    picture, expected.at(frame), width, height, 10, pixelFormat.startsWith(QLatin1String("yuv420p")));
                QVERIFY2(difference.isEmpty(), qPrintable(where + QStringLiteral(": ") + difference));
            } else {
                QVERIFY2(MxfDecodeTests::lumaOf(picture, width, height) == expected.at(frame).left(width * height),
                         qPrintable(where));
            }
        }
    }
};

RIZIVE_TEST(MxfDecodeTest)
#include "MxfDecodeTest.moc"
