#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <memory>

namespace SmallWindowSessionTesting {

// The window's size on a small laptop's screen.
const QSize smallWindow(1024, 700);

} // namespace SmallWindowSessionTesting

using namespace SmallWindowSessionTesting;

// The real program's main window made 1024×700 by the user, then switched through its modes and side
// panels as a user switches them: the browser, the player with a clip, both side panels (F7), logging,
// live ingest and file ingest. The window keeps the user's size throughout, and every showing control,
// the player's time strip with its CURRENT time among them, lies whole inside it.
class SmallWindowSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    QString m_window;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // Whether the object scrolls what it holds: it shows a scroll bar of its own, as a scroll area does
    // whose widget is larger than the room it has.
    bool scrolls(const Testing::AccessibleObject& object) const
    {
        for (const Testing::AccessibleObject& child : tree().children(object)) {
            if (tree().roleName(child) == QLatin1String("scroll bar") && !tree().extents(child).isEmpty())
                return true;
            for (const Testing::AccessibleObject& inner : tree().children(child))
                if (tree().roleName(inner) == QLatin1String("scroll bar") && !tree().extents(inner).isEmpty())
                    return true;
        }
        return false;
    }

    // The showing controls below `from` that reach past the window's edges, each a line with its role,
    // name and place. Below an area that scrolls only the area itself counts: the user scrolls to what
    // lies past its edges.
    void collectCutOff(const Testing::AccessibleObject& from, const QRect& window, QStringList* cutOff,
                       bool scrolled = false) const
    {
        for (const Testing::AccessibleObject& child : tree().children(from)) {
            const QRect place = tree().extents(child);
            if (place.isEmpty())
                continue;
            const QStringList states = tree().states(child);
            if (!states.contains(QLatin1String("showing")) || !states.contains(QLatin1String("visible")))
                continue;
            const QString role = tree().roleName(child);
            const bool scrollArea = scrolls(child);
            if (!scrolled && (scrollArea || AppTest::pressedRoles().contains(role)) && !window.contains(place))
                cutOff->append(
                    QStringLiteral("%1 \"%2\" at %3").arg(role, tree().name(child), AppTest::placeText(place)));
            collectCutOff(child, window, cutOff, scrolled || scrollArea);
        }
    }

    // Saves the screen as "small-<mode>.png" and checks that the window kept its size and that its showing
    // controls lie inside it, the time strip too when the mode shows one.
    void expectWhole(const QString& mode, bool withTimeStrip) const
    {
        // The window has settled into its mode's layout.
        QTest::qWait(2000);
        m_program->screenshot(QStringLiteral("small-") + mode);
        const QRect place = m_session->windowPlace(m_window);
        QVERIFY2(place.size() == smallWindow,
                 qPrintable(mode + QStringLiteral(": window at ") + AppTest::placeText(place)));
        const Testing::AccessibleObject window = m_program->waitForWindow(QString(), QStringLiteral("QUARN Rizive"));
        QVERIFY(!window.isNull());
        const QRect inside = tree().extents(window);
        QStringList cutOff;
        collectCutOff(window, inside, &cutOff);
        if (withTimeStrip) {
            const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
            QVERIFY2(!strip.isNull(), qPrintable(mode + QStringLiteral(": no time strip")));
            QVERIFY(!m_program->stripTime(strip, QStringLiteral("Current")).isEmpty());
            const QRect stripPlace = tree().extents(strip);
            if (!inside.contains(stripPlace))
                cutOff.append(
                    QStringLiteral("time strip \"%1\" at %2").arg(tree().name(strip), AppTest::placeText(stripPlace)));
        }
        AppTest::expectNoneOutside(mode, QStringLiteral("outside the window at ") + AppTest::placeText(inside), cutOff);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startRoutingSession(Keyring::None));
        m_window = m_session->mainWindow();
        QVERIFY(!m_window.isEmpty());
        QCOMPARE(m_session->xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), m_window,
                                     QString::number(smallWindow.width()), QString::number(smallWindow.height())}),
                 0);
        QCOMPARE(m_session->xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), m_window,
                                     QStringLiteral("0"), QStringLiteral("0")}),
                 0);
    }

    void browser() { expectWhole(QStringLiteral("browser"), false); }

    void player()
    {
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        expectWhole(QStringLiteral("player"), true);
    }

    // F7 shows both side panels beside the player; F8 logging alone; F6 the browser again.
    void sidePanels()
    {
        QVERIFY(m_program->keys({QStringLiteral("F7")}));
        expectWhole(QStringLiteral("side-panels"), true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        expectWhole(QStringLiteral("logging"), true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
        expectWhole(QStringLiteral("browser-panel"), true);
    }

    void ingest()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        expectWhole(QStringLiteral("ingest"), true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_program->keys({QStringLiteral("F7")}));
        expectWhole(QStringLiteral("ingest-side-panels"), true);
    }

    void fileIngest()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        expectWhole(QStringLiteral("file-ingest"), false);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
        expectWhole(QStringLiteral("browser-again"), false);
    }
};

RIZIVE_TEST(SmallWindowSessionTest)
RIZIVE_TEST_OWN_NETWORK(SmallWindowSessionTest)
#include "SmallWindowSessionTest.moc"
