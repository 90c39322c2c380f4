#include "PlaybackTestSupport.h"
#include "playback/ImagePlayer.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/display/GLWindowPlayer.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"
#include "testing/records/ClipBuilder.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

namespace FilePlayersGlTests {

const Media::FrameRate glPlayersRate(25, 1, false);

Quarn::ClipPtr glPlayersClip(int clipId, const Media::FrameSize& size)
{
    return Testing::ClipBuilder(clipId)
        .rate(glPlayersRate)
        .size(size)
        .startingAt(Media::Timecode(1, 0, 0, 0, glPlayersRate))
        .frames(5)
        .clip();
}

// The colour at a fraction of the picture's width and height.
QColor glColourAt(const QImage& image, double x, double y)
{
    return image.pixelColor(int(image.width() * x), int(image.height() * y));
}

bool glNear(const QColor& actual, QRgb expected, int tolerance)
{
    return qAbs(actual.red() - qRed(expected)) <= tolerance && qAbs(actual.green() - qGreen(expected)) <= tolerance
        && qAbs(actual.blue() - qBlue(expected)) <= tolerance;
}

// The file players in the player widget's OpenGL display on the X server of the tests: what a
// person sees, read back from the frame buffer.
class FilePlayersGlTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporaryFolder m_folder;
    std::unique_ptr<OpenAlSystem> m_audio;

    // The display the players draw in by default: the OpenGL window.
    GLWindowPlayer* shownDisplay(MediaPlayerWidget& widget)
    {
        return dynamic_cast<GLWindowPlayer*>(widget.currentDisplay());
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        PlaybackTestSupport::useOpenAlNullDriver(m_folder.path());
        m_audio = std::make_unique<OpenAlSystem>();
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { m_audio.reset(); }

    // A local clip of four flat colour fields plays into the display.
    void localClipIsShown()
    {
        MediaPlayerWidget widget(nullptr);
        widget.resize(320, 240);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        LocalFilePlayer player(&widget, nullptr);
        player.setClip(glPlayersClip(41, Media::FrameSize(320, 240)),
                       Testing::MediaFixtures::path(QStringLiteral("play-fields.mov")), {});
        QVERIFY(player.isOpen());
        widget.setControlInterface(&player);
        player.play();
        QTRY_VERIFY(!player.isPlaying() && player.currentFrameNumber() == player.lastFrameNumber());
        QTRY_VERIFY(shownDisplay(widget));
        GLWindowPlayer* gl = shownDisplay(widget);
        QImage shown;
        // The last frame reaches the screen after the clock has stopped on it.
        QTRY_VERIFY((shown = gl->shownImage(), glNear(glColourAt(shown, 0.25, 0.25), 0xC03020, 12)));
        QVERIFY(glNear(glColourAt(shown, 0.75, 0.25), 0x20A040, 12));
        QVERIFY(glNear(glColourAt(shown, 0.25, 0.75), 0x3050D0, 12));
        QVERIFY(glNear(glColourAt(shown, 0.75, 0.75), 0xE0E0E0, 12));
        widget.setControlInterface(nullptr);
    }

    // The placeholder still shows its text in white on black.
    void placeholderIsShown()
    {
        MediaPlayerWidget widget(nullptr);
        widget.resize(480, 270);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        ImagePlayer player(&widget, nullptr);
        player.setClip(glPlayersClip(42, Media::FrameSize(1920, 1080)));
        widget.setControlInterface(&player);
        player.seek(Media::Timecode(1, 0, 0, 0, glPlayersRate));
        QTRY_VERIFY(shownDisplay(widget));
        GLWindowPlayer* gl = shownDisplay(widget);
        QImage shown;
        const auto whiteAcrossTheMiddle = [&] {
            shown = gl->shownImage();
            int white = 0;
            for (int x = 0; x < shown.width(); ++x)
                white += qGray(shown.pixel(x, shown.height() / 2)) > 200 ? 1 : 0;
            return white > 0;
        };
        QTRY_VERIFY(whiteAcrossTheMiddle());
        QCOMPARE(qGray(shown.pixel(2, 2)), 0);
        widget.setControlInterface(nullptr);
    }
};

} // namespace FilePlayersGlTests

using FilePlayersGlTests::FilePlayersGlTest;
RIZIVE_TEST(FilePlayersGlTest)
#include "FilePlayersGlTest.moc"
