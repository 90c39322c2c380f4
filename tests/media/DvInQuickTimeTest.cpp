#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/GeneralReader.h"
#include "media/reader/Reader.h"
#include "media/reader/output/PictureStream.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

namespace DvInQuickTimeTests {

std::unique_ptr<Media::Reader> openDvFixture(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::forFile(QFileInfo(path)));
    std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
    if (!reader || !reader->initialize())
        return nullptr;
    return reader;
}

QJsonObject probeDvStream(const QString& path, const QString& stream)
{
    return ReaderTestSupport::probe(path, stream, {QStringLiteral("-show_streams")})
        .value(QStringLiteral("streams"))
        .toArray()
        .at(0)
        .toObject();
}

// Every frame once, jumping back and forth (3 has no common divisor with the counts here), then
// the first frame again after the last.
QList<int> dvJumpOrder(int frames)
{
    QList<int> order;
    for (int i = 0; i < frames; ++i)
        order.append((i * 3 + frames / 2) % frames);
    order << frames - 1 << 0;
    return order;
}

} // namespace DvInQuickTimeTests

using namespace DvInQuickTimeTests;

// DV in QuickTime as GStreamer's qtmux writes it, whose code names DV25 whatever the frames hold
// ("dvcp" at 25 frames a second, "dvc " otherwise): the DVCPRO HD and DVCPRO50 frames read as their
// own headers say, as ffmpeg reads them, on every track: the pictures, each reached by a jump, are
// ffmpeg's, the frames are ffprobe's count, the sound is ffmpeg's sample for sample and the start
// timecode is the timecode track's.
class DvInQuickTimeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void readsAsItsFramesSay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoding");
        // Where the file has a sound track and a timecode track.
        QTest::addColumn<bool>("soundAndTimecode");
        QTest::newRow("DVCPRO HD 1080i50 as dvcp") << "qtmux-dvcprohd-1080i50.mov"
                                                   << "dv100 pal 1080i" << true;
        // avenc_dvvideo codes 720p at 50 frames a second as frames of the 60-frame system.
        QTest::newRow("DVCPRO HD 720p50 as dvc") << "qtmux-dvcprohd-720p50.mov"
                                                 << "dv100 ntsc 720p" << true;
        QTest::newRow("DVCPRO HD 1080i60 as dvc") << "qtmux-dvcprohd-1080i60.mov"
                                                  << "dv100 ntsc 1080i" << false;
        QTest::newRow("DVCPRO HD 720p60 as dvc") << "qtmux-dvcprohd-720p60.mov"
                                                 << "dv100 ntsc 720p" << false;
        // The code's size, another sampling.
        QTest::newRow("DVCPRO50 PAL as dvcp") << "qtmux-dvcpro50-pal.mov"
                                              << "dv50 pal" << false;
        QTest::newRow("DVCPRO50 NTSC as dvc") << "qtmux-dvcpro50-ntsc.mov"
                                              << "dv50 ntsc" << false;
        // Where the code's row is right it stays.
        QTest::newRow("DV25 PAL by ffmpeg") << "dv25-pal.mov"
                                            << "dv25 pal consumer" << false;
    }
    void readsAsItsFramesSay()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoding);
        QFETCH(bool, soundAndTimecode);
        const QString path = Testing::MediaFixtures::path(name);
        const std::unique_ptr<Media::Reader> reader = openDvFixture(path);
        QVERIFY2(reader, "the reader does not open");
        const auto* general = dynamic_cast<Media::GeneralReader*>(reader.get());
        QVERIFY(general);
        QCOMPARE(general->encoding().internalName(), encoding);
        const QJsonObject video = probeDvStream(path, QStringLiteral("v:0"));
        const Media::FrameSize size(video.value(QStringLiteral("width")).toInt(),
                                    video.value(QStringLiteral("height")).toInt());
        QCOMPARE(general->encoding().frameSize(), size);

        Media::PictureStream* pictures = reader->pictureStream();
        QVERIFY(pictures);
        const int frames = video.value(QStringLiteral("nb_frames")).toString().toInt();
        QCOMPARE(pictures->frameCount(), frames);
        // The DV decoder gives packed 4:2:2, which ffmpeg's 4:2:2 frames are in its packing.
        QString error;
        const QByteArray decoded = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-fps_mode"),
             QStringLiteral("passthrough"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuyv422")},
            &error);
        QVERIFY2(!decoded.isEmpty(), qPrintable(error));
        const int frameBytes = size.width() * size.height() * 2;
        QCOMPARE(decoded.size(), frameBytes * frames);
        const bool subsampled = video.value(QStringLiteral("pix_fmt")).toString() != QLatin1String("yuv422p");
        for (int frame : dvJumpOrder(frames)) {
            const QString where = QStringLiteral("frame %1").arg(frame);
            QVERIFY2(pictures->seek(frame), qPrintable(where));
            const Media::Picture picture = pictures->getPicture();
            QVERIFY2(!picture.isNull(), qPrintable(where));
            QCOMPARE(picture.pixelPacking(), Media::PixelPacking::yuv422);
            const QByteArray got = ReaderTestSupport::pictureLines(picture);
            const QByteArray want = decoded.mid(frame * frameBytes, frameBytes);
            if (!subsampled) {
                QVERIFY2(got == want, qPrintable(where));
                continue;
            }
            // 4:2:0 reaches 4:2:2 by ffmpeg's scaler on one side and by the decoder on the other:
            // the luma is the same.
            QCOMPARE(got.size(), want.size());
            for (int i = 0; i < got.size(); i += 2)
                QVERIFY2(got.at(i) == want.at(i), qPrintable(where));
        }
        if (!soundAndTimecode)
            return;

        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        const QByteArray sound = ReaderTestSupport::ffmpegSound(path, &error);
        QVERIFY2(!sound.isEmpty(), qPrintable(error));
        const int sampleBytes = int(audio->decodedSpec().storageByteCount(1));
        QCOMPARE(sampleBytes, 4);
        QVERIFY(pictures->seek(0));
        QByteArray got;
        for (qint64 at = 0, samples = sound.size() / sampleBytes; at < samples;) {
            const int count = int(qMin<qint64>(1920, samples - at));
            const Media::InterleavedAudio chunk = audio->getAudio(count);
            QCOMPARE(chunk.sampleCount(), count);
            got += chunk.section().toByteArray();
            at += count;
        }
        QVERIFY(got == sound);

        const QString timecode
            = video.value(QStringLiteral("tags")).toObject().value(QStringLiteral("timecode")).toString();
        QCOMPARE(timecode, QStringLiteral("10:00:00:00"));
        QCOMPARE(reader->results().startTimecode.toString(Media::Timecode::FormatDisplay), timecode);
    }
};

RIZIVE_TEST(DvInQuickTimeTest)
#include "DvInQuickTimeTest.moc"
