#include "DecoderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/output/FrameStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtTest/QTest>

namespace {

constexpr int seekDropWidth = 64;
constexpr int seekDropHeight = 48;

std::unique_ptr<Media::Reader> openSeekDropVideo(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::forFile(QFileInfo(path)));
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
    if (!reader || !reader->initialize() || !reader->frameStream())
        return nullptr;
    return reader;
}

// The luma of a picture, line by line without padding.
QByteArray seekDropLuma(const Media::Picture& picture)
{
    QByteArray luma;
    if (picture.isNull() || picture.planeCount() < 1 || picture.frameSize().width() != seekDropWidth)
        return luma;
    for (int y = 0; y < seekDropHeight; ++y)
        luma += picture.plane(0).line(y).toByteArray().left(seekDropWidth);
    return luma;
}

} // namespace

// Seeking decodes from the group's start and drops the pictures before the target, which the
// decoders let go without writing them out: after jumps forward and back, within and across groups
// of pictures, the picture is the target's own, exactly as ffmpeg decodes it, and reading on gives
// the frames after it (nothing dropped is handed out, nothing stale stays).
class SeekDropTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void jumpsShowTheTargetAndReadOn_data()
    {
        QTest::addColumn<QString>("name");
        // Groups of 25 with three B pictures: the pictures come out of the decoder reordered.
        QTest::newRow("H.264 with B pictures") << "h264-gop25.mp4";
        // Open groups: a key picture is read before the pictures it is shown after.
        QTest::newRow("HEVC, open groups") << "hevc-gop25.mp4";
        // Cut past its first key picture: the dropped pictures include some before frame 0.
        QTest::newRow("H.264 cut by stream copy") << "h264-cut.mp4";
    }
    void jumpsShowTheTargetAndReadOn()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        const QList<QByteArray> frames = DecoderTestSupport::ffmpegFrames(
            path, QStringLiteral("yuv420p"), seekDropWidth * seekDropHeight * 3 / 2, &error);
        QVERIFY2(!frames.isEmpty(), qPrintable(error));
        QList<QByteArray> lumas;
        for (const QByteArray& frame : frames)
            lumas.append(frame.left(seekDropWidth * seekDropHeight));
        const std::unique_ptr<Media::Reader> reader = openSeekDropVideo(path);
        Media::FrameStream* stream = reader ? reader->frameStream() : nullptr;
        QVERIFY(stream);
        const int count = stream->frameCount();
        QCOMPARE(count, frames.size());
        const int last = count - 1;
        // Forward and back within a group, across groups, onto a group's first and last frames, to
        // the last frame (its pictures come out of the final flush), back to the start, and back to
        // the frame just read past.
        const QList<int> targets{3, 10, 4, 37, 12, 25, 24, last, 0, 26, 27, 49, 13, 30, 14, 11, last - 1, 1, last, 22};
        QString problem;
        for (int target : targets) {
            if (target >= count || !problem.isEmpty())
                continue;
            if (!stream->seek(target)) {
                problem = QStringLiteral("the seek to %1 fails").arg(target);
                break;
            }
            // The target, then two frames read on from it.
            for (int frame = target; frame < qMin(target + 3, count) && problem.isEmpty(); ++frame) {
                // An encoder may repeat a frame: the luma must be the frame's own, whichever else has it too.
                const QByteArray luma = seekDropLuma(stream->getFrame().picture());
                if (luma != lumas.at(frame))
                    problem = QStringLiteral("after the jump to %1, frame %2 shows %3")
                                  .arg(target)
                                  .arg(frame)
                                  .arg(luma.isEmpty() ? -1 : int(lumas.indexOf(luma)));
            }
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

RIZIVE_TEST(SeekDropTest)
#include "SeekDropTest.moc"
