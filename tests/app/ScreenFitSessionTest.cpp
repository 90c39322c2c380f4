#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <memory>

namespace ScreenFitSessionTesting {

// The screen of the session's X server, as wide as many users' laptops.
const QRect fitScreen(0, 0, 1280, 1024);

} // namespace ScreenFitSessionTesting

using namespace ScreenFitSessionTesting;

// The real program's main window on a 1280×1024 screen in each of its modes, as a user switches them: the
// browser, the player with a clip, logging, live ingest and file ingest. In each the window lies within the
// screen and every showing control lies on it, so that none is cut off at the right, the file-ingest
// queue's Record button among them.
class ScreenFitSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The showing controls below `from` that reach past the screen's left or right edge, each a line with
    // its role, name and place. Below a scroll area only the area itself counts: the user scrolls to what
    // lies past its edges.
    void collectCutOff(const Testing::AccessibleObject& from, QStringList* cutOff, bool scrolled = false) const
    {
        for (const Testing::AccessibleObject& child : tree().children(from)) {
            const QRect place = tree().extents(child);
            // Hidden pages and their controls have no place.
            if (place.isEmpty())
                continue;
            const QStringList states = tree().states(child);
            if (!states.contains(QLatin1String("showing")) || !states.contains(QLatin1String("visible")))
                continue;
            const QString role = tree().roleName(child);
            const bool scrollArea = role == QLatin1String("scroll pane");
            // Across only: a control below the screen's bottom lies in a view the user scrolls (the
            // window itself is checked whole).
            const bool across = place.left() >= fitScreen.left() && place.right() <= fitScreen.right();
            if ((scrollArea || (AppTest::pressedRoles().contains(role) && !scrolled)) && !across)
                cutOff->append(
                    QStringLiteral("%1 \"%2\" at %3").arg(role, tree().name(child), AppTest::placeText(place)));
            collectCutOff(child, cutOff, scrolled || scrollArea);
        }
    }

    // Saves the screen as "<mode>.png" and checks the main window and its showing controls against it.
    void expectOnScreen(const QString& mode) const
    {
        // The window has settled into its mode's layout.
        QTest::qWait(2000);
        m_program->screenshot(QStringLiteral("fit-") + mode);
        const Testing::AccessibleObject window = m_program->waitForWindow(QString(), QStringLiteral("QUARN Rizive"));
        QVERIFY(!window.isNull());
        const QRect place = tree().extents(window);
        QVERIFY2(fitScreen.contains(place),
                 qPrintable(mode + QStringLiteral(": window at ") + AppTest::placeText(place)));
        QStringList cutOff;
        collectCutOff(window, &cutOff);
        AppTest::expectNoneOutside(mode, QStringLiteral("off the screen"), cutOff);
    }

private slots:
    void initTestCase() { QVERIFY(startRoutingSession(Keyring::None)); }

    void browser() { expectOnScreen(QStringLiteral("browser")); }

    void player()
    {
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        expectOnScreen(QStringLiteral("player"));
    }

    void logging()
    {
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        expectOnScreen(QStringLiteral("logging"));
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
    }

    void ingest()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        expectOnScreen(QStringLiteral("ingest"));
    }

    // The queue's Record button shows whole on the screen, where the mouse reaches it.
    void fileIngest()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        expectOnScreen(QStringLiteral("file-ingest"));
        QVERIFY(m_program->choosePage(QStringLiteral("Queue")));
        const Testing::AccessibleObject record
            = m_program->waitForObject(QStringLiteral("push button"), QRegularExpression(QStringLiteral("^Record$")));
        QVERIFY(!record.isNull());
        const QRect place = tree().extents(record);
        QVERIFY2(fitScreen.contains(place), qPrintable(QStringLiteral("Record at ") + AppTest::placeText(place)));
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
        expectOnScreen(QStringLiteral("browser-again"));
    }
};

RIZIVE_TEST(ScreenFitSessionTest)
RIZIVE_TEST_OWN_NETWORK(ScreenFitSessionTest)
#include "ScreenFitSessionTest.moc"
