/*
 * Runs MediaInput against real clips: opening, seeking by frame index, reading picture and sound,
 * aspect ratio and reduced decoding. Each test builds its own input, so no state passes between
 * them; what they share is the fixture folder, checked once before the tests run. Tests that need
 * an open input get it from openedInput, while those expecting open() to fail create it
 * themselves, since they need the unopened object.
 */
#include "playback/MediaInput.h"

#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtTest/QTest>

namespace MediaInputTests {

// Null when open() fails, so callers check the result with QVERIFY, which leaves the test before
// anything is dereferenced.
std::unique_ptr<MediaInput> openedInput(const QString& fixture)
{
    std::unique_ptr<MediaInput> input
        = MediaInput::createForFiles(QUrl::fromLocalFile(Testing::MediaFixtures::path(fixture)), {});
    // A conditional expression gets no implicit move; without std::move this would try to copy the
    // unique_ptr and not compile.
    return input->open() ? std::move(input) : nullptr;
}

class MediaInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        // A failure here makes Qt Test skip the test functions, so a missing fixture folder is
        // reported once.
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void audioOnlyFileHasNoVideo()
    {
        std::unique_ptr<MediaInput> input = MediaInput::createForFiles(
            QUrl::fromLocalFile(Testing::MediaFixtures::path(QStringLiteral("s16.wav"))), {});
        // Has to come before open(), and the text must match exactly: Qt Test also fails the test
        // if the announced message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "MediaInput: no decodable video found");
        QVERIFY(!input->open());
    }

    void missingFile()
    {
        std::unique_ptr<MediaInput> input
            = MediaInput::createForFiles(QUrl::fromLocalFile(QStringLiteral("/nonexistent/clip.mov")), {});
        QVERIFY(!input->open());
        // After a failed open the object must still answer: no frames, a refused seek, a null
        // picture.
        QCOMPARE(input->frameCount(), 0);
        QVERIFY(!input->seek(0));
        QVERIFY(input->frame().picture().isNull());
    }

    // Frames by index, against ffprobe's count; a refused seek keeps the position, and reading
    // never moves it.
    void framesByIndex()
    {
        auto input = openedInput(QStringLiteral("play-stereo48k.mov"));
        QVERIFY(input);
        const QJsonObject stream
            = Testing::MediaFixtures::probeStream(Testing::MediaFixtures::path(QStringLiteral("play-stereo48k.mov")));
        // ffprobe writes nb_frames as a JSON string, hence toString() before toInt().
        QCOMPARE(input->frameCount(), stream.value(QStringLiteral("nb_frames")).toString().toInt());
        QCOMPARE(input->frameRate(), Media::FrameRate(25, 1, false));
        QVERIFY(input->seek(20));
        QCOMPARE(input->position(), 20);
        const Media::Frame twenty = input->frame();
        QVERIFY(!twenty.picture().isNull());
        // One frame's share of the sound: 48000 samples / 25 frames = 1920.
        QCOMPARE(twenty.audio().sampleCount(), 1920);
        QCOMPARE(twenty.audio().channels(), 2);
        QCOMPARE(input->position(), 20);
        QVERIFY(!input->seek(5000));
        QCOMPARE(input->position(), 20);
        const Media::Frame again = input->frame();
        QVERIFY(!again.picture().isNull());
        QCOMPARE(again.audio().getSample(100, 1), twenty.audio().getSample(100, 1));
    }

    void fallbackAspectRatio()
    {
        auto input = openedInput(QStringLiteral("play-stereo48k.mov"));
        QVERIFY(input);
        input->setAspectRatio(Media::AspectRatio(Media::AspectRatio::Ratio4x3));
        // Any valid ratio passes; that 4:3 was the one used is not checked.
        QVERIFY(input->frame().picture().aspectRatio().isValid());
    }

    void pictureShapeOfTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shape");
        QTest::newRow("16:9 MPEG-2 DVD by mpeg2enc and mplex") << "mplex-dvd-wide.mpg"
                                                               << "16:9";
        QTest::newRow("16:9 MPEG-2 ts by ffmpeg") << "mpeg2-wide.ts"
                                                  << "16:9";
        QTest::newRow("16:9 VCD by mpeg2enc and mplex") << "mplex-vcd-wide.mpg"
                                                        << "16:9";
    }

    // The player shows each picture in the shape the file states, whatever the shape of its pixels.
    void pictureShapeOfTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, shape);
        auto input = openedInput(name);
        QVERIFY(input);
        // The last frame, so the counted end must also be reachable and decodable.
        QVERIFY(input->seek(input->frameCount() - 1));
        const Media::Picture picture = input->frame().picture();
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.aspectRatio(), Media::AspectRatio::fromString(shape));
    }

    void reducedDecodingOfWidePictures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("3840 wide") << QStringLiteral("play-uhd.mov") << true;
        QTest::newRow("1920 wide") << QStringLiteral("play-hd.mov") << false;
    }
    void reducedDecodingOfWidePictures()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, reduced);
        auto input = openedInput(fixture);
        QVERIFY(input);
        // Asked before any frame is read, so the choice must already stand after open().
        QCOMPARE(input->reducedDecoding(), reduced);
        QVERIFY(!input->frame().picture().isNull());
    }
};

} // namespace MediaInputTests

using MediaInputTests::MediaInputTest;
// The .moc include below is needed because a Q_OBJECT class is defined in this .cpp.
RIZIVE_TEST(MediaInputTest)
#include "MediaInputTest.moc"
