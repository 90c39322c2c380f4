/*
 * Runs folders of still images through ImageSeqContainer and its video stream and compares the
 * bytes with ffmpeg's decode or with a straight read of the same folder. The usual path is
 * sequenceContainer, initialize, then getData and consume on the stream until an empty section
 * marks the end. Other tests cover numbering gaps, seeks, DPX rates and time codes, separate audio
 * files and input that cannot be read. QTest fails a test whose announced warning never arrives,
 * so the logging filters must let announced warnings through.
 */
#include "DpxTestFiles.h"
#include "ReaderTestSupport.h"
#include "media/reader/GeneralReader.h"
#include "media/reader/Reader.h"
#include "media/reader/imagesequence/ImageSeqContainer.h"
#include "media/reader/imagesequence/ImageSeqVideoStream.h"
#include "media/reader/output/PictureStream.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtTest/QTest>

#include <limits>
#include <memory>

namespace ImageSeqStreamFixtures {

// Absolute paths of a fixture folder's frames in name order, which the tests rely on: index i of
// the list is frame i of the sequence and of ffmpeg's output. The .recipe files are skipped, or
// they would count as frames.
QStringList frameFiles(const QString& folder)
{
    const QDir dir(Testing::MediaFixtures::path(folder));
    QStringList paths;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (!name.endsWith(".recipe"))
            paths << dir.absoluteFilePath(name);
    return paths;
}

// Names only the first file; the container finds the other frames in that file's folder itself.
// The caller has to call initialize() before using it, and can test its failure.
std::unique_ptr<Media::ImageSeqContainer> sequenceContainer(const QString& firstFile, const QString& suffix,
                                                            const QList<QUrl>& audio = {})
{
    MediaFileSet files;
    files.setPrimary(QUrl::fromLocalFile(firstFile));
    files.setContainerType(FileType::fromSuffix(suffix));
    files.setAudio(audio);
    return std::make_unique<Media::ImageSeqContainer>(files);
}

// Every packet of the stream, read from its position to its end; the end logs the index and the
// missing file.
QList<QByteArray> readPackets(Media::VideoStream& stream)
{
    QList<QByteArray> packets;
    // Both warnings come from the last getData, the one past the final frame, so they are
    // announced before the loop. A caller must not filter them out, nor use this on a stream that
    // breaks off earlier.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ImageSeqDir:: index out of range"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^file does not exist at expected path"));
    for (Mem::Section data = stream.getData(); data.length() > 0; data = stream.getData()) {
        // A deep copy: the section's bytes go with their packet.
        const QByteArray bytes = data.toByteArray();
        packets << QByteArray(bytes.constData(), bytes.size());
        stream.consume(data.length());
    }
    return packets;
}

// The largest difference of two byte arrays of one size, byte by byte; 256 for different sizes.
int largestDifference(const QByteArray& a, const QByteArray& b)
{
    // No two bytes differ by more than 255, so 256 fails every tolerance.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    // Through quint8, as char may be signed: 0xFF against 0x00 has to count as 255, not as 1.
    for (int i = 0; i < a.size(); ++i)
        largest = qMax(largest, qAbs(int(quint8(a.at(i))) - int(quint8(b.at(i)))));
    return largest;
}

} // namespace ImageSeqStreamFixtures

using namespace ImageSeqStreamFixtures;

class ImageSeqStreamTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // Every fixture sequence through its container, frame by frame against ffmpeg's own decode of
    // each file. Qt reads PNG, JPEG and BMP; TIFF goes through ImageMagick when Qt has no reader
    // for it, JPEG 2000 always. JPEG decoders round differently; 10-bit DPX goes through the linear table.
    void sequencesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("encoding");
        // The layout in which the stream delivers its pixels, which ffmpeg is asked for as well: 3
        // bytes a pixel for bgr24, 4 for bgra, 6 for rgb48le.
        QTest::addColumn<QString>("pixelFormat");
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<QString>("rate");
        QTest::newRow("png") << "png"
                             << "png"
                             << "png"
                             << "bgra" << 0 << "24/1";
        QTest::newRow("bmp") << "bmp"
                             << "bmp"
                             << "bmp"
                             << "bgra" << 0 << "24/1";
        QTest::newRow("tiff") << "tiff"
                              << "tiff"
                              << "tiff"
                              << "bgra" << 0 << "24/1";
        QTest::newRow("jpeg 2000") << "jp2"
                                   << "jp2"
                                   << "jpeg2000"
                                   << "bgra" << 0 << "24/1";
        QTest::newRow("jpeg") << "jpeg"
                              << "jpeg"
                              << "jpeg"
                              << "bgra" << 4 << "24/1";
        QTest::newRow("dpx 8-bit") << "dpx8"
                                   << "dpx"
                                   << "dpx_rgb_8"
                                   << "bgr24" << 0 << "24/1";
        QTest::newRow("dpx 10-bit") << "dpx10"
                                    << "dpx"
                                    << "dpx_rgb_10"
                                    << "bgra" << 1 << "24/1";
        QTest::newRow("dpx 16-bit") << "dpx16"
                                    << "dpx"
                                    << "dpx_rgb_16"
                                    << "rgb48le" << 0 << "24/1";
    }
    void sequencesLikeFfmpeg()
    {
        QFETCH(QString, folder);
        QFETCH(QString, suffix);
        QFETCH(QString, encoding);
        QFETCH(QString, pixelFormat);
        QFETCH(int, tolerance);
        QFETCH(QString, rate);
        const QStringList files = frameFiles(folder);
        QCOMPARE(files.size(), 10);
        const QJsonObject probe = Testing::MediaFixtures::probeStream(files.first());
        // Qt has no TIFF reader here: the fallback says so once and serves every frame.
        QLoggingCategory::setFilterRules(QStringLiteral("media.reader.warning=false\ncore.process.warning=false"));
        auto container = sequenceContainer(files.first(), suffix);
        QVERIFY(container->initialize());
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(container->videoStreamCount(), 1);
        QCOMPARE(container->audioStreamCount(), 0);
        QCOMPARE(container->frameCount(), files.size());
        QCOMPARE(container->encoding().internalName(), encoding);
        QCOMPARE(container->frameSize(), Media::FrameSize(probe.value("width").toInt(), probe.value("height").toInt()));
        QCOMPARE(container->encoding().frameSize(), container->frameSize());
        QVERIFY(container->encoding().isComplete());
        QCOMPARE(container->frameRate().toRationalString(), rate);
        // The clip is named after the folder, not after its first file.
        QCOMPARE(container->clipName(), folder);
        // A still needs no other frame for its decoding, so the start for frame 7 is 7 itself.
        QCOMPARE(container->gopStartToDecode(7), std::optional<int>(7));

        Media::VideoStream* stream = container->videoStream(0);
        QCOMPARE(stream->origin(), Media::StreamOrigin(QUrl::fromLocalFile(files.first()), 0));
        // Narrower than the filter around initialize(): only process warnings are muted, since the
        // two that readPackets announces have to get through.
        QLoggingCategory::setFilterRules(QStringLiteral("core.process.warning=false"));
        const QList<QByteArray> packets = readPackets(*stream);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(packets.size(), files.size());
        // One decode of the whole folder in name order, frame after frame.
        QString error;
        // Built from the first file's suffix, such as *.dpx, so the glob passes over .recipe files
        // as frameFiles does.
        const QString pattern = QFileInfo(files.first()).absolutePath() + "/*." + QFileInfo(files.first()).suffix();
        const QByteArray decoded = Testing::MediaFixtures::ffmpegOutput(
            {"-pattern_type", "glob", "-i", pattern, "-f", "rawvideo", "-pix_fmt", pixelFormat}, &error);
        QVERIFY2(!decoded.isEmpty(), qPrintable(error));
        // The raw output is the frames back to back, with no header between them, so its size
        // divided by the ten files gives one frame. The next line catches a remainder: 25 bytes
        // would give 2 a frame, and 2 x 10 is not 25.
        const int frameBytes = decoded.size() / files.size();
        QCOMPARE(decoded.size(), frameBytes * files.size());
        for (int i = 0; i < files.size(); ++i) {
            const int difference = largestDifference(packets.at(i), decoded.mid(i * frameBytes, frameBytes));
            QVERIFY2(difference <= tolerance, qPrintable(QString("%1 differs by %2").arg(files.at(i)).arg(difference)));
        }
        QCOMPARE(container->pos(), files.size());
    }

    // A gap in the numbering (frames 1 to 10, then 14 to 24): the frames after it follow on, as
    // ffmpeg reads the folder's files in name order, and the reader seeks anywhere among them, also
    // back from the end.
    void gapInTheNumbering()
    {
        const QStringList files = frameFiles("dpx-gap");
        // Ten files before the gap and eleven after it, 14 to 24. Index 9 is thus file 10, and
        // index 10 is file 14.
        QCOMPARE(files.size(), 21);
        QString error;
        const QString pattern = QFileInfo(files.first()).absolutePath() + "/*.dpx";
        const QByteArray decoded = Testing::MediaFixtures::ffmpegOutput(
            {"-pattern_type", "glob", "-i", pattern, "-f", "rawvideo", "-pix_fmt", "bgr24"}, &error);
        // 64 x 48 pixels of 3 bytes are 9216 bytes. With the size fixed here, the next check fails
        // for an empty output too, which then needs no check of its own.
        const int frameBytes = 64 * 48 * 3;
        QCOMPARE(decoded.size(), frameBytes * files.size());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gap in the numbering from 10 to 14"));
        auto container = sequenceContainer(files.first(), "dpx");
        QVERIFY(container->initialize());
        QCOMPARE(container->frameCount(), files.size());
        const QList<QByteArray> packets = readPackets(*container->videoStream(0));
        QCOMPARE(packets.size(), files.size());
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(packets.at(i) == decoded.mid(i * frameBytes, frameBytes), qPrintable(files.at(i)));

        // The same folder once more, now through the reader that the factory makes, which hands
        // out pictures by seeking rather than packets in sequence. The gap is warned of again,
        // hence the second announcement.
        MediaFileSet set;
        set.setPrimary(QUrl::fromLocalFile(files.first()));
        set.setContainerType(FileType::fromSuffix("dpx"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gap in the numbering from 10 to 14"));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(set);
        QVERIFY(reader->initialize());
        Media::PictureStream* pictures = reader->pictureStream();
        QVERIFY(pictures);
        QCOMPARE(pictures->frameCount(), files.size());
        // One hash over the bytes of all planes stands for a picture. A null picture gives an
        // empty array, which the loop below takes as a failed read.
        const auto digest = [](const Media::Picture& picture) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            for (int p = 0; p < picture.planeCount(); ++p)
                hash.addData(picture.plane(p).section().toByteArray());
            return picture.isNull() ? QByteArray() : hash.result();
        };
        QList<QByteArray> inOrder;
        for (int frame = 0; frame < files.size(); ++frame) {
            QVERIFY(pictures->seek(frame));
            inOrder << digest(pictures->getPicture());
            QVERIFY(!inOrder.last().isEmpty());
        }
        // Index 10 is the first frame after the gap. Its digest must occur once, so a repeat of
        // file 10 in its place would show.
        QCOMPARE(inOrder.count(inOrder.at(10)), 1);
        // Goes from the last frame back, to both sides of the gap (9 and 10) and to 20 twice, so a
        // picture kept from an earlier seek would be noticed.
        for (int frame : {20, 10, 0, 14, 20, 9}) {
            QVERIFY2(pictures->seek(frame), qPrintable(QString::number(frame)));
            QVERIFY2(digest(pictures->getPicture()) == inOrder.at(frame), qPrintable(QString::number(frame)));
        }
    }

    // A DPX sequence runs at its first frame's header rate from that frame's time code; without a
    // usable rate it runs at 24 frames per second, from its first file's number.
    void dpxHeaderRates_data()
    {
        QTest::addColumn<float>("filmRate");
        QTest::addColumn<float>("televisionRate");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("start");
        QTest::newRow("film 25") << 25.f << 0.f << "25/1"
                                 << "10:00:00:00";
        QTest::newRow("television 30") << 0.f << 30.f << "30/1"
                                       << "10:00:00:00";
        // Neither NaN nor 0 is a usable rate. The header's time code is then left aside too, and
        // the start is frame 1, from scan.1.dpx.
        QTest::newRow("none") << std::numeric_limits<float>::quiet_NaN() << 0.f << "24/1"
                              << "00:00:00:01";
    }
    void dpxHeaderRates()
    {
        QFETCH(float, filmRate);
        QFETCH(float, televisionRate);
        QFETCH(QString, rate);
        QFETCH(QString, start);
        DpxTestFiles::DpxHeader header;
        header.filmRate = filmRate;
        header.televisionRate = televisionRate;
        // Two decimal digits in each byte, hours first, so this reads 10:00:00:00.
        header.timeCode = 0x10000000;
        Testing::TemporaryFolder folder;
        // All five files carry the same header. Five is also the smallest number of frames with
        // which ImageSeqDirTest finds a sequence of a given type.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(ReaderTestSupport::writeFile(folder.filePath(QString("scan.%1.dpx").arg(i)),
                                                 DpxTestFiles::dpxFile(header)));
        auto container = sequenceContainer(folder.filePath("scan.1.dpx"), "dpx");
        QVERIFY(container->initialize());
        QCOMPARE(container->frameCount(), 5);
        QCOMPARE(container->frameRate().toRationalString(), rate);
        QCOMPARE(container->startTimecode().toString(Media::Timecode::FormatPlain), start);
        QCOMPARE(container->frameSize(), Media::FrameSize(6, 2));
    }

    // Seeks give the same pictures as reading from the start, whatever was loaded ahead.
    void seeks_data()
    {
        QTest::addColumn<QList<int>>("frames");
        QTest::newRow("forward") << QList<int>{0, 3, 9};
        QTest::newRow("backward") << QList<int>{9, 8, 1, 0};
        // The second seek goes to the frame that is already loaded and not yet consumed.
        QTest::newRow("same frame twice") << QList<int>{5, 5};
    }
    void seeks()
    {
        QFETCH(QList<int>, frames);
        const QStringList files = frameFiles("png");
        // A container of its own is read straight through, so its state can't affect the one that
        // seeks.
        auto reference = sequenceContainer(files.first(), "png");
        QVERIFY(reference->initialize());
        const QList<QByteArray> all = readPackets(*reference->videoStream(0));
        QCOMPARE(all.size(), 10);

        auto container = sequenceContainer(files.first(), "png");
        QVERIFY(container->initialize());
        Media::VideoStream* stream = container->videoStream(0);
        // Load a picture ahead without consuming it, so that a seek must drop it.
        QVERIFY(stream->getData().length() > 0);
        for (const int frame : frames) {
            QVERIFY(container->seek(frame));
            QCOMPARE(container->pos(), frame);
            const Mem::Section data = stream->getData();
            QVERIFY(data.toByteArray() == all.at(frame));
            // Reading by index must give the same picture as the read at the position. Nothing is
            // consumed in this loop, so each seek finds a loaded picture to drop.
            QVERIFY(stream->getPacketByIndex(frame).toByteArray() == all.at(frame));
        }
        // The folder has frames 0 to 9, so these are the nearest positions outside.
        for (const int outside : {-1, 10}) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ImageSeqStream: seek to non-existent position"));
            QVERIFY(!container->seek(outside));
        }
    }

    // WAV files of the file set become the container's audio streams; one that cannot be opened is
    // left out.
    void separateAudio()
    {
        const QStringList files = frameFiles("dpx8");
        const QUrl wav = QUrl::fromLocalFile(Testing::MediaFixtures::path("s16.wav"));
        const QUrl missing = QUrl::fromLocalFile(Testing::MediaFixtures::path("no-such.wav"));
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        // The missing file stands between two good ones to show that the list closes up: stream 1
        // comes from the third URL, and index 2 is already out of range.
        auto container = sequenceContainer(files.first(), "dpx", {wav, missing, wav});
        QVERIFY(container->initialize());
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(container->audioStreamCount(), 2);
        QVERIFY(container->audioStream(0));
        QVERIFY(container->audioStream(1));
        // The same URL given twice yields two stream objects, not one that is shared.
        QVERIFY(container->audioStream(0) != container->audioStream(1));
        QVERIFY(!container->audioStream(2));
        QVERIFY(!container->audioStream(-1));
        QCOMPARE(container->audioStream(1)->origin().url(), wav);
    }

    // Folders that hold no sequence still give a container, whose stream has no frames and whose
    // encoding is null; URLs that are no local folder fail.
    void unreadableSequences()
    {
        Testing::TemporaryFolder folder;
        QFile single(folder.filePath("only_0001.png"));
        QVERIFY(single.open(QIODevice::WriteOnly));
        single.close();
        QLoggingCategory::setFilterRules(QStringLiteral("media.reader.warning=false"));
        // One numbered file, even with a fitting type, is too few for a sequence. The folder
        // exists, though, so initialize() succeeds, in contrast to the last two cases.
        auto container = sequenceContainer(single.fileName(), "png");
        QVERIFY(container->initialize());
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(container->frameCount(), 0);
        QVERIFY(container->encoding().isNull());
        QCOMPARE(container->frameRate().toRationalString(), QString("24/1"));

        MediaFileSet web;
        web.setPrimary(QUrl("http://127.0.0.1/frames/a_0001.png"));
        web.setContainerType(FileType::fromSuffix("png"));
        Media::ImageSeqContainer remote(web);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ImageSeqContainer: not a file url"));
        QVERIFY(!remote.initialize());

        auto gone = sequenceContainer(folder.filePath("missing/a_0001.png"), "png");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ImageSeqContainer: doesn't exist:"));
        QVERIFY(!gone->initialize());
    }

    // A frame that Qt cannot read and ImageMagick cannot either ends the stream there, and every
    // later frame fails at once without running either again.
    void brokenFrames()
    {
        Testing::TemporaryFolder folder;
        const QStringList files = frameFiles("png");
        for (int i = 0; i < files.size(); ++i)
            QVERIFY(QFile::copy(files.at(i), folder.filePath(QString("f%1.png").arg(i + 1, 2, 10, QLatin1Char('0')))));
        QFile broken(folder.filePath("f03.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Keeps the PNG signature and replaces the rest, so the file still starts like a PNG but
        // holds no picture to decode.
        broken.write("\x89PNG\r\n\x1a\n not really");
        broken.close();
        auto container = sequenceContainer(folder.filePath("f01.png"), "png");
        QVERIFY(container->initialize());
        QCOMPARE(container->frameCount(), 10);
        Media::VideoStream* stream = container->videoStream(0);
        QLoggingCategory::setFilterRules(QStringLiteral("core.process.warning=false"));
        // One warning for each loader that gives up and one for the frame itself. readPackets does
        // not fit here, since the stream stops before the end of the sequence and its warnings
        // would not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^failed to load image file using qimage"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^failed to load image file using imagemagick"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^failed to load image file \""));
        int delivered = 0;
        for (Mem::Section data = stream->getData(); data.length() > 0; data = stream->getData()) {
            ++delivered;
            stream->consume(data.length());
        }
        // These are f01 and f02; the stream stops at f03 though seven good files follow.
        QCOMPARE(delivered, 2);
        // Frame 5 is a good PNG, but both loaders are off for this stream now.
        QVERIFY(container->seek(4));
        // The seek succeeds because position 4 exists; the failure comes with the read. Only the
        // frame's own warning is announced this time.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^failed to load image file \""));
        QCOMPARE(stream->getData().length(), 0);
        QLoggingCategory::setFilterRules(QString());
    }

    // The factory gives the image-sequence container for every still-image type and the raw
    // container for raw frame folders.
    void factoryChoosesContainers_data()
    {
        QTest::addColumn<QString>("type");
        for (const char* type : {"png", "jpg", "tif", "bmp", "dpx", "cin", "dng", "exr", "ari", "jp2"})
            QTest::newRow(type) << type;
    }
    void factoryChoosesContainers()
    {
        QFETCH(QString, type);
        MediaFileSet files;
        // No such file is needed: the test stops at the choice of reader and never initializes it.
        files.setPrimary(QUrl::fromLocalFile("/nowhere/a_0001." + type));
        files.setContainerType(FileType::fromSuffix(type));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(files);
        // The cast gives null for another class of reader and for no reader at all, so either
        // fails the row.
        QVERIFY(dynamic_cast<Media::GeneralReader*>(reader.get()));
    }
};

RIZIVE_TEST(ImageSeqStreamTest)
#include "ImageSeqStreamTest.moc"
