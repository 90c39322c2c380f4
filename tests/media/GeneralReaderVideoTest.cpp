#include "media/reader/GeneralReader.h"
#include "media/reader/output/FrameStream.h"
#include "media/reader/output/PictureStream.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "media/values/SamplesPerFrame.h"
#include "testing/TestRegistry.h"
#include "testing/media/CountingVideo.h"
#include "testing/media/CountingVideoContainer.h"
#include "testing/media/CountingVideoDecoder.h"

#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

namespace GeneralReaderVideoTests {

using Testing::CountingVideo::Layout;

// The reader over a file of `layout` written to `path`, not yet initialised, choosing the counting
// decoder for H.264 and the MPEG-4 proxy encodings.
std::unique_ptr<Media::GeneralReader> countingReader(const QString& path, const Layout& layout,
                                                     bool reportsFrameTypes = true)
{
    if (!Testing::CountingVideo::write(path, layout))
        return nullptr;
    MediaFileSet set;
    set.setPrimary(path);
    auto reader = std::make_unique<Media::GeneralReader>(std::make_unique<Testing::CountingVideoContainer>(set));
    Media::VideoDecoderChoice choice = Media::VideoDecoderChoice::standard();
    choice.add({Media::Encoding::H264, Media::Encoding::Mpeg4Proxy},
               [reportsFrameTypes](const Media::Encoding& encoding, Media::Container&, Media::VideoStream&) {
                   return std::make_unique<Testing::CountingVideoDecoder>(encoding, reportsFrameTypes);
               });
    reader->setDecoderChoice(choice);
    return reader;
}

Testing::CountingVideoContainer* countingContainer(Media::GeneralReader& reader)
{
    return static_cast<Testing::CountingVideoContainer*>(reader.container());
}

// The frame a picture should show: the frames cut from the start of a file show the first one that
// decodes.
int expectedFrame(const Layout& layout, int frame)
{
    return qMax(frame, layout.cutFrames);
}

// The frames read one after another from the reader's position, by the frame their picture shows.
QList<int> readFrames(Media::GeneralReader& reader, int count)
{
    QList<int> frames;
    for (int i = 0; i < count; ++i)
        frames.append(Testing::CountingVideoDecoder::frameOf(reader.getFrame().picture()));
    return frames;
}

// Whether `audio` holds `count` sample frames of the made-up audio from sample `first` on.
bool audioStartsAt(const Media::InterleavedAudio& audio, qint64 first, int count)
{
    if (audio.sampleCount() != count || audio.spec().channels() != 2)
        return false;
    for (int i = 0; i < count; ++i)
        for (int channel = 0; channel < 2; ++channel)
            if (quint16(audio.getSample(i, channel)) != Testing::CountingVideo::sampleValue(first + i, channel))
                return false;
    return true;
}

Layout layoutOf(int gopLength, int bFrames, bool open, int cutFrames = 0)
{
    Layout layout;
    layout.gopLength = gopLength;
    layout.bFrames = bFrames;
    layout.openGops = open;
    layout.cutFrames = cutFrames;
    return layout;
}

} // namespace GeneralReaderVideoTests

Q_DECLARE_METATYPE(GeneralReaderVideoTests::Layout)

using namespace GeneralReaderVideoTests;

class GeneralReaderVideoTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Every seek logs a line at info level.
        QLoggingCategory::setFilterRules(QStringLiteral("media.reader.info=false"));
    }
    void cleanupTestCase() { QLoggingCategory::setFilterRules(QString()); }

    void groupsOfPictures_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::newRow("closed groups with B pictures") << layoutOf(12, 2, false);
        QTest::newRow("open groups with B pictures") << layoutOf(12, 2, true);
        QTest::newRow("open groups of nine") << layoutOf(9, 2, true);
        QTest::newRow("intra only") << layoutOf(1, 0, false);
        QTest::newRow("one long group of P pictures") << layoutOf(30, 0, false);
        QTest::newRow("cut from a stream, open groups") << layoutOf(12, 2, true, 4);
    }

    // Read from the start, every frame shows its own picture (the frames before the first that
    // decodes show that one); reading past the end fails.
    void groupsOfPictures()
    {
        QFETCH(Layout, layout);
        auto reader = countingReader(m_dir.filePath("groups.rzcv"), layout);
        QVERIFY(reader && reader->initialize());
        QCOMPARE(reader->frameCount(), layout.frameCount);
        QCOMPARE(reader->position(), 0);
        QList<int> expected;
        for (int frame = 0; frame < layout.frameCount; ++frame)
            expected.append(expectedFrame(layout, frame));
        QCOMPARE(readFrames(*reader, layout.frameCount), expected);
        QTest::ignoreMessage(QtWarningMsg, "Media::GeneralReader::getFrame: bad position (pos 30 out of 30 frames)");
        QVERIFY(reader->getFrame().isNull());
        QCOMPARE(reader->position(), layout.frameCount);
    }

    void seeksGiveTheFramesReadFromTheStart_data() { groupsOfPictures_data(); }

    // Seeks forward and back, within and across groups, onto B pictures that lead an open group, to
    // the first and last frames: the two frames read after each are those read from the start.
    void seeksGiveTheFramesReadFromTheStart()
    {
        QFETCH(Layout, layout);
        auto reader = countingReader(m_dir.filePath("seeks.rzcv"), layout);
        QVERIFY(reader && reader->initialize());
        for (int target : {5, 2, 13, 29, 0, 17, 11, 12, 24, 23, 9, 10, 1, 28, 3}) {
            QVERIFY(reader->seek(target));
            QCOMPARE(reader->position(), target);
            const int count = qMin(2, layout.frameCount - target);
            QList<int> expected;
            for (int frame = target; frame < target + count; ++frame)
                expected.append(expectedFrame(layout, frame));
            QVERIFY2(readFrames(*reader, count) == expected, qPrintable(QStringLiteral("seek to %1").arg(target)));
        }
        const int position = reader->position();
        for (int target : {layout.frameCount, -1}) {
            QTest::ignoreMessage(
                QtWarningMsg,
                qPrintable(
                    QStringLiteral("GeneralReader::seek: out of range %1 %2").arg(target).arg(layout.frameCount)));
            QVERIFY(!reader->seek(target));
            QCOMPARE(reader->position(), position);
        }
    }

    // Frames before the first key frame cannot be decoded: a seek there warns, and the first key
    // frame's picture stands in until the reader reaches it.
    void incompleteGroupInsertsDuplicates()
    {
        const Layout layout = layoutOf(12, 2, false, 5);
        auto reader = countingReader(m_dir.filePath("cut.rzcv"), layout);
        QTest::ignoreMessage(QtWarningMsg,
                             "Media::GeneralReader::seek: frame 0 is in incomplete gop, will insert duplicates");
        QVERIFY(reader && reader->initialize());
        QCOMPARE(reader->gopStartAtOrAfter(2), 5);
        QCOMPARE(reader->gopStartToDecode(2), 2);
        QTest::ignoreMessage(QtWarningMsg,
                             "Media::GeneralReader::seek: frame 2 is in incomplete gop, will insert duplicates");
        QVERIFY(reader->seek(2));
        QCOMPARE(readFrames(*reader, 6), (QList<int>{5, 5, 5, 5, 6, 7}));
    }

    // Asked again at one position, the picture is the same one; a seek to the position leaves the
    // container alone.
    void samePositionSamePicture()
    {
        auto reader = countingReader(m_dir.filePath("same.rzcv"), layoutOf(12, 2, true));
        QVERIFY(reader && reader->initialize());
        Media::PictureStream* pictures = reader->pictureStream();
        QVERIFY(pictures);
        QVERIFY(pictures->seek(7));
        const int seeks = countingContainer(*reader)->seekCount();
        QCOMPARE(Testing::CountingVideoDecoder::frameOf(pictures->getPicture()), 7);
        QCOMPARE(Testing::CountingVideoDecoder::frameOf(pictures->getPicture()), 7);
        QVERIFY(pictures->seek(7));
        QCOMPARE(countingContainer(*reader)->seekCount(), seeks);
        QCOMPARE(pictures->pos(), 7);
        QCOMPARE(readFrames(*reader, 2), (QList<int>{7, 8}));
        QCOMPARE(Testing::CountingVideoDecoder::frameOf(pictures->getPicture()), 9);
    }

    // A decode-resolution level the container accepts rebuilds the decoder, which reads the file
    // from its start; reading then goes on at the position.
    void rebuiltDecoderKeepsThePosition()
    {
        auto reader = countingReader(m_dir.filePath("rebuild.rzcv"), layoutOf(12, 2, false));
        QVERIFY(reader && reader->initialize());
        QCOMPARE(readFrames(*reader, 5), (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(reader->setDecodeResolution(2), 0);
        QCOMPARE(reader->position(), 5);
        QCOMPARE(readFrames(*reader, 3), (QList<int>{5, 6, 7}));
    }

    // A failed seek leaves the position; the container it moved is brought back to it first.
    void failedSeekKeepsThePosition()
    {
        auto reader = countingReader(m_dir.filePath("failing.rzcv"), layoutOf(12, 2, false));
        QVERIFY(reader && reader->initialize());
        QCOMPARE(readFrames(*reader, 3), (QList<int>{0, 1, 2}));
        countingContainer(*reader)->failSeeksTo(12);
        QVERIFY(!reader->seek(14));
        QCOMPARE(reader->position(), 3);
        QCOMPARE(readFrames(*reader, 3), (QList<int>{3, 4, 5}));
    }

    void setUpResults()
    {
        Layout layout = layoutOf(12, 2, false);
        layout.width = 24;
        layout.height = 10;
        auto reader = countingReader(m_dir.filePath("results.rzcv"), layout);
        QVERIFY(reader && reader->initialize());
        const Media::FrameRate rate(25, 1, false);
        QVERIFY(reader->results().videoTrack);
        const Media::VideoInfo track = *reader->results().videoTrack;
        QCOMPARE(track.encoding(), Media::Encoding::h264());
        QCOMPARE(track.encoding().geometry(), Media::Geometry(24, 10));
        QCOMPARE(track.origin(), Media::StreamOrigin(QUrl::fromLocalFile(m_dir.filePath("results.rzcv")), 0));
        QCOMPARE(reader->results().startTimecode, Media::Timecode(1, 0, 0, 0, rate));
        QVERIFY(!reader->setBitDepth(10));
        QCOMPARE(reader->bitDepth(), 8);
        QVERIFY(!reader->outAudioStream());

        Media::FrameStream* frames = reader->frameStream();
        QVERIFY(frames);
        QCOMPARE(frames->startFrame(), 90000);
        QCOMPARE(frames->frameCount(), 30);
        QCOMPARE(frames->frameRate(), rate);
        QCOMPARE(frames->geometry(), Media::Geometry(24, 10));
        QCOMPARE(frames->dominance(), 1);
        QCOMPARE(frames->encoding(), Media::Encoding::h264());
        QCOMPARE(frames->decodedEncoding(), Media::Encoding::h264());
        QVERIFY(frames->decodedAudioSpec().isNull());
        QVERIFY(!frames->hasDataTracks());
        QCOMPARE(frames->dataKind().name(), QStringLiteral("null"));
        QVERIFY(!frames->hasVariableFrameDurations());
        QCOMPARE(frames->gopStartToDecode(14), 12);
        QCOMPARE(frames->gopStartAtOrAfter(13), 24);
        QVERIFY(frames->seek(26));
        QCOMPARE(frames->pos(), 26);
        const Media::Frame frame = frames->getFrame();
        QCOMPARE(Testing::CountingVideoDecoder::frameOf(frame.picture()), 26);
        QCOMPARE(frame.picture().geometry(), Media::Geometry(24, 10));
        QCOMPARE(frames->pos(), 27);
    }

    void rawEssencePictures_data()
    {
        QTest::addColumn<bool>("produce");
        QTest::addColumn<bool>("reportsFrameTypes");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("kinds");
        // Display order 0..6 of closed groups of 12 with two B pictures: I B B P B B P.
        QTest::newRow("frame types from the decoder")
            << true << true << 16 << 2097152 << QList<int>{1, 2, 2, 3, 2, 2, 3};
        QTest::newRow("no frame type reads as intra")
            << true << false << 16 << 2097152 << QList<int>{1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("wider than 1920") << true << true << 3840 << 4 * 2097152 << QList<int>{1, 2, 2, 3, 2, 2, 3};
        QTest::newRow("not asked for") << false << true << 16 << 0 << QList<int>{1, 1, 1, 1, 1, 1, 1};
    }
    // Frames carry their encoded packet, in display order, with the decoder's frame type.
    void rawEssencePictures()
    {
        QFETCH(bool, produce);
        QFETCH(bool, reportsFrameTypes);
        QFETCH(int, width);
        QFETCH(int, size);
        QFETCH(QList<int>, kinds);
        Layout layout = layoutOf(12, 2, false);
        layout.width = width;
        auto reader = countingReader(m_dir.filePath("raw.rzcv"), layout, reportsFrameTypes);
        reader->options().produceRawEssencePicture = produce;
        QVERIFY(reader->initialize());
        QCOMPARE(reader->rawEssencePictureSize(), size);
        QCOMPARE(reader->frameStream()->hasRawEssencePicture(), size > 0);
        QVERIFY(reader->seek(2));
        QVERIFY(reader->seek(0));
        for (int frame = 0; frame < kinds.size(); ++frame) {
            const Media::Frame read = reader->getFrame();
            QCOMPARE(Testing::CountingVideoDecoder::frameOf(read.picture()), frame);
            QCOMPARE(read.rawData().kind(), kinds.at(frame));
            QCOMPARE(read.rawData().isNull(), !produce);
            if (produce) {
                const auto header = Testing::CountingVideo::parsePacket(read.rawData().bytes().toByteArray());
                QVERIFY(header);
                QCOMPARE(header->frame, frame);
            }
        }
    }

    void audioStaysInStep_data()
    {
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<bool>("decodeAudio");
        QTest::addColumn<bool>("rawDecodedAudio");
        QTest::newRow("25") << Media::FrameRate(25, 1, false) << true << false;
        QTest::newRow("29.97") << Media::FrameRate(30000, 1001, false) << true << false;
        QTest::newRow("29.97, raw decoded too") << Media::FrameRate(30000, 1001, false) << true << true;
        QTest::newRow("no audio asked for") << Media::FrameRate(25, 1, false) << false << false;
    }
    // Each frame's audio starts at its own first sample, read from the start or after seeks whose
    // dropped pictures read and drop their audio.
    void audioStaysInStep()
    {
        QFETCH(Media::FrameRate, rate);
        QFETCH(bool, decodeAudio);
        QFETCH(bool, rawDecodedAudio);
        Layout layout = layoutOf(12, 2, true);
        layout.rate = rate;
        layout.audioFrequency = 48000;
        auto reader = countingReader(m_dir.filePath("audio.rzcv"), layout);
        QVERIFY(reader);
        reader->options().decodeAudio = decodeAudio;
        reader->options().rawDecodedAudio = rawDecodedAudio;
        QVERIFY(reader->initialize());
        QVERIFY(reader->outAudioStream());
        QCOMPARE(reader->results().audioTracks.size(), 1);
        const Media::SamplesPerFrame samples(rate, 48000);
        const auto checkFrames = [&](int first, int count) {
            for (int frame = first; frame < first + count; ++frame) {
                const Media::Frame read = reader->getFrame();
                QCOMPARE(Testing::CountingVideoDecoder::frameOf(read.picture()), frame);
                QVERIFY(read.audio(1).isNull());
                if (!decodeAudio) {
                    QVERIFY(read.audio(0).isNull() && read.audio(2).isNull());
                    continue;
                }
                QVERIFY2(audioStartsAt(read.audio(), samples.firstSampleOfFrame(frame), samples.samplesInFrame(frame)),
                         qPrintable(QStringLiteral("audio of frame %1").arg(frame)));
                QCOMPARE(read.audio(2).sampleCount(), rawDecodedAudio ? samples.samplesInFrame(frame) : 0);
            }
        };
        checkFrames(0, 12);
        for (int target : {7, 23, 10, 2, 29}) {
            QVERIFY(reader->seek(target));
            checkFrames(target, 1);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void longFiles_data()
    {
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<Media::FrameRate>("averageRate");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("checkedFrame");
        QTest::addColumn<qint64>("firstSample");
        // Frame 49990 at one frame per second starts at sample 48000 * 49990, past 2^31.
        QTest::newRow("constant rate") << Media::FrameRate(1, 1, false) << Media::FrameRate() << 49990 << 49990
                                       << qint64(48000) * 49990;
        // At two frames per second on a one-frame-per-second average, the audio resynchronises
        // every second of samples: frame 49992 is 24996 s of frames, read at the average.
        QTest::newRow("variable frame durations") << Media::FrameRate(2, 1, false) << Media::FrameRate(1, 1, false)
                                                  << 49990 << 49992 << qint64(48000) * 49992;
    }
    // Sample positions of files longer than 2^31 samples at 48 kHz.
    void longFiles()
    {
        QFETCH(Media::FrameRate, rate);
        QFETCH(Media::FrameRate, averageRate);
        QFETCH(int, target);
        QFETCH(int, checkedFrame);
        QFETCH(qint64, firstSample);
        Layout layout = layoutOf(25, 2, false);
        layout.frameCount = 50000;
        layout.rate = rate;
        layout.averageRate = averageRate;
        layout.audioFrequency = 48000;
        auto reader = countingReader(m_dir.filePath("long.rzcv"), layout);
        QVERIFY(reader && reader->initialize());
        QVERIFY(reader->seek(target));
        const int count = Media::SamplesPerFrame(rate, 48000).samplesInFrame(checkedFrame);
        for (int frame = target; frame <= checkedFrame; ++frame) {
            const Media::Frame read = reader->getFrame();
            QCOMPARE(Testing::CountingVideoDecoder::frameOf(read.picture()), frame);
            if (frame == checkedFrame)
                QVERIFY(audioStartsAt(read.audio(), firstSample, count));
        }
    }

    // A warm-up across the file settles proxy decoders; reading still starts at frame 0.
    void proxyEncodingWarmsUp()
    {
        Layout layout = layoutOf(12, 2, false);
        layout.encodingId = 2752;
        auto reader = countingReader(m_dir.filePath("proxy.rzcv"), layout);
        QVERIFY(reader && reader->initialize());
        // The decoder's start, three frames across the file, then back to frame 0.
        QCOMPARE(countingContainer(*reader)->seekCount(), 5);
        QCOMPARE(readFrames(*reader, 3), (QList<int>{0, 1, 2}));
    }

    void initializeFailures_data()
    {
        QTest::addColumn<qint32>("encodingId");
        QTest::addColumn<bool>("sequenceHeaders");
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<bool>("initializes");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("no decoder for the encoding")
            << qint32(2525) << true << 0 << false
            << QStringList{"Media::GeneralReader: can't handle encoding type Avid Proxy"};
        QTest::newRow("CineForm") << qint32(2200) << true << 0 << false
                                  << QStringList{"Media::GeneralReader: no cinefrom decode, can't handle CFHD"};
        QTest::newRow("no sequence header: the encoding might be incomplete")
            << qint32(1400) << false << 0 << true
            << QStringList{"GeneralReader: reached end of file when reading initialization data for the decoder; "
                           "encoding might be incomplete"};
        // Cut inside the first packet: a read error, not the end of the file.
        QTest::newRow("cut before the initialisation data")
            << qint32(1400) << true << 48 + 16 * 30 + 4 << false
            << QStringList{"GeneralReader: couldn't read initialization data for the decoder",
                           "GeneralReader: Decoder initialization failed after 0"};
        QTest::newRow("cut inside the packet table") << qint32(1400) << true << 48 + 16 * 10 << false << QStringList{};
        QTest::newRow("cut inside the header") << qint32(1400) << true << 20 << false << QStringList{};
    }
    void initializeFailures()
    {
        QFETCH(qint32, encodingId);
        QFETCH(bool, sequenceHeaders);
        QFETCH(int, cutAt);
        QFETCH(bool, initializes);
        QFETCH(QStringList, warnings);
        Layout layout = layoutOf(12, 2, false);
        layout.encodingId = encodingId;
        layout.sequenceHeaders = sequenceHeaders;
        const QString path = m_dir.filePath("failures.rzcv");
        auto reader = countingReader(path, layout);
        QVERIFY(reader);
        if (cutAt > 0)
            QVERIFY(QFile::resize(path, cutAt));
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCOMPARE(reader->initialize(), initializes);
        QCOMPARE(reader->frameStream() != nullptr, initializes);
        QCOMPARE(reader->pictureStream() != nullptr, initializes);
        if (initializes)
            QCOMPARE(readFrames(*reader, 2), (QList<int>{0, 1}));
    }

    // A read error inside the file ends the frames there: what the decoder holds back is not handed
    // out as the frames that could not be read.
    void readErrorIsNotTheEnd()
    {
        const Layout layout = layoutOf(12, 2, false);
        const QString path = m_dir.filePath("cut.rzcv");
        auto reader = countingReader(path, layout);
        QVERIFY(reader);
        // Frames without their encoded packet would fail for that reason alone.
        reader->options().produceRawEssencePicture = false;
        QVERIFY(reader->initialize());
        // Decode order I0 P3 B1 B2 ...: cut after P3's packet.
        const QByteArray bytes = Testing::CountingVideo::fileBytes(layout);
        const QList<Testing::CountingVideo::PacketEntry> order = Testing::CountingVideo::packets(layout);
        QCOMPARE(order.at(1).frame, 3);
        const int tableEntry = Testing::CountingVideo::HeaderBytes + Testing::CountingVideo::TableEntryBytes * 2;
        const quint32 thirdPacket = qFromLittleEndian<quint32>(bytes.constData() + tableEntry + 8);
        QVERIFY(QFile::resize(path, thirdPacket));
        QCOMPARE(readFrames(*reader, 1), QList<int>{0});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("read error before the end of the video"));
        QTest::ignoreMessage(QtWarningMsg, "Media::GeneralReader::getPicture: error decoding frame");
        QTest::ignoreMessage(QtWarningMsg, "Media::GeneralReader::getFrame: no picture (pos = 1 )");
        QVERIFY(reader->getFrame().isNull());
        QCOMPARE(reader->position(), 1);
    }

private:
    QTemporaryDir m_dir;
};

RIZIVE_TEST(GeneralReaderVideoTest)
#include "GeneralReaderVideoTest.moc"
