#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"
#include "testing/peers/PeerDatabase.h"

#include <QtCore/QDate>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <utility>

namespace KeysSessionTesting {

bool same(const Testing::AccessibleObject& one, const Testing::AccessibleObject& other)
{
    return one.service == other.service && one.path == other.path;
}

} // namespace KeysSessionTesting

using namespace KeysSessionTesting;

// The keys of the real program go where the user looks: a time typed into the player's current display is
// the time gone to, and the player has the keys after it (marks set there are measured in the tray as a
// timecode); a click on the picture takes the keys from the
// field the user left; the logging panel has a way in that shows, and Tab leaves a table.
class KeysSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The logging panel's table of entries, as it shows (by its name: a table without rows, of a clip not
    // logged yet, says no headers); null when it does not show within the time.
    Testing::AccessibleObject loggingPanelShown(int timeoutMs) const
    {
        Testing::AccessibleObject found;
        AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& table :
                     tree().findAll(m_program->program(), QStringLiteral("table"), QStringLiteral("Log entries")))
                    if (!tree().extents(table).isEmpty())
                        found = table;
                return !found.isNull();
            },
            timeoutMs);
        return found;
    }

    QString current() const { return m_program->stripTime(m_program->waitForTimeStrip(), QStringLiteral("Current")); }

    // The projects of the recordings' chains, the newest last.
    QStringList chainProjects() const
    {
        Testing::PeerDatabase database(m_session->clusterDatabase());
        QStringList projects;
        QSqlQuery query(database.db());
        if (!database.error().isEmpty()
            || !query.exec(QStringLiteral("SELECT COALESCE(project, '') FROM corvanel.chains ORDER BY chain_id")))
            return projects;
        while (query.next())
            projects.append(query.value(0).toString());
        return projects;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
    }

    // Eight digits, then the same with colons, typed over the current time go exactly there, and the keys
    // are the player's again after Return: Right steps a frame. A frame the rate does not have is refused
    // with a hint, the position kept.
    void typedTimeGoesThere()
    {
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QVERIFY(AppTest::waitFor([&] { return current() == QLatin1String("10:00:00:00"); }, 20000));

        QVERIFY(m_program->openCurrentTimeEditor(strip));
        QVERIFY(m_program->type(QStringLiteral("10000410")));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QVERIFY2(AppTest::waitFor([&] { return current() == QLatin1String("10:00:04:10"); }, 10000),
                 qPrintable(current()));
        QVERIFY(m_program->keys({QStringLiteral("Right")}));
        QVERIFY2(AppTest::waitFor([&] { return current() == QLatin1String("10:00:04:11"); }, 10000),
                 qPrintable(current()));

        QVERIFY(m_program->openCurrentTimeEditor(strip));
        QVERIFY(m_program->type(QStringLiteral("10:00:06:02")));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QVERIFY2(AppTest::waitFor([&] { return current() == QLatin1String("10:00:06:02"); }, 10000),
                 qPrintable(current()));

        QVERIFY(m_program->openCurrentTimeEditor(strip));
        QVERIFY(m_program->type(QStringLiteral("10:00:03:99")));
        const Testing::AccessibleObject hint = m_program->waitForObject(
            QString(), QRegularExpression(QStringLiteral("^99 is no frame at 25 frames a second")), 5000);
        m_program->screenshot(QStringLiteral("frame-refused"));
        QVERIFY(!hint.isNull());
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QTest::qWait(500);
        QCOMPARE(current(), QStringLiteral("10:00:06:02"));
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY(AppTest::waitFor(
            [&] { return m_program->waitForControl(QString(), QStringLiteral("Go to time"), 0).isNull(); }, 5000));
    }

    // A refused frame, Return and Escape leave the display showing the current time, and the next time typed
    // goes exactly there (not the refused entry's seconds with the old frames). A time before the clip's
    // first frame or after its last is refused out loud, naming the clip's times, the typed text kept to be
    // corrected; corrected, it goes there.
    void refusedTimeLeavesTheNextOneWhole()
    {
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QCOMPARE(current(), QStringLiteral("10:00:06:02"));
        QVERIFY(m_program->openCurrentTimeEditor(strip));
        QVERIFY(m_program->type(QStringLiteral("10:00:05:99")));
        QVERIFY(
            !m_program->waitForObject(QString(), QRegularExpression(QStringLiteral("^99 is no frame")), 5000).isNull());
        QVERIFY(m_program->keys({QStringLiteral("Return"), QStringLiteral("Escape")}));
        QVERIFY(AppTest::waitFor(
            [&] { return m_program->waitForControl(QString(), QStringLiteral("Go to time"), 0).isNull(); }, 5000));
        QCOMPARE(current(), QStringLiteral("10:00:06:02"));
        QVERIFY(m_program->openCurrentTimeEditor(strip));
        QCOMPARE(tree().text(m_program->waitForControl(QString(), QStringLiteral("Go to time"), 0)),
                 QStringLiteral("10:00:06:02"));
        QVERIFY(m_program->type(QStringLiteral("10:00:03:00")));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QVERIFY2(AppTest::waitFor([&] { return current() == QLatin1String("10:00:03:00"); }, 10000),
                 qPrintable(current()));

        for (const QString& outside : {QStringLiteral("10:00:09:00"), QStringLiteral("09:59:59:00")}) {
            QVERIFY(m_program->openCurrentTimeEditor(strip));
            QVERIFY(m_program->type(outside));
            QVERIFY(m_program->keys({QStringLiteral("Return")}));
            const Testing::AccessibleObject hint = m_program->waitForObject(
                QString(),
                QRegularExpression(
                    QStringLiteral("^%1 is outside the clip: it runs from 10:00:00:00 to 10:00:07:24").arg(outside)),
                5000);
            m_program->screenshot(QStringLiteral("outside-refused"));
            QVERIFY2(!hint.isNull(), qPrintable(outside));
            const Testing::AccessibleObject editor
                = m_program->waitForControl(QString(), QStringLiteral("Go to time"), 0);
            QVERIFY(!editor.isNull());
            QCOMPARE(tree().text(editor), outside);
            QCOMPARE(current(), QStringLiteral("10:00:03:00"));
            QVERIFY(m_program->keys({QStringLiteral("Escape")}));
            QVERIFY(AppTest::waitFor(
                [&] { return m_program->waitForControl(QString(), QStringLiteral("Go to time"), 0).isNull(); }, 5000));
        }
        // Corrected in place, the time is entered.
        QVERIFY(m_program->openCurrentTimeEditor(strip));
        QVERIFY(m_program->type(QStringLiteral("10:00:09:00")));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QVERIFY(!m_program->waitForObject(QString(), QRegularExpression(QStringLiteral("is outside the clip")), 5000)
                     .isNull());
        QVERIFY(m_program->type(QStringLiteral("10:00:07:20")));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QVERIFY2(AppTest::waitFor([&] { return current() == QLatin1String("10:00:07:20"); }, 10000),
                 qPrintable(current()));
    }

    // The text of the tray's cell beside the label cell ("In-Out:"); empty when none shows.
    QString trayValue(const QString& label) const
    {
        const Testing::AccessibleObject cell = m_program->waitForCell(label, 5000);
        if (cell.isNull())
            return QString();
        const Testing::AccessibleObject table = tree().parent(cell);
        for (int row = 0; row < tree().rowCount(table); ++row)
            for (int column = 0; column + 1 < tree().columnCount(table); ++column)
                if (tree().name(tree().cell(table, row, column)) == label)
                    return tree().name(tree().cell(table, row, column + 1));
        return QString();
    }

    // Marks two seconds and fifteen frames long (the out frame counted), set with I and O at times typed into
    // the current display:
    // the tray gives their length as a timecode, as a logger reads it, not rounded to seconds.
    void trayGivesTheMarksLengthAsATimecode()
    {
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        for (const auto& [time, key] : {std::pair{QStringLiteral("10:00:01:00"), QStringLiteral("i")},
                                        std::pair{QStringLiteral("10:00:03:14"), QStringLiteral("o")}}) {
            QVERIFY(m_program->openCurrentTimeEditor(strip));
            QVERIFY(m_program->type(time));
            QVERIFY(m_program->keys({QStringLiteral("Return")}));
            QVERIFY2(AppTest::waitFor([&] { return current() == time; }, 10000), qPrintable(current()));
            QVERIFY(m_program->keys({key}));
        }
        m_program->growTray();
        QString length;
        const bool shown = AppTest::waitFor(
            [&] {
                length = trayValue(QStringLiteral("In-Out:"));
                return length == QLatin1String("00:00:02:15");
            },
            10000);
        m_program->screenshot(QStringLiteral("tray-in-out"));
        QVERIFY2(shown, qPrintable(length));
    }

    // A Metadata field focused, then a click on the live picture and G: the recording starts, and the field
    // and the recording keep what the user typed.
    void pictureTakesTheKeys()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        // The template asks for a scene.
        QVERIFY(m_program->fillField(QStringLiteral("Scene:"), QStringLiteral("S1")));
        const Testing::AccessibleObject project
            = m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Project:"));
        QVERIFY(!project.isNull());
        QVERIFY(m_program->click(project));
        QVERIFY(m_program->keys({QStringLiteral("ctrl+a")}));
        QVERIFY(m_program->type(QStringLiteral("Harbour")));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        // The field keeps the keyboard until the picture is clicked.
        QVERIFY(m_program->click(project));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        // In ingest mode the live picture sits under the time strip.
        const QRect above = tree().extents(strip);
        const int chainsBefore = chainProjects().size();
        QVERIFY(m_program->click(QRect(above.center().x(), above.bottom() + 150, 1, 1)));
        m_program->screenshot(QStringLiteral("picture-clicked"));
        QVERIFY(m_program->keys({QStringLiteral("g")}));
        const Testing::AccessibleObject channel
            = m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Channel 1"));
        QVERIFY(!channel.isNull());
        const auto recording = [&] { return tree().description(channel).contains(QLatin1String("Recording")); };
        QVERIFY2(AppTest::waitFor(recording, 30000), qPrintable(tree().description(channel)));
        QTest::qWait(2000);
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY2(AppTest::waitFor([&] { return !recording(); }, 30000), qPrintable(tree().description(channel)));
        QCOMPARE(tree().text(project), QStringLiteral("Harbour"));
        QStringList projects;
        QVERIFY(AppTest::waitFor([&] { return (projects = chainProjects()).size() > chainsBefore; }, 60000));
        QCOMPARE(projects.mid(chainsBefore), QStringList{QStringLiteral("Harbour")});
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
    }

    // The logging panel's button shows on the tool bar, its keys in its tool tip, and shows the panel.
    void loggingPanelHasAWayIn()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
        QVERIFY(loggingPanelShown(0).isNull());
        const Testing::AccessibleObject button
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Activate Logging Window"));
        m_program->screenshot(QStringLiteral("logging-button"));
        QVERIFY(!button.isNull());
        QVERIFY2(tree().description(button).contains(QLatin1String("F8")), qPrintable(tree().description(button)));
        QVERIFY(m_program->click(button));
        QVERIFY(!loggingPanelShown(20000).isNull());
    }

    // The browser in the logging panel's place hides it; "Reset layout" shows it again, with the browser.
    void resetLayoutShowsTheLoggingPanel()
    {
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        QVERIFY(!loggingPanelShown(20000).isNull());
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
        QVERIFY(AppTest::waitFor([&] { return loggingPanelShown(0).isNull(); }, 10000));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        const QRect place = tree().extents(strip);
        QVERIFY(m_program->click(QRect(place.left() + 30, place.top() + 23, 1, 1), 1, 3));
        QVERIFY(m_program->chooseMenu({QStringLiteral("Reset layout")}));
        const Testing::AccessibleObject shown = loggingPanelShown(20000);
        m_program->screenshot(QStringLiteral("layout-reset"));
        QVERIFY(!shown.isNull());
        QVERIFY(!m_program->waitForRow(QStringLiteral("Demo media"), 10000).isEmpty());
    }

    // Tab from a cell of the clip's details goes on to another control, not to the table's next cell.
    void tabLeavesTheTable()
    {
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-02")));
        const Testing::AccessibleObject tape = m_program->waitForCell(QStringLiteral("Tape:"));
        QVERIFY(!tape.isNull());
        const Testing::AccessibleObject table = tree().parent(tape);
        QVERIFY(tree().watchFocus());
        QVERIFY(m_program->click(tree().extents(tape)));
        QVERIFY(AppTest::waitFor([&] { return same(tree().parent(tree().focused()), table); }, 5000));
        QVERIFY(m_program->keys({QStringLiteral("Tab")}));
        Testing::AccessibleObject focused;
        const auto left = [&] {
            focused = tree().focused();
            return !focused.isNull() && !same(focused, table) && !same(tree().parent(focused), table);
        };
        QVERIFY2(AppTest::waitFor(left, 5000),
                 qPrintable(tree().roleName(focused) + QLatin1Char(' ') + tree().name(focused)));
    }

    // A date of the advanced search is picked from a calendar: a click on the editor's button opens it with
    // the keys, Right and Return take the next day.
    void searchDateFromACalendar()
    {
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Search")));
        const auto searchRules = [&] {
            return tree().findAll(m_program->program(), QStringLiteral("check box"), QStringLiteral("Search rules"));
        };
        const int searches = searchRules().size();
        QVERIFY(
            m_program->click(m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Add search"))));
        // The new search's rules open with its button.
        QList<Testing::AccessibleObject> rules;
        QVERIFY(AppTest::waitFor(
            [&] {
                rules = searchRules();
                return rules.size() > searches && !tree().extents(rules.constLast()).isEmpty();
            },
            10000));
        QVERIFY(m_program->click(rules.constLast()));
        Testing::AccessibleObject field;
        QVERIFY(AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& box :
                     tree().findAll(m_program->program(), QStringLiteral("combo box")))
                    if (tree().description(box) == QLatin1String("The field this rule looks at")
                        && !tree().extents(box).isEmpty())
                        field = box;
                return !field.isNull();
            },
            10000));
        QVERIFY(m_program->click(field));
        QTest::qWait(500);
        QVERIFY(m_program->type(QStringLiteral("Captured")));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        const Testing::AccessibleObject date = m_program->waitForControl(QString(), QStringLiteral("Captured value"));
        QVERIFY(!date.isNull());
        const QString before = tree().text(date);
        QVERIFY(tree().watchFocus());
        // The row is wider than the panel: its scroll bar brings the date's button into sight.
        Testing::AccessibleObject bar;
        const QRect row = tree().extents(date);
        for (const Testing::AccessibleObject& found :
             tree().findAll(m_program->program(), QStringLiteral("scroll bar"))) {
            const QRect extents = tree().extents(found);
            if (extents.width() > extents.height() && extents.top() > row.bottom() && extents.left() < row.left())
                bar = found;
        }
        QVERIFY(!bar.isNull());
        const QRect barPlace = tree().extents(bar);
        for (int step = 0; step < 8; ++step)
            QVERIFY(m_program->click(QRect(barPlace.right() - 5, barPlace.center().y(), 1, 1)));
        QTest::qWait(300);
        const QRect place = tree().extents(date);
        QVERIFY(m_program->click(QRect(place.right() - 6, place.center().y(), 1, 1)));
        Testing::AccessibleObject day;
        const auto calendar = [&] {
            day = tree().focused();
            const QString role = tree().roleName(day);
            return !day.isNull() && (role == QLatin1String("table") || role == QLatin1String("table cell"));
        };
        const bool opened = AppTest::waitFor(calendar, 5000);
        m_program->screenshot(QStringLiteral("calendar"));
        QVERIFY2(opened, qPrintable(tree().roleName(day) + QLatin1Char(' ') + tree().name(day)));
        QVERIFY(m_program->keys({QStringLiteral("Right"), QStringLiteral("Return")}));
        const QDate today = QDate::currentDate();
        QVERIFY2(
            AppTest::waitFor([&] { return tree().text(date).contains(QString::number(today.addDays(1).day())); }, 5000),
            qPrintable(before + QStringLiteral(" -> ") + tree().text(date)));
    }

    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(KeysSessionTest)
RIZIVE_TEST_OWN_NETWORK(KeysSessionTest)
#include "KeysSessionTest.moc"
