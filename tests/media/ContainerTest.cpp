/*
 * Checks what Media::Container and Media::AudioOnlyContainer answer by themselves, with small
 * subclasses in place of real readers. One subclass carries a frame rate, from which the base
 * class works out times and frame numbers; the other leaves the video questions to
 * AudioOnlyContainer. The tests build a container, from a rate or from a MediaFileSet, and
 * question it directly; none calls initialize() first. Slots ending in _data supply the rows that
 * the slot of the same name is run with.
 */
#include "media/reader/container/Container.h"

#include "media/reader/audioonly/AudioOnlyContainer.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace ContainerFixtures {

// A container that answers only what every container must, with one frame rate.
class RateContainer : public Media::Container
{
public:
    // The base gets an empty file set, so the rate is this fixture's one input.
    explicit RateContainer(const Media::FrameRate& rate)
        : Container(MediaFileSet())
        , m_rate(rate)
    {}
    bool initialize() override { return true; }
    int videoStreamCount() override { return 0; }
    int audioStreamCount() override { return 0; }
    int dataStreamCount() override { return 0; }
    Media::VideoStream* videoStream(int) override { return nullptr; }
    Media::AudioStream* audioStream(int) override { return nullptr; }
    Media::DataStream* dataStream(int) override { return nullptr; }
    int frameCount() override { return 0; }
    int pos() override { return 0; }
    bool seek(int) override { return false; }
    bool seekAudio(qint64) override { return false; }
    Media::Encoding encoding() override { return {}; }
    Media::AudioEncoding audioEncoding() override { return {}; }
    Media::FrameRate frameRate() override { return m_rate; }
    QString clipName() override { return {}; }
    QString tapeName() override { return {}; }
    QString comment() override { return {}; }
    QDateTime creationDate() override { return {}; }
    QDateTime modificationDate() override { return {}; }
    Media::Timecode startTimecode() override { return {}; }
    std::optional<Media::AspectRatio> displayAspectRatio() override { return std::nullopt; }
    // Each frame counts as its own GOP start: asking for frame 10 gives 10, with no earlier frame
    // to decode first.
    std::optional<int> gopStartToDecode(int frame) override { return frame; }
    int gopStartAtOrAfter(int frame) override { return frame; }

private:
    Media::FrameRate m_rate;
};

// Overrides the audio and clip questions only. frameCount(), encoding() and the other video
// questions stay inherited, which is what lets the tests reach them.
class SilentAudioContainer : public Media::AudioOnlyContainer
{
public:
    using AudioOnlyContainer::AudioOnlyContainer;
    bool initialize() override { return true; }
    int audioStreamCount() override { return 0; }
    Media::AudioStream* audioStream(int) override { return nullptr; }
    bool seekAudio(qint64) override { return false; }
    QString clipName() override { return {}; }
    QString tapeName() override { return {}; }
    QString comment() override { return {}; }
    QDateTime creationDate() override { return {}; }
    QDateTime modificationDate() override { return {}; }
};

} // namespace ContainerFixtures

using namespace ContainerFixtures;

class ContainerTest : public QObject
{
    Q_OBJECT

private slots:
    void frameTimeArithmetic_data()
    {
        QTest::addColumn<qint64>("frame");
        QTest::newRow("frame 10") << qint64(10);
        // Past 2^31 units: a day and a half of 29.97 material.
        QTest::newRow("frame 3 888 000") << qint64(3888000);
        // The largest frame number the int parameter can take. Its time, 2 149 631 130 647 units,
        // needs 64 bits.
        QTest::newRow("frame 2^31 - 1") << qint64(std::numeric_limits<int>::max());
    }
    void frameTimeArithmetic()
    {
        QFETCH(qint64, frame);
        RateContainer container(Media::FrameRate(30000, 1001, false));
        // At 30000/1001 a frame lasts 1001 units of 1/30000 s, so frame 10 starts at 10010. The
        // expected product is 64-bit because the column is qint64.
        QCOMPARE(container.timeForFrame(int(frame)), frame * 1001);
        QCOMPARE(container.frameForTime(frame * 1001), frame);
        // The last unit inside the frame: 11010 still belongs to frame 10, and 11011 would start
        // frame 11. Rounding to the nearest frame would fail here.
        QCOMPARE(container.frameForTime(frame * 1001 + 1000), frame);
        // The frame asked for is capped at 100, so both large rows ask about frame 100.
        QCOMPARE(container.frameRateAt(int(qMin<qint64>(frame, 100))), Media::FrameRate(30000, 1001, false));
        QCOMPARE(container.averageFrameRate(), Media::FrameRate(30000, 1001, false));
    }

    void baseAnswers()
    {
        MediaFileSet set;
        set.setPrimary(QStringLiteral("/media/a.wav"));
        set.setAudio(QStringList{"/media/b.wav"});
        set.setContainerType(FileType::fromSuffix("wav"));
        set.setAudioOffset(3);
        set.setFlag(false);
        SilentAudioContainer container(set);
        // Comparing variants covers the fields toVariant() writes; the flag is also checked
        // directly.
        QCOMPARE(container.fileSet().toVariant(), set.toVariant());
        QCOMPARE(container.fileSet().flag(), false);
        QVERIFY(container.thumbnail().isNull());
        QVERIFY(container.metadata().isEmpty());
        QVERIFY(container.scene().isEmpty());
        // With no streams even index 0 is out of range, like -1 and 7, and has to give an empty
        // descriptor.
        for (int index : {-1, 0, 7}) {
            QVERIFY(!container.videoDescriptor(index));
            QVERIFY(!container.audioDescriptor(index));
        }
        QVERIFY(container.setBitDepth(10));
        QCOMPARE(container.bitDepth(), 10);
        // Unlike the bit depth, which is kept, decode settings are turned down: quality 1 returns
        // false and resolution 2 comes back as 0.
        QVERIFY(!container.setDecodeQuality(1));
        QCOMPARE(container.setDecodeResolution(2), 0);
        QVERIFY(container.setRawAudioPacking(Media::AudioPacking::le24()));
        QCOMPARE(container.rawAudioPacking(), Media::AudioPacking::le24());
        QVERIFY(!container.hasVariableFrameDurations());
        QCOMPARE(container.videoStreamCount(), 0);
        QCOMPARE(container.dataStreamCount(), 0);
        QVERIFY(!container.displayAspectRatio());
        QVERIFY(container.startTimecode().isNull());
    }

    // The video questions of an audio file: the null answer each, and one warning for the first
    // asked, naming it and the file. Asking used to end the program.
    void audioFileAnswersVideoQuestionsWithNull_data()
    {
        // The name picks the question asked first and also fills the expected warning, so a new
        // row needs its own branch in the test.
        QTest::addColumn<QString>("first");
        QTest::newRow("frameCount") << "frameCount";
        QTest::newRow("encoding") << "encoding";
        QTest::newRow("gopStartToDecode") << "gopStartToDecode";
    }
    void audioFileAnswersVideoQuestionsWithNull()
    {
        QFETCH(QString, first);
        MediaFileSet set;
        set.setPrimary(QStringLiteral("/media/a.wav"));
        set.setContainerType(FileType::fromSuffix("wav"));
        SilentAudioContainer container(set);
        // Must be set before the first question: Qt Test fails the test if the announced message
        // doesn't arrive.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^AudioOnlyContainer::%1: an audio file has no answer; null for file:///media/a\\.wav$")
                    .arg(first)));
        if (first == QLatin1String("frameCount"))
            QCOMPARE(container.frameCount(), 0);
        else if (first == QLatin1String("encoding"))
            QVERIFY(container.encoding().isNull());
        else
            QVERIFY(!container.gopStartToDecode(4));
        // All the questions follow, the first one again, to show that the null answers don't
        // depend on which was asked first.
        QCOMPARE(container.frameCount(), 0);
        QCOMPARE(container.pos(), 0);
        QVERIFY(!container.seek(3));
        QVERIFY(container.encoding().isNull());
        QVERIFY(container.audioEncoding() == Media::AudioEncoding());
        QVERIFY(container.colorTable().isEmpty());
        QVERIFY(container.frameRate().isNull());
        QVERIFY(!container.gopStartToDecode(4));
        // A plain int can't be empty as gopStartToDecode()'s optional can, so the null answer is
        // 0, even for frame 4.
        QCOMPARE(container.gopStartAtOrAfter(4), 0);
    }
};

// The moc output is included after the class because Q_OBJECT stands in a .cpp file and the
// generated code needs the full definition.
RIZIVE_TEST(ContainerTest)
#include "ContainerTest.moc"
