#include "DecoderTestSupport.h"
#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/FrameStream.h"
#include "media/stream/MediaFileSet.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtTest/QTest>

namespace {

constexpr int width = 128;
constexpr int height = 96;
// Pictures read on after each jump's own.
constexpr int readOnFrames = 15;

// Jumps into and across groups of `group` frames: the middle of the second, its first frames and
// the last of the first, the frames about the second's key picture, the last frame, and back.
QList<int> jumpsAcrossGroups(int group)
{
    return {group + group / 2, 1, group - 1,    group + 2, 2 * group - 1, group, group / 2,
            2 * group + 1,     3, 2 * group - 2};
}

// A fixture opened by the reader beside ffmpeg's decode of every frame of it.
struct JumpFile
{
    QList<QByteArray> frames;
    std::unique_ptr<Media::Reader> reader;
    Media::FrameStream* stream = nullptr;
    QString error;

    // False, with the reason in error, when ffmpeg or the reader cannot read it or they count its frames
    // apart.
    bool open(const QString& name)
    {
        const QString path = Testing::MediaFixtures::path(name);
        frames = DecoderTestSupport::ffmpegFrames(path, QStringLiteral("yuv420p"), width * height * 3 / 2, &error);
        if (frames.isEmpty())
            return false;
        MediaFileSet set;
        set.setPrimary(path);
        set.setContainerType(FileType::forFile(QFileInfo(path)));
        reader = Media::Reader::create(set);
        if (!reader || !reader->initialize()) {
            error = reader ? reader->errorString() : QStringLiteral("no reader for %1").arg(name);
            return false;
        }
        stream = reader->frameStream();
        if (!stream) {
            error = QStringLiteral("no frame stream in %1").arg(name);
            return false;
        }
        if (stream->frameCount() != frames.size()) {
            error = QStringLiteral("%1 frames, ffmpeg decodes %2").arg(stream->frameCount()).arg(frames.size());
            return false;
        }
        return true;
    }
};

} // namespace

// A jump decodes from the key picture up to its frame, reading the run-up ahead so that the decoder
// may plan it, and may leave out or stand in for the pictures the frame does not need: the frame,
// and every frame read on from it, must still be the one ffmpeg decodes. Pictures a stand-in
// replaced that later pictures are decoded from would show in the frames read on. Files from
// libx264 with the benchmark's settings and with the tools of the coding that touch references
// (B pictures as references, more reference pictures, weighted prediction, slices, CAVLC,
// interlacing), from the x264 command line and from GStreamer's encoder and muxers.
class H264JumpTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void jumpsGiveFfmpegsPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("jumps");
        // Groups of 12, display order I B B P B B P B B P B P (or B B at the end): 12 the key
        // picture, 13 and 14 the B pictures before the P at 15, 23 the last of a group, 24 the first
        // of the next. Each jump starts far from its frame, so that it decodes afresh.
        const QList<int> twelves{12, 30, 14, 0, 15, 29, 13, 2, 23, 5, 24, 11, 22};
        QTest::newRow("disposable B pictures") << QStringLiteral("run-up-b-none.mov") << twelves;
        QTest::newRow("B pictures as references") << QStringLiteral("run-up-b-pyramid.mov") << twelves;
        QTest::newRow("groups of 50, veryfast") << QStringLiteral("run-up-veryfast.mov") << jumpsAcrossGroups(50);
        // A run-up longer than the packets the stream holds.
        QTest::newRow("a group of 100") << QStringLiteral("run-up-group-of-100.mov")
                                        << QList<int>{95, 1, 99, 60, 100, 104};
        const QList<int> twentyFours = jumpsAcrossGroups(24);
        QTest::newRow("4 references, B pyramid") << QStringLiteral("run-up-refs4-pyramid.mov") << twentyFours;
        QTest::newRow("weighted prediction") << QStringLiteral("run-up-weightp.mov") << twentyFours;
        QTest::newRow("4 slices") << QStringLiteral("run-up-slices.mov") << twentyFours;
        QTest::newRow("CAVLC") << QStringLiteral("run-up-cavlc.mov") << twentyFours;
        QTest::newRow("interlaced") << QStringLiteral("run-up-interlaced.mov") << twentyFours;
        QTest::newRow("x264, B pyramid, 3 references") << QStringLiteral("run-up-x264.mov") << twentyFours;
        QTest::newRow("x264, top field first") << QStringLiteral("run-up-x264-tff.mov") << twentyFours;
        QTest::newRow("x264 FLV") << QStringLiteral("run-up-x264.flv") << twentyFours;
        QTest::newRow("x264enc, qtmux") << QStringLiteral("run-up-x264enc.mov") << twentyFours;
        QTest::newRow("x264enc, mp4mux") << QStringLiteral("run-up-x264enc.mp4") << twentyFours;
        // Its packets say no frame they show: the run-up is fed as read.
        QTest::newRow("AVI") << QStringLiteral("run-up-libx264.avi") << twentyFours;
    }
    void jumpsGiveFfmpegsPictures()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, jumps);
        JumpFile file;
        QVERIFY2(file.open(name), qPrintable(file.error));
        const QList<QByteArray>& frames = file.frames;
        Media::FrameStream* stream = file.stream;
        const int count = stream->frameCount();
        jumps.append(count - 1);
        QString problem;
        for (const int jump : jumps) {
            if (jump >= count || !problem.isEmpty())
                continue;
            if (!stream->seek(jump)) {
                problem = QStringLiteral("the jump to %1 fails").arg(jump);
                break;
            }
            for (int frame = jump; frame <= qMin(jump + readOnFrames, count - 1) && problem.isEmpty(); ++frame) {
                const Media::Picture picture = stream->getFrame().picture();
                if (picture.isNull()) {
                    problem = QStringLiteral("after the jump to %1, no picture of frame %2").arg(jump).arg(frame);
                    break;
                }
                const QByteArray lines = ReaderTestSupport::pictureLines(picture);
                if (lines
                    != DecoderTestSupport::asYuv420Picture(frames.at(frame), picture.pixelPacking(), width, height)) {
                    int shown = -1;
                    for (int i = 0; i < count && shown < 0; ++i) {
                        if (lines
                            == DecoderTestSupport::asYuv420Picture(frames.at(i), picture.pixelPacking(), width, height))
                            shown = i;
                    }
                    problem = QStringLiteral("after the jump to %1, frame %2 shows %3").arg(jump).arg(frame).arg(shown);
                }
            }
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Every frame of two groups of 50 with B pyramids, jumped to afresh (7 and the frame count have
    // no common divisor), and the steps after it: a plan that stands in for a reference some later
    // picture is decoded from, or lets fillers out in the wrong place, shows another frame.
    void everyJumpIntoPyramidsGivesFfmpegsPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("x264, 3 B pictures, 4 references") << QStringLiteral("run-up-x264-pyramid-50.mov");
        QTest::newRow("x264enc, 3 B pictures, 4 references") << QStringLiteral("run-up-x264enc-pyramid-50.mov");
        QTest::newRow("the benchmark's settings") << QStringLiteral("run-up-veryfast.mov");
    }
    void everyJumpIntoPyramidsGivesFfmpegsPictures()
    {
        QFETCH(QString, name);
        constexpr int steps = 2;
        JumpFile file;
        QVERIFY2(file.open(name), qPrintable(file.error));
        const QList<QByteArray>& frames = file.frames;
        Media::FrameStream* stream = file.stream;
        const int count = stream->frameCount();
        QVERIFY(count % 7 != 0);
        QStringList wrong;
        for (int i = 0; i < count; ++i) {
            const int jump = i * 7 % count;
            if (!stream->seek(jump)) {
                wrong.append(QStringLiteral("%1 (the jump fails)").arg(jump));
                continue;
            }
            for (int frame = jump; frame <= qMin(jump + steps, count - 1); ++frame) {
                const Media::Picture picture = stream->getFrame().picture();
                if (picture.isNull()
                    || ReaderTestSupport::pictureLines(picture)
                        != DecoderTestSupport::asYuv420Picture(frames.at(frame), picture.pixelPacking(), width,
                                                               height)) {
                    wrong.append(frame == jump ? QString::number(jump)
                                               : QStringLiteral("%1 (after the jump to %2)").arg(frame).arg(jump));
                    break;
                }
            }
        }
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("%1 of %2 jumps not ffmpeg's: %3")
                                .arg(wrong.size())
                                .arg(count)
                                .arg(wrong.join(QLatin1String(", ")))));
    }

    // x264's intra refresh: one IDR picture, then recovery points that the muxers mark as key
    // frames, each whole only once its refresh has swept the picture. Every frame, jumped to afresh
    // (7 and 150 have no common divisor), is the picture ffmpeg decodes reading from the start: one
    // shown before the last mark's recovery is decoded from the mark before.
    void everyFrameAfterIntraRefreshIsFfmpegs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("x264 FLV") << QStringLiteral("x264-intra-refresh.flv");
        QTest::newRow("mp4mux") << QStringLiteral("x264-intra-refresh-mp4mux.mp4");
        QTest::newRow("mpegtsmux") << QStringLiteral("x264-intra-refresh-mpegtsmux.ts");
        QTest::newRow("ffmpeg MOV") << QStringLiteral("x264-intra-refresh-ffmpeg.mov");
        QTest::newRow("ffmpeg FLV") << QStringLiteral("x264-intra-refresh-ffmpeg.flv");
    }
    void everyFrameAfterIntraRefreshIsFfmpegs()
    {
        QFETCH(QString, name);
        JumpFile file;
        QVERIFY2(file.open(name), qPrintable(file.error));
        const QList<QByteArray>& frames = file.frames;
        Media::FrameStream* stream = file.stream;
        const int count = stream->frameCount();
        QStringList wrong;
        for (int i = 0; i < count; ++i) {
            const int frame = i * 7 % count;
            const Media::Picture picture = stream->seek(frame) ? stream->getFrame().picture() : Media::Picture();
            if (picture.isNull()
                || ReaderTestSupport::pictureLines(picture)
                    != DecoderTestSupport::asYuv420Picture(frames.at(frame), picture.pixelPacking(), width, height))
                wrong.append(QString::number(frame));
        }
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("%1 of %2 frames not ffmpeg's: %3")
                                .arg(wrong.size())
                                .arg(count)
                                .arg(wrong.join(QLatin1String(", ")))));
    }
};

RIZIVE_TEST(H264JumpTest)
#include "H264JumpTest.moc"
