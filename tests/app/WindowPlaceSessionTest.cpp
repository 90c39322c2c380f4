#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtTest/QTest>

#include <memory>

namespace WindowPlaceSessionTesting {

// The screen of the session's X server.
const QRect sessionScreen(0, 0, 1280, 1024);

QString windowPlaceText(const QRect& place)
{
    return QStringLiteral("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
}

} // namespace WindowPlaceSessionTesting

using namespace WindowPlaceSessionTesting;

// The real program's main window on the session's screen, as a user meets it over several starts: whole
// on the screen at the first start, and on it again after a start that left it larger than the screen
// and partly off it, as a larger screen or a window grown past its screen does.
class WindowPlaceSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    QString m_window;

    // The main window's X id once it shows; empty when it does not.
    QString mainWindow()
    {
        QString found;
        AppTest::waitFor(
            [&] {
                return m_session->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), QStringLiteral("^QUARN Rizive$")},
                                          &found)
                    == 0
                    && !found.trimmed().isEmpty();
            },
            120000);
        return found.trimmed().section(QLatin1Char('\n'), 0, 0);
    }

    // Where the X server has the window; empty when it cannot say.
    QRect placeOf(const QString& window) const
    {
        QString text;
        if (m_session->xdotool({QStringLiteral("getwindowgeometry"), window}, &text) != 0)
            return QRect();
        static const QRegularExpression position(QStringLiteral("Position: (-?\\d+),(-?\\d+)"));
        static const QRegularExpression size(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
        const QRegularExpressionMatch at = position.match(text);
        const QRegularExpressionMatch sized = size.match(text);
        if (!at.hasMatch() || !sized.hasMatch())
            return QRect();
        return QRect(at.captured(1).toInt(), at.captured(2).toInt(), sized.captured(1).toInt(),
                     sized.captured(2).toInt());
    }

    // The window once it has settled after its start: the same place twice a second apart.
    QRect settledPlace(const QString& window) const
    {
        QRect last;
        AppTest::waitFor(
            [&] {
                const QRect now = placeOf(window);
                const bool same = !now.isEmpty() && now == last;
                last = now;
                QTest::qWait(1000);
                return same;
            },
            30000);
        return last;
    }

private slots:
    void initTestCase() { QVERIFY(startSession()); }

    // With nothing stored the window takes the screen, and no part of it lies beyond.
    void firstStartFitsTheScreen()
    {
        QVERIFY(m_session->startAndLogIn());
        m_window = mainWindow();
        QVERIFY(!m_window.isEmpty());
        const QRect place = settledPlace(m_window);
        m_session->screenshot(m_session->filePath(QStringLiteral("first-start.png")));
        QVERIFY2(sessionScreen.contains(place), qPrintable(windowPlaceText(place)));
    }

    // Left larger than the screen and off its bottom right, the window comes back whole on the screen.
    void windowLeftOffTheScreenComesBackOnIt()
    {
        QVERIFY(!m_window.isEmpty());
        QCOMPARE(m_session->xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), m_window,
                                     QStringLiteral("1800"), QStringLiteral("1300")}),
                 0);
        QCOMPARE(m_session->xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), m_window,
                                     QStringLiteral("300"), QStringLiteral("200")}),
                 0);
        const QRect left = settledPlace(m_window);
        QVERIFY2(!sessionScreen.contains(left), qPrintable(windowPlaceText(left)));
        QVERIFY(m_session->stopProgram());

        QVERIFY(m_session->startAndLogIn());
        m_window = mainWindow();
        QVERIFY(!m_window.isEmpty());
        const QRect place = settledPlace(m_window);
        m_session->screenshot(m_session->filePath(QStringLiteral("started-again.png")));
        QVERIFY2(sessionScreen.contains(place), qPrintable(windowPlaceText(place)));
        QVERIFY(m_session->stopProgram());
    }
};

RIZIVE_TEST(WindowPlaceSessionTest)
RIZIVE_TEST_OWN_NETWORK(WindowPlaceSessionTest)
#include "WindowPlaceSessionTest.moc"
