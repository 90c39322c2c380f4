/*
 * Runs the R3D container against a fake SDK, so that no real clip or library is needed. Each test
 * changes the fake backend's clip setup, then initialises a container, which opens a fake clip
 * through the shared SDK instance. Video frames and audio samples carry their own numbers, so a
 * wrong position or stray bytes show up in the data. The backend also counts initialisations and
 * finalisations, from which the tests read how containers share the SDK.
 */
#include "media/reader/r3d/R3dContainer.h"

#include "core/filetype/FileType.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/r3d/R3dReader.h"
#include "media/reader/r3d/R3dSdk.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

#include <cstring>

namespace R3dContainerTests {

// A clip as the SDK would describe it.
struct FakeClipSetup
{
    // 0 lets the clip load; another value makes opening fail.
    int loadStatus = 0;
    int frames = 5;
    int width = 8;
    int height = 4;
    // Frames count from 0, so -1 matches none and every frame decodes.
    int failingFrame = -1;
    int channels = 2;
    // Samples per channel. With 0 the clip reports no audio blocks and the container shows no
    // audio stream.
    qint64 samples = 0;
    // The type stored in each QVariant decides the type the clip reports, so numbers have to be
    // written as 48000u or 2.4f.
    QVariantMap metadata{{QStringLiteral("redcode"), QStringLiteral("REDCODE 8:1")}};
    QByteArray timecode;
};

// The SDK's side, played by the test: frames are filled with their number, audio samples with
// their index, and the audio buffer is left full of stale bytes past what was decoded.
class FakeClip : public R3d::Clip
{
public:
    explicit FakeClip(FakeClipSetup setup)
        : m_setup(std::move(setup))
    {}
    int loadStatus() override { return m_setup.loadStatus; }
    int videoTrackCount() override { return 1; }
    int videoFrameCount() override { return m_setup.frames; }
    int width() override { return m_setup.width; }
    int height() override { return m_setup.height; }
    R3d::MetadataType metadataType(const QString& key) override
    {
        // An absent key gives an invalid QVariant and ends in the default branch. So does a plain
        // signed int, which would be reported as missing.
        const QVariant value = m_setup.metadata.value(key);
        switch (value.userType()) {
        case QMetaType::UInt:
            return R3d::MetadataType::Int;
        case QMetaType::QString:
            return R3d::MetadataType::String;
        case QMetaType::Float:
            return R3d::MetadataType::Float;
        default:
            return R3d::MetadataType::Missing;
        }
    }
    quint32 metadataInt(const QString& key) override { return m_setup.metadata.value(key).toUInt(); }
    QByteArray metadataString(const QString& key) override { return m_setup.metadata.value(key).toString().toUtf8(); }
    float metadataFloat(const QString& key) override { return m_setup.metadata.value(key).toFloat(); }
    QByteArray timecode(int) override { return m_setup.timecode; }
    int decodeVideoFrame(int track, int frame, const R3d::DecodeJob& job) override
    {
        // Noted ahead of the checks, so the mode is recorded even for a frame that then fails.
        lastMode = job.mode;
        // A nonzero result means failure; the differing numbers only tell which check refused the
        // call.
        if (track != 0 || frame == m_setup.failingFrame || frame >= m_setup.frames)
            return 7;
        // The buffer must be exactly three bytes a pixel, 96 for the default 8 by 4 frame, and
        // start on a 16-byte boundary.
        if (job.bufferBytes != 3 * qint64(job.width) * job.height || (quintptr(job.buffer) & 15) != 0)
            return 8;
        // Frame 3 becomes a buffer full of bytes of value 3, which lets a test tell from the data
        // which frame it got.
        std::memset(job.buffer, frame, size_t(job.bufferBytes));
        return 0;
    }
    int audioChannelCount() override { return m_setup.channels; }
    // Any clip with samples reports one block, whatever its length; the container's own block size
    // is checked through its data.
    qint64 audioBlockCount() override { return m_setup.samples > 0 ? 1 : 0; }
    qint64 audioSampleCount() override { return m_setup.samples; }
    // On entry *samples is the number wanted, on return the number decoded, both per channel.
    int decodeAudio(qint64 start, qint64* samples, uchar* buffer, qint64 bufferBytes) override
    {
        // Audio buffers must start on a 512-byte boundary.
        if ((quintptr(buffer) & 511) != 0)
            return 9;
        // The whole buffer is filled first, so a container that passes on more than the decoded
        // part delivers 0xEE bytes.
        std::memset(buffer, 0xEE, size_t(bufferBytes));
        // Cuts the request to what is left and never below zero: of 131089 samples, 17 remain at
        // start 131072, and past the end the answer is 0 samples with a successful status.
        const qint64 count = qBound<qint64>(0, m_setup.samples - start, *samples);
        // Channels are interleaved and numbered through: in stereo, start 10 writes 20, 21, 22 and
        // so on, so values run on across block borders.
        for (qint64 i = 0; i < count * m_setup.channels; ++i)
            qToBigEndian(quint32(start * m_setup.channels + i), buffer + 4 * i);
        *samples = count;
        return 0;
    }

    quint32 lastMode = 0;

private:
    FakeClipSetup m_setup;
};

// Hands out fake clips and keeps a record of the calls made to it. The SDK instance owns it, while
// the test reads it through a plain pointer.
class FakeBackend : public R3d::Backend
{
public:
    R3d::InitializeStatus initialize(const QString& libraryFolder, unsigned) override
    {
        // Counted before the status is returned, so failed attempts are included.
        ++initializations;
        folders.append(libraryFolder);
        return initializeStatus;
    }
    void finalize() override { ++finalizations; }
    std::unique_ptr<R3d::Clip> openClip(const QByteArray& path) override
    {
        openedPaths.append(QString::fromUtf8(path));
        // The clip takes a copy of the setup, so later changes to clipSetup reach only clips
        // opened afterwards.
        auto clip = std::make_unique<FakeClip>(clipSetup);
        lastClip = clip.get();
        return clip;
    }

    // 0 is success; the test of failed opens uses 2.
    R3d::InitializeStatus initializeStatus = 0;
    FakeClipSetup clipSetup;
    int initializations = 0;
    int finalizations = 0;
    QStringList folders;
    QStringList openedPaths;
    // Not owned: it is valid only while the container that holds the clip lives.
    FakeClip* lastClip = nullptr;
};

class R3dContainerTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so counters and clip setup
    // start afresh. The clip on disk stays empty, because what it "contains" comes from the fake.
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_clipPath = m_folder.filePath(QStringLiteral("A001_C001.R3D"));
        QFile clip(m_clipPath);
        QVERIFY(clip.open(QIODevice::WriteOnly));
        auto backend = std::make_unique<FakeBackend>();
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty.
        m_backend = backend.get();
        R3d::SDK::instance().setBackend(std::move(backend));
    }

    // The SDK instance outlives the test, so the fake is taken out of it.
    void cleanup() { R3d::SDK::instance().setBackend(nullptr); }

    void encodingFollowsTheRedcodeRatio_data()
    {
        QTest::addColumn<QString>("redcode");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("warning");
        // "13:1" contains "3:1", so looking merely for that text would choose r3d3to1.
        QTest::newRow("13:1, not 3:1") << "REDCODE 13:1"
                                       << "r3d13to1"
                                       << "";
        QTest::newRow("3:1") << "3:1"
                             << "r3d3to1"
                             << "";
        QTest::newRow("18:1") << "REDCODE 18:1 HQ"
                              << "r3d18to1"
                              << "";
        // Text without a ratio still opens the clip, with the general r3d encoding and a warning.
        QTest::newRow("no ratio") << "HQ"
                                  << "r3d"
                                  << "Read REDCODE: ";
        QTest::newRow("no text") << ""
                                 << "r3d"
                                 << "No REDCODE read from file";
    }

    void encodingFollowsTheRedcodeRatio()
    {
        QFETCH(QString, redcode);
        QFETCH(QString, encoding);
        QFETCH(QString, warning);
        // The default setup states a ratio of its own, which has to go for the row without text.
        m_backend->clipSetup.metadata.remove(QStringLiteral("redcode"));
        if (!redcode.isEmpty())
            m_backend->clipSetup.metadata.insert(QStringLiteral("redcode"), redcode);
        // ignoreMessage() also fails the test if the message never comes, so this checks the
        // warning as well as silencing it.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        Media::R3dProxyContainer container(fileSet());
        QVERIFY(container.initialize());
        QCOMPARE(container.encoding().internalName(), encoding);
        QCOMPARE(container.encoding().frameSize(), Media::FrameSize(8, 4));
    }

    void framesAndSeeks()
    {
        // Frames 0 to 3 are read in order, 4 fails, and 5 remains for the seek near the end.
        m_backend->clipSetup.frames = 6;
        m_backend->clipSetup.failingFrame = 4;
        Media::R3dProxyContainer container(fileSet());
        QVERIFY(container.initialize());
        // The SDK opens the clip through the container's own link to it.
        QVERIFY(m_backend->openedPaths.constLast() != m_clipPath);
        QCOMPARE(QFileInfo(m_backend->openedPaths.constLast()).symLinkTarget(), m_clipPath);
        QCOMPARE(container.videoStreamCount(), 1);
        QCOMPARE(container.audioStreamCount(), 0);
        QCOMPARE(container.frameCount(), 6);
        Media::VideoStream& video = *container.videoStream(0);
        for (int frame = 0; frame < 4; ++frame) {
            const Mem::Section data = video.getData();
            QCOMPARE(data.toByteArray(), QByteArray(8 * 4 * 3, char(frame)));
            // Consuming the whole packet is what moves the stream to the next frame.
            video.consume(data.length());
        }
        // A frame that cannot be decoded yields empty data and a warning that names its number.
        QTest::ignoreMessage(QtWarningMsg, "R3dVideoStream: failed to read packet 4");
        QCOMPARE(video.getData().length(), 0);

        // The failure does not stick: a seek back makes the stream deliver again.
        QVERIFY(container.seek(2));
        QCOMPARE(container.pos(), 2);
        QCOMPARE(video.getData().toByteArray(), QByteArray(8 * 4 * 3, char(2)));
        QCOMPARE(video.getPacketByIndex(2).toByteArray(), QByteArray(8 * 4 * 3, char(2)));
        // With six frames the last is 5, so 6 is the first position to be refused.
        QVERIFY(!container.seek(6));
        QVERIFY(container.seek(5));
        video.getData();
        video.consume(8 * 4 * 3);
        // Empty data after the last frame marks the end of the stream.
        QCOMPARE(video.getData().length(), 0);
    }

    // The last block is as long as the samples left in it; no byte of it is left over from the
    // decode buffer.
    void audioBlocksHoldOnlyDecodedSamples_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<qint64>("samples");
        // A stereo block of 1048576 bytes holds 131072 samples of 2 * 4 bytes, so 1000 fill only
        // part of one.
        QTest::newRow("stereo, one short block") << 2 << qint64(1000);
        // The second block holds just 17 samples, 136 bytes.
        QTest::newRow("stereo, a whole block and a short one") << 2 << qint64(131072 + 17);
        // Four channels halve the block to 65536 samples, and these fill two blocks with no short
        // one at the end.
        QTest::newRow("four channels, whole blocks") << 4 << qint64(2 * 65536);
    }

    void audioBlocksHoldOnlyDecodedSamples()
    {
        QFETCH(int, channels);
        QFETCH(qint64, samples);
        m_backend->clipSetup.channels = channels;
        m_backend->clipSetup.samples = samples;
        // The suffix matters: the fake reports only an unsigned value as an integer.
        m_backend->clipSetup.metadata.insert(QStringLiteral("samplerate"), 48000u);
        Media::R3dProxyContainer container(fileSet());
        QVERIFY(container.initialize());
        QCOMPARE(container.audioStreamCount(), 1);
        QCOMPARE(container.audioEncoding(), Media::AudioEncoding::pcm32be());
        Media::AudioStream& audio = *container.audioStream(0);
        QCOMPARE(audio.channelCount(), channels);
        QCOMPARE(audio.frequency(), 48000);
        QCOMPARE(audio.sampleCount(), std::optional<qint64>(samples));

        QByteArray all;
        for (Mem::Section data = audio.getData(); data.length() > 0; data = audio.getData()) {
            QByteArray bytes = data.toByteArray();
            // Adding to an empty array may merely share the other's data, so bytes gets its own
            // copy before consume() moves the stream on.
            bytes.detach();
            all += bytes;
            audio.consume(data.length());
        }
        // 1000 stereo samples must give 8000 bytes, no more; a full block at the end would show
        // here.
        QCOMPARE(qint64(all.size()), samples * channels * 4);
        // 997 has no factor in common with the block sizes, so the checks fall at shifting offsets
        // within the blocks.
        for (qint64 i = 0; i < samples * channels; i += 997)
            QCOMPARE(qFromBigEndian<quint32>(all.constData() + 4 * i), quint32(i));
        // The step above can miss the end, so the last value is checked by itself: 1999 for 1000
        // stereo samples.
        QCOMPARE(qFromBigEndian<quint32>(all.constData() + all.size() - 4), quint32(samples * channels - 1));

        // The block that holds a sample.
        const qint64 perBlock = 1048576 / (4 * channels);
        QVERIFY(container.seekAudio(samples - 1));
        const Mem::Section last = audio.getData();
        // The seek lands at the start of the block with the last sample. For 131089 stereo samples
        // that is 131088 / 131072 * 131072 = 131072, leaving 17 samples, 136 bytes.
        QCOMPARE(qint64(last.length()), (samples - (samples - 1) / perBlock * perBlock) * channels * 4);
    }

    void failedOpenIsAFailure_data()
    {
        QTest::addColumn<int>("initializeStatus");
        QTest::addColumn<int>("loadStatus");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no sdk library") << 2 << 0 << "R3D::SDK - failed to initialise. error: 2";
        QTest::newRow("clip does not load") << 0 << 3 << "R3d reader failed to read ";
    }

    void failedOpenIsAFailure()
    {
        QFETCH(int, initializeStatus);
        QFETCH(int, loadStatus);
        QFETCH(QString, warning);
        m_backend->initializeStatus = initializeStatus;
        m_backend->clipSetup.loadStatus = loadStatus;
        // The container goes out of scope with each round, so the second attempt starts with no
        // holder of the SDK.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // Two warnings are expected in each round: one for the cause, and one from the
            // container.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("R3dContainer::initialize: cannot read"));
            Media::R3dProxyContainer container(fileSet());
            QVERIFY(!container.initialize());
            QCOMPARE(container.videoStreamCount(), 0);
            QCOMPARE(container.audioStreamCount(), 0);
            // A failed initialisation is tried again by the next clip; after a clip that did not
            // load the SDK is finalised with its last holder and initialised again.
            QCOMPARE(m_backend->initializations, attempt);
        }
        // A failed open must not leave a use behind, or the SDK would never be finalised.
        QCOMPARE(R3d::SDK::instance().useCount(), 0);
    }

    // The SDK is looked for in the program's own folder, never the current one, once for all
    // open clips and finalised after the last.
    void sdkIsSharedAndFoundBesideTheProgram()
    {
        {
            // The inner block destroys both containers before the finalisations are counted.
            Media::R3dProxyContainer first(fileSet());
            Media::R3dProxyContainer second(fileSet());
            QVERIFY(first.initialize());
            QVERIFY(second.initialize());
            QCOMPARE(R3d::SDK::instance().useCount(), 2);
        }
        QCOMPARE(m_backend->initializations, 1);
        QCOMPARE(m_backend->finalizations, 1);
        // One entry in the list shows that the second container did not search for the library
        // again.
        QCOMPARE(m_backend->folders, QStringList{QCoreApplication::applicationDirPath()});

        R3d::SDK::instance().setLibraryFolder(m_folder.path());
        Media::R3dProxyContainer third(fileSet());
        QVERIFY(third.initialize());
        // The instance is shared with later tests, so the folder is taken out again ahead of the
        // comparison, which leaves the function when it fails.
        R3d::SDK::instance().setLibraryFolder(QString());
        QCOMPARE(m_backend->folders.constLast(), m_folder.path());
    }

    void clipProperties()
    {
        // An odd width makes the rounding at reduced resolutions visible.
        m_backend->clipSetup.width = 4095;
        m_backend->clipSetup.height = 2160;
        m_backend->clipSetup.timecode = "01:02:03:04";
        // This replaces the whole default map, so the ratio has to be stated again.
        m_backend->clipSetup.metadata = {
            {QStringLiteral("framerate_numerator"), 24000u},
            {QStringLiteral("framerate_denominator"), 1001u},
            {QStringLiteral("clip_aspect_ratio_numerator"), 2.4f},
            {QStringLiteral("clip_aspect_ratio_denominator"), 1.0f},
            {QStringLiteral("gmt_date"), QStringLiteral("20240229")},
            {QStringLiteral("camera_model"), QStringLiteral("EPIC")},
            {QStringLiteral("redcode"), QStringLiteral("REDCODE 5:1")},
            {QStringLiteral("not_a_listed_key"), 1u},
        };
        Media::R3dProxyContainer container(fileSet());
        QVERIFY(container.initialize());
        QCOMPARE(container.frameRate(), Media::FrameRate(24000, 1001, false));
        QCOMPARE(container.startTimecode().toString(), QStringLiteral("01:02:03:04"));
        // The two floats 2.4 and 1.0 are turned into the whole-number ratio 12:5.
        QCOMPARE(container.displayAspectRatio(), std::optional<Media::AspectRatio>(Media::AspectRatio(12, 5, true)));
        // Without "gmt_time" only the date is known; QDateTime holds it at midnight.
        QCOMPARE(container.creationDate().date(), QDate(2024, 2, 29));
        QCOMPARE(container.creationDate().time(), QTime(0, 0));
        QCOMPARE(container.metadata().value(QStringLiteral("camera_model")), QVariant(QStringLiteral("EPIC")));
        QVERIFY(!container.metadata().contains(QStringLiteral("not_a_listed_key")));

        // Half resolution: 2047 rounded up to even; the fast mode once asked for.
        QCOMPARE(container.setDecodeResolution(1), 1);
        QCOMPARE(container.encoding().frameSize(), Media::FrameSize(2048, 1080));
        // The result tells whether anything changed, so asking for the same quality twice gives
        // false.
        QVERIFY(container.setDecodeQuality(1));
        QVERIFY(!container.setDecodeQuality(1));
        // The mode reaches the clip only with a decode, so a frame must be read before lastMode is
        // looked at.
        QVERIFY(container.videoStream(0)->getData().length() == 2048 * 1080 * 3);
        QCOMPARE(m_backend->lastClip->lastMode, 0x44485247u);
        QCOMPARE(container.setDecodeResolution(7), 7);
        // A sixteenth of 4095 by 2160 is 255 by 135 in whole pixels, and both are rounded up to
        // even.
        QCOMPARE(container.encoding().frameSize(), Media::FrameSize(256, 136));
    }

    // The default setup states nothing but the ratio of compression. The display aspect then falls
    // back to 16:9, although the 8 by 4 frame is 2:1, while rate, date and timecode stay unset.
    void clipWithoutStatedValues()
    {
        Media::R3dProxyContainer container(fileSet());
        QVERIFY(container.initialize());
        QCOMPARE(container.displayAspectRatio(), std::optional<Media::AspectRatio>(Media::AspectRatio(16, 9, true)));
        QVERIFY(container.frameRate().isNull());
        QVERIFY(!container.creationDate().isValid());
        QVERIFY(container.startTimecode().isNull());
    }

private:
    MediaFileSet fileSet() const
    {
        MediaFileSet set;
        set.setPrimary(m_clipPath);
        set.setContainerType(FileType::fromSuffix(QStringLiteral("r3d")));
        return set;
    }

    // One folder serves all the tests of the object, and init() truncates the clip in it each
    // time.
    QTemporaryDir m_folder;
    QString m_clipPath;
    // Not owned; init() points it at the new backend for each test.
    FakeBackend* m_backend = nullptr;
};

} // namespace R3dContainerTests

using R3dContainerTests::R3dContainerTest;
RIZIVE_TEST(R3dContainerTest)
#include "R3dContainerTest.moc"
