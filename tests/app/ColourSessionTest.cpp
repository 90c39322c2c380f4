#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/KeyringDaemon.h"

#include <QtCore/QLatin1Char>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace ColourSessionTesting {

// The 75 % green bar of the demo clip of colour bars (1280 x 720 H.264 that states no matrix, coded
// with BT.709 by ffmpeg's HD bars) as ffmpeg converts the media file's first frame with BT.709, and as
// BT.601's factors misread the same samples.
const QColor greenBt709(0, 189, 0);
const QColor greenBt601(14, 222, 4);

// The pixels of the screen within a few levels of the colour: the display scales the picture
// (bilinear) and H.264 rings at the bars' edges, but the middle of each bar stays flat.
int pixelsNear(const QImage& screen, const QColor& wanted)
{
    return AppTest::pixelsIn(screen, screen.rect(), [&wanted](const QColor& colour) {
        return qAbs(colour.red() - wanted.red()) <= 6 && qAbs(colour.green() - wanted.green()) <= 6
            && qAbs(colour.blue() - wanted.blue()) <= 6;
    });
}

} // namespace ColourSessionTesting

using namespace ColourSessionTesting;

// A picture of high definition in the real program's player shows in the colours of its own matrix:
// the demo clip of colour bars opened with Ctrl, which plays its media file (1280 x 720, BT.709 by its
// height) rather than its proxy, shows its green bar as BT.709 gives it, not as BT.601 would; its
// 480 x 270 proxy, opened as usual, is of standard definition and marked with no matrix, and shows as
// BT.601 gives it (as ffmpeg's players show it). The screens are saved as "colour-media.png" and
// "colour-proxy.png" in the session's folder (and in RIZIVE_PANEL_SHOTS when set).
class ColourSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // The screen once it holds what the test waits for, or the last one taken when it did not within
    // the time.
    QImage screenWhen(const QString& name, const std::function<bool(const QImage&)>& shows) const
    {
        QImage screen;
        AppTest::waitFor(
            [&] {
                screen = m_program->screenshot(name);
                return shows(screen);
            },
            20000);
        return screen;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(Testing::KeyringDaemon::shared());
        QVERIFY(startBus());
        // The window's routing steps and the file the player opens, in its log.
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true;playback.preview.debug=true")));
    }

    void barsInTheirOwnColours()
    {
        const QString clip = QStringLiteral("demo-clip-02");
        // Another clip first: the player takes a clip anew only when it is not the one it shows.
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));

        // The media file, with Ctrl held over the double-click.
        const int before = m_session->logLines().size();
        const QRect row = m_program->waitForRow(clip);
        QVERIFY(!row.isEmpty());
        // Ctrl is let go once the player has its file, as a user holds it: the player asks for the key's
        // state when it takes the clip, which on a busy machine comes after the double-click.
        QCOMPARE(m_session->xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}), 0);
        const bool clicked = m_program->click(row, 2);
        const bool opened = clicked
            && AppTest::waitFor(
                                [&] {
                                    const QString lines = m_session->logLines().mid(before).join(QLatin1Char('\n'));
                                    return lines.contains(QStringLiteral(" - local: "))
                                        && lines.contains(clip + QStringLiteral(".mov"));
                                },
                                20000);
        QCOMPARE(m_session->xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}), 0);
        QVERIFY(clicked);
        QVERIFY2(opened, qPrintable(m_session->logLines().mid(before).join(QLatin1Char('\n'))));
        const QImage media = screenWhen(QStringLiteral("colour-media"),
                                        [](const QImage& screen) { return pixelsNear(screen, greenBt709) >= 1000; });

        // The proxy, as a double-click plays it.
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        QVERIFY(m_program->openDemoClip(clip));
        const QImage proxy = screenWhen(QStringLiteral("colour-proxy"),
                                        [](const QImage& screen) { return pixelsNear(screen, greenBt601) >= 1000; });

        // The browser's thumbnail of the clip shows bars too, on both screens: the player's are told by how
        // the screen differs.
        const int media709 = pixelsNear(media, greenBt709), media601 = pixelsNear(media, greenBt601);
        const int proxy709 = pixelsNear(proxy, greenBt709), proxy601 = pixelsNear(proxy, greenBt601);
        QVERIFY2(
            media709 >= proxy709 + 1000 && proxy601 >= media601 + 1000,
            qPrintable(QStringLiteral("green as BT.709 gives it: %1 pixels with the media file, %2 with the proxy; "
                                      "as BT.601 gives it: %3 and %4")
                           .arg(media709)
                           .arg(proxy709)
                           .arg(media601)
                           .arg(proxy601)));
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(before));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

RIZIVE_TEST(ColourSessionTest)
RIZIVE_TEST_OWN_NETWORK(ColourSessionTest)
#include "ColourSessionTest.moc"
