#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>

// The player and the tray across the window's modes, on the real program against the local stand-in
// cluster: what the user had open in Dozorod (a clip from the project's Rushes, a sequence) is there again,
// at the same frame, after a visit to Ingest; Ingest's tray holds its channel's pages, not the sequences.
class ModesSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    QString current() const { return m_program->stripTime(m_program->waitForTimeStrip(), QStringLiteral("Current")); }

    // Types the time over the player's current time and waits for the play head to be there.
    bool goTo(const QString& time) const
    {
        return m_program->openCurrentTimeEditor(m_program->waitForTimeStrip()) && m_program->type(time)
            && m_program->keys({QStringLiteral("Return")})
            && AppTest::waitFor([&] { return current() == time; }, 10000);
    }

    // The names of the tray's tabs that show.
    QStringList shownTabs() const
    {
        QStringList names;
        for (const Testing::AccessibleObject& tab : tree().findAll(m_program->program(), QStringLiteral("page tab"))) {
            if (!tree().extents(tab).isEmpty())
                names.append(tree().name(tab));
        }
        return names;
    }

    bool switchMode(const QString& name) const
    {
        return m_program->click(m_program->waitForControl(QStringLiteral("check box"), name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        // The demo's cards plugged in, as scripts/run has them.
        m_session->setProgramArguments(m_session->demoCardArguments());
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
    }

    // A clip opened from the project's Rushes and moved into: after Ingest and back, the player still
    // shows it at that frame, its tab and its details with it.
    void clipKeptAcrossIngest()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Projects")));
        QVERIFY(m_program->expandRow(QStringLiteral("Rushes")));
        const QRect row = m_program->waitForRow(QStringLiteral("demo-clip-01"));
        QVERIFY(!row.isEmpty());
        const int linesBefore = m_session->logLines().size();
        QVERIFY(m_program->click(row, 2));
        QVERIFY(AppTest::waitFor(
            [&] {
                return m_session->logLines()
                    .mid(linesBefore)
                    .join(QLatin1Char('\n'))
                    .contains(QLatin1String("Dozorod::setPreviewClip \"demo-clip-01\""));
            },
            20000));
        QVERIFY2(goTo(QStringLiteral("10:00:04:10")), qPrintable(current()));
        QVERIFY(shownTabs().contains(QStringLiteral("demo-clip-01")));

        QVERIFY(switchMode(QStringLiteral("Switch to Ingest")));
        QVERIFY(AppTest::waitFor([&] { return shownTabs().contains(QStringLiteral("Metadata")); }, 20000));
        m_program->screenshot(QStringLiteral("clip-in-ingest"));
        QVERIFY(switchMode(QStringLiteral("Switch to Dozorod")));
        const bool shown
            = AppTest::waitFor([&] { return shownTabs().contains(QStringLiteral("demo-clip-01")); }, 20000);
        m_program->screenshot(QStringLiteral("clip-back-in-dozorod"));
        QVERIFY2(shown, qPrintable(shownTabs().join(QLatin1Char(','))));
        QVERIFY2(AppTest::waitFor([&] { return current() == QLatin1String("10:00:04:10"); }, 10000),
                 qPrintable(current()));
        // The Asset panel names it too.
        QVERIFY(!m_program->waitForCell(QStringLiteral("demo-clip-01"), 5000).isNull());
    }

    // A sequence in the player: Ingest's tray shows its own pages only, and back in Dozorod the sequence's
    // tab and the sequence in the player are there again, at the same place.
    void sequenceTabsStayInDozorod()
    {
        QVERIFY(m_program->openDemoSequence(QStringLiteral("Demo cut")));
        QVERIFY(AppTest::waitFor([&] { return shownTabs().contains(QStringLiteral("Demo cut")); }, 20000));
        QVERIFY2(goTo(QStringLiteral("00:00:02:05")), qPrintable(current()));

        QVERIFY(switchMode(QStringLiteral("Switch to Ingest")));
        QVERIFY(AppTest::waitFor([&] { return shownTabs().contains(QStringLiteral("Metadata")); }, 20000));
        QTest::qWait(500);
        m_program->screenshot(QStringLiteral("ingest-tray"));
        const QStringList inIngest = shownTabs();
        QVERIFY2(!inIngest.contains(QStringLiteral("Demo cut")), qPrintable(inIngest.join(QLatin1Char(','))));
        QVERIFY2(inIngest.contains(QStringLiteral("Settings")), qPrintable(inIngest.join(QLatin1Char(','))));

        QVERIFY(switchMode(QStringLiteral("Switch to Dozorod")));
        const bool back = AppTest::waitFor([&] { return shownTabs().contains(QStringLiteral("Demo cut")); }, 20000);
        m_program->screenshot(QStringLiteral("sequence-back-in-dozorod"));
        QVERIFY2(back, qPrintable(shownTabs().join(QLatin1Char(','))));
        QVERIFY(!shownTabs().contains(QStringLiteral("Metadata")));
        QVERIFY2(AppTest::waitFor([&] { return current() == QLatin1String("00:00:02:05"); }, 10000),
                 qPrintable(current()));
    }

    // The Out editor of an entry of the user's own sequence shows its whole time-code beside its arrows,
    // however narrow the Out column.
    void outEditorShowsTheWholeTime()
    {
        QVERIFY(m_program->openDemoSequence(QStringLiteral("Demo cut (mine)")));
        m_program->growTray();
        const Testing::AccessibleObject table
            = m_program->waitForTable({QStringLiteral("No."), QStringLiteral("Thumb"), QStringLiteral("Name"),
                                       QStringLiteral("In"), QStringLiteral("Out")});
        QVERIFY(!table.isNull());
        const int out = m_program->columnOf(table, QStringLiteral("Out"));
        QVERIFY(out >= 0);
        const QRect cell = tree().extents(tree().cell(table, 0, out));
        // The editor lives inside the table, where a reader finds it by the focus alone.
        QVERIFY(tree().watchFocus());
        QVERIFY(m_program->clickCell(table, 0, out, 2));
        Testing::AccessibleObject editor;
        QVERIFY(AppTest::waitFor(
            [&] {
                const Testing::AccessibleObject focused = tree().focused();
                if (!focused.isNull() && tree().extents(focused).intersects(cell))
                    editor = focused;
                return !editor.isNull();
            },
            10000));
        const QRect place = tree().extents(editor);
        m_program->screenshot(QStringLiteral("out-editor"));
        // The program's font (Liberation Sans at the default size): the time-code's width, and the arrows'.
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(QFont().pointSize());
        const int needed = QFontMetrics(font).horizontalAdvance(QStringLiteral("00:00:00:00")) + 16;
        QVERIFY2(place.width() >= needed,
                 qPrintable(QStringLiteral("editor %1 px wide, cell %2, the time-code and arrows need %3")
                                .arg(place.width())
                                .arg(cell.width())
                                .arg(needed)));
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
    }

    // An entry of bob's sequence double-clicked shows with its In and Out in the player's header; a click on
    // the tab of the user's own sequence then brings that sequence back into the player.
    void chosenTabPlaysItsSequence()
    {
        QVERIFY(m_program->openDemoSequence(QStringLiteral("Demo cut (mine)")));
        QVERIFY(AppTest::waitFor([&] { return shownTabs().contains(QStringLiteral("Demo cut (mine)")); }, 20000));
        QVERIFY(m_program->openDemoSequence(QStringLiteral("Demo cut (bob)")));
        QVERIFY(AppTest::waitFor([&] { return shownTabs().contains(QStringLiteral("Demo cut (bob)")); }, 20000));
        m_program->growTray();
        const Testing::AccessibleObject table
            = m_program->waitForTable({QStringLiteral("No."), QStringLiteral("Thumb"), QStringLiteral("Name"),
                                       QStringLiteral("In"), QStringLiteral("Out")});
        QVERIFY(!table.isNull());
        const QString in = m_program->cellText(table, 1, QStringLiteral("In"));
        const QString out = m_program->cellText(table, 1, QStringLiteral("Out"));
        QVERIFY2(in.contains(QLatin1Char(':')) && out.contains(QLatin1Char(':')),
                 qPrintable(in + QLatin1Char(' ') + out));
        QVERIFY(m_program->clickCell(table, 1, m_program->columnOf(table, QStringLiteral("Name")), 2));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        const bool filled = AppTest::waitFor(
            [&] {
                return m_program->stripTime(strip, QStringLiteral("In")) == in
                    && m_program->stripTime(strip, QStringLiteral("Out")) == out;
            },
            10000);
        m_program->screenshot(QStringLiteral("bobs-entry"));
        QVERIFY2(filled, qPrintable(tree().name(strip)));

        const Testing::AccessibleObject mine
            = m_program->waitForControl(QStringLiteral("page tab"), QStringLiteral("Demo cut (mine)"));
        QVERIFY(!mine.isNull());
        const int linesBefore = m_session->logLines().size();
        QVERIFY(m_program->click(tree().extents(mine)));
        const bool played = AppTest::waitFor(
            [&] {
                return m_session->logLines()
                    .mid(linesBefore)
                    .join(QLatin1Char('\n'))
                    .contains(QLatin1String("Dozorod::setPlaybackSequence true"));
            },
            10000);
        m_program->screenshot(QStringLiteral("mine-chosen"));
        QVERIFY(played);
        QVERIFY2(AppTest::waitFor(
                     [&] { return m_program->stripTime(strip, QStringLiteral("In")) == QLatin1String("00:00:00:00"); },
                     10000),
                 qPrintable(tree().name(strip)));
    }

    // A single click on the GoPro card in File Ingest's Devices page lists its clips in place of the media
    // space listed before, in this session and after a restart of the program.
    void clickOnACardListsIt()
    {
        const QString card
            = QStringLiteral("GoPro HERO4 Silver - ") + m_session->filePath(QStringLiteral("cluster/cards/demo"));
        for (int session = 0; session < 2; ++session) {
            if (session == 1) {
                QVERIFY(m_session->stopProgram());
                QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
            }
            QVERIFY(!m_program->showDemoMediaRow(QStringLiteral("demo-clip-02")).isEmpty());
            QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
            QVERIFY(m_program->choosePage(QStringLiteral("Devices")));
            const QRect row = m_program->waitForRow(card);
            QVERIFY(!row.isEmpty());
            QVERIFY(m_program->click(row));
            const bool listed = !m_program->waitForRow(QStringLiteral("GOPR0001"), 20000).isEmpty();
            m_program->screenshot(QStringLiteral("card-clicked-%1").arg(session));
            QVERIFY2(listed, qPrintable(QString::number(session)));
            QVERIFY(m_program->waitForRow(QStringLiteral("demo-clip-02"), 0).isEmpty());
        }
    }
};

RIZIVE_TEST(ModesSessionTest)
RIZIVE_TEST_OWN_NETWORK(ModesSessionTest)
#include "ModesSessionTest.moc"
