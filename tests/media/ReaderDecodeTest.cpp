#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/audio/UncompressedAudioStream.h"
#include "media/reader/frames/PictureStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>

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

// The digest of every plane's bytes: pictures compare by content, whatever memory holds them.
QByteArray pictureDigest(const Media::Picture& picture)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int p = 0; p < picture.planeCount(); ++p) {
        const Mem::Section& bytes = picture.plane(p).section();
        hash.addData(reinterpret_cast<const char*>(bytes.constData()), int(bytes.length()));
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

} // namespace ReaderDecodeTests

using ReaderDecodeTests::openVideo;
using ReaderDecodeTests::pictureDigest;
using ReaderDecodeTests::readAllAudio;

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
        QTest::newRow("MPEG-2 long GOP in MXF") << "mpeg2-420.mxf" << QString();
        QTest::newRow("MPEG-2 closed GOPs in TS") << "mpeg2-302m-closed.ts" << QString();
        QTest::newRow("MPEG-2 closed GOPs in PS") << "mpeg2-mp2-closed.mpg" << QString();
        QTest::newRow("MPEG-2 open GOPs in TS") << "mpeg2-mp2-open.ts" << QString();
        QTest::newRow("JPEG 2000 in MXF") << "jpeg2000.mxf" << QString();
        QTest::newRow("MPEG-2 in OP-Atom MXF") << "mpeg2-atom.mxf" << QString();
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

    // Compressed audio in files the factory opens reaches the decoder the reader chooses for its
    // encoding, and reads as ffmpeg decodes it.
    void audioDecodesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ffmpegOptions");
        // Frames at the end that libavcodec gives only when drained, which audio decoders never are.
        QTest::addColumn<int>("heldBackFrames");
        // A fault still open on the row's path, which the row then expects to see; empty when none is.
        QTest::addColumn<QString>("openFault");
        // The reader starts the audio at the track's first sample, not where the edit list does.
        const QStringList ignoreEdits{QStringLiteral("-ignore_editlist"), QStringLiteral("1")};
        QTest::newRow("AAC in MP4") << "h264-aac.mp4" << ignoreEdits << 0 << QString();
        // The edit starts inside the first packet, past the encoder's priming.
        QTest::newRow("AC-3 in MOV") << "ac3-stereo.mov" << ignoreEdits << 0 << QString();
        // The first audio packets come before the first picture.
        QTest::newRow("WMA in ASF") << "wmav2-stereo.wmv" << QStringList() << 2048 << QString();
    }
    void audioDecodesLikeFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, ffmpegOptions);
        QFETCH(int, heldBackFrames);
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
        const int compared = got.size() - heldBackFrames * frameBytes;
        QString problem;
        for (int i = 0; problem.isEmpty() && i + 1 < compared; i += 2) {
            const int a = qint16(quint16(uchar(got[i]) | uchar(got[i + 1]) << 8));
            const int b = qint16(quint16(uchar(expected[i]) | uchar(expected[i + 1]) << 8));
            if (a != b)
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
