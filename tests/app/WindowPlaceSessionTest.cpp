#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRect>
#include <QtTest/QTest>

#include <memory>

namespace WindowPlaceSessionTesting {

// The screen of the session's X server.
const QRect sessionScreen(0, 0, 1280, 1024);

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

    // The window once it has settled after its start: the same place twice a second apart.
    QRect settledPlace(const QString& window) const
    {
        QRect last;
        AppTest::waitFor(
            [&] {
                const QRect now = m_session->windowPlace(window);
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
        m_window = m_session->mainWindow();
        QVERIFY(!m_window.isEmpty());
        const QRect place = settledPlace(m_window);
        m_session->screenshot(m_session->filePath(QStringLiteral("first-start.png")));
        QVERIFY2(sessionScreen.contains(place), qPrintable(AppTest::placeText(place)));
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
        QVERIFY2(!sessionScreen.contains(left), qPrintable(AppTest::placeText(left)));
        QVERIFY(m_session->stopProgram());

        QVERIFY(m_session->startAndLogIn());
        m_window = m_session->mainWindow();
        QVERIFY(!m_window.isEmpty());
        const QRect place = settledPlace(m_window);
        m_session->screenshot(m_session->filePath(QStringLiteral("started-again.png")));
        QVERIFY2(sessionScreen.contains(place), qPrintable(AppTest::placeText(place)));
        QVERIFY(m_session->stopProgram());
    }
};

RIZIVE_TEST(WindowPlaceSessionTest)
RIZIVE_TEST_OWN_NETWORK(WindowPlaceSessionTest)
#include "WindowPlaceSessionTest.moc"
