#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

namespace DemoViewsSessionTesting {

// How long the files server holds back the demo user's picture: far longer than any wait a user
// should see.
constexpr int pictureHoldMs = 60000;

// The bands of rows of the place that hold white pixels, one for each line of white text on black; a
// single row without any (the thin stroke of a descender) does not end a line.
int whiteTextLines(const QImage& screen, const QRect& place)
{
    int lines = 0;
    int blankRows = 2;
    const QRect inside = place.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool white = false;
        for (int x = inside.left(); x <= inside.right() && !white; ++x)
            white = qGray(screen.pixel(x, y)) > 200;
        if (white && blankRows >= 2)
            ++lines;
        blankRows = white ? 0 : blankRows + 1;
    }
    return lines;
}

} // namespace DemoViewsSessionTesting

using namespace DemoViewsSessionTesting;

// Views of the demo as a user meets them, on the real program against the local stand-in cluster: the user
// details opened from the tool bar while the files server is slow to give the user's picture (and the
// program quitting meanwhile), the demo's still among "Demo media", the scheduled recordings on the Schedule
// page of ingest mode, a sequence's sound-only entry as it plays, the entry named under the picture as the
// play head moves, and a sequence opened again after its tab was closed.
class DemoViewsSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    bool startProgram() { return m_program->startProgram(QStringLiteral("browser.shell.window.debug=true")); }

    // The texts of every row of the showing tables, each row's cells joined by " | ".
    QStringList shownRows() const
    {
        QStringList rows;
        for (const Testing::AccessibleObject& table : tree().findAll(m_program->program(), QStringLiteral("table"))) {
            if (tree().extents(table).isEmpty())
                continue;
            for (int row = 0; row < tree().rowCount(table); ++row)
                rows.append(tree().rowTexts(table, row).join(QStringLiteral(" | ")));
        }
        return rows;
    }

    // The first shown row that holds a cell of the text; empty when none does.
    QString shownRowWith(const QString& cell) const
    {
        for (const QString& row : shownRows()) {
            if (row.split(QStringLiteral(" | ")).contains(cell))
                return row;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        qputenv("RIZIVE_STANDIN_USER_PICTURE_HOLD_MS", QByteArray::number(pictureHoldMs));
        const bool started = startSession();
        qunsetenv("RIZIVE_STANDIN_USER_PICTURE_HOLD_MS");
        QVERIFY(started);
        QVERIFY(startBus());
    }

    // Quit comes at once while the tool bar's user button still waits for the user's picture.
    void quitsWhileThePictureIsHeld()
    {
        QVERIFY(startProgram());
        QVERIFY(!m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Demo User")).isNull());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(m_program->keys({QStringLiteral("ctrl+q")}));
        QVERIFY2(AppTest::waitFor([&] { return !m_session->isProgramRunning(); }, 20000), "the program runs on");
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_session->programEnd().contains(QLatin1String("exit code 0")), true);
    }

    // The user details open at once and say that the picture is on its way.
    void userDetailsOpenWhileThePictureIsHeld()
    {
        QVERIFY(startProgram());
        const Testing::AccessibleObject button
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Demo User"));
        QVERIFY(!button.isNull());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(m_program->click(button));
        const Testing::AccessibleObject dialog
            = m_program->waitForControl(QStringLiteral("dialog"), QStringLiteral("User Details"), 5000);
        const qint64 openedMs = clock.elapsed();
        m_program->screenshot(QStringLiteral("user-details-loading"));
        QVERIFY2(!dialog.isNull(), qPrintable(QString::number(openedMs)));
        QVERIFY(
            !m_program->waitForControl(QStringLiteral("label"), QStringLiteral("Loading the picture…"), 2000).isNull());
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY(AppTest::waitFor(
            [&] {
                return m_program->waitForControl(QStringLiteral("dialog"), QStringLiteral("User Details"), 0).isNull();
            },
            5000));
    }

    // "Demo media" lists its still beside its clips, one row for each of its files.
    void stillIsAmongDemoMedia()
    {
        QVERIFY(m_session->isProgramRunning());
        QVERIFY(m_program->choosePage(QStringLiteral("Media Spaces")));
        QRect space = m_program->waitForRow(QStringLiteral("Demo media"), 2000);
        if (space.isEmpty()) {
            QVERIFY(m_program->expandRow(QStringLiteral("Local Directory Mediaspace")));
            space = m_program->waitForRow(QStringLiteral("Demo media"));
        }
        QVERIFY(m_program->click(space, 2));
        const Testing::AccessibleObject details
            = m_program->waitForControl(QStringLiteral("radio button"), QStringLiteral("Details view"));
        QVERIFY(!details.isNull());
        QVERIFY(m_program->click(tree().extents(details)));
        const Testing::AccessibleObject table
            = m_program->waitForTable({QStringLiteral("Name"), QStringLiteral("Size")});
        QVERIFY(!table.isNull());
        const int nameColumn = m_program->columnOf(table, QStringLiteral("Name"));
        QVERIFY(nameColumn >= 0);
        QStringList names;
        const bool listed = AppTest::waitFor(
            [&] {
                names.clear();
                const int rows = tree().rowCount(table);
                for (int row = 0; row < rows && row < 100; ++row)
                    names.append(tree().name(tree().cell(table, row, nameColumn)));
                return names.contains(QStringLiteral("demo-still-13"));
            },
            20000);
        m_program->screenshot(QStringLiteral("demo-media-still"));
        QVERIFY2(listed, qPrintable(names.join(QLatin1Char(','))));
        QVERIFY(
            !m_program->waitForControl(QStringLiteral("label"), QStringLiteral("13 result(s) found"), 5000).isNull());
    }

    // The Captures view of "Demo media" (shown by the case before): every capture, the one of sound alone
    // too, each named by its own clip where each holds one (the three demo clips read "demo-clip" alike).
    void capturesViewNamesEachCapture()
    {
        const Testing::AccessibleObject captures
            = m_program->waitForControl(QStringLiteral("radio button"), QStringLiteral("Captures view"));
        QVERIFY(!captures.isNull());
        QVERIFY(m_program->click(tree().extents(captures)));
        QStringList names;
        QString audioResolution;
        const QStringList expected{QStringLiteral("demo-audio-04"), QStringLiteral("demo-clip-01"),
                                   QStringLiteral("demo-clip-02"), QStringLiteral("demo-clip-03")};
        const bool listed = AppTest::waitFor(
            [&] {
                names.clear();
                for (const Testing::AccessibleObject& view :
                     tree().findAll(m_program->program(), QStringLiteral("tree"))) {
                    if (tree().extents(view).isEmpty())
                        continue;
                    for (int row = 0; row < tree().rowCount(view) && row < 100; ++row) {
                        names.append(tree().name(tree().cell(view, row, 0)));
                        if (names.constLast() == QLatin1String("demo-audio-04"))
                            audioResolution = tree().name(tree().cell(view, row, 2));
                    }
                }
                return std::all_of(expected.cbegin(), expected.cend(),
                                   [&](const QString& name) { return names.contains(name); });
            },
            20000);
        m_program->screenshot(QStringLiteral("demo-media-captures"));
        QVERIFY2(listed, qPrintable(names.join(QLatin1Char(','))));
        QVERIFY2(!names.contains(QStringLiteral("demo-clip")), qPrintable(names.join(QLatin1Char(','))));
        // Sound alone has no picture size to give.
        QCOMPARE(audioResolution, QStringLiteral("-"));
        const Testing::AccessibleObject details
            = m_program->waitForControl(QStringLiteral("radio button"), QStringLiteral("Details view"));
        QVERIFY(!details.isNull());
        QVERIFY(m_program->click(tree().extents(details)));
    }

    // In ingest mode the Schedule page lists the recordings scheduled on the channel, of every user, and
    // says of those due on a later day that they are scheduled.
    void schedulePageListsTheChannelsRecordings()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        const Testing::AccessibleObject channel
            = m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Channel 1"));
        QVERIFY(m_program->waitForState(channel, QStringLiteral("checked")));
        QVERIFY(m_program->choosePage(QStringLiteral("Schedule")));
        QVERIFY(AppTest::waitFor([&] { return !shownRowWith(QStringLiteral("Harbour webcam")).isEmpty(); }, 20000));
        m_program->screenshot(QStringLiteral("schedule"));
        const QStringList news = shownRowWith(QStringLiteral("Morning news")).split(QStringLiteral(" | "));
        const QStringList webcam = shownRowWith(QStringLiteral("Harbour webcam")).split(QStringLiteral(" | "));
        // Who scheduled it, its times and how often it comes.
        QVERIFY2(news.contains(QStringLiteral("demo")) && news.contains(QStringLiteral("07:00:00:00"))
                     && news.contains(QStringLiteral("No repeats")),
                 qPrintable(news.join(QLatin1Char(','))));
        QVERIFY2(webcam.contains(QStringLiteral("editor")) && webcam.contains(QStringLiteral("12:05:00:00"))
                     && webcam.contains(QStringLiteral("1, forever")),
                 qPrintable(webcam.join(QLatin1Char(','))));
        // Both are due tomorrow: waiting for their day, not about to start.
        QVERIFY2(news.contains(QStringLiteral("Scheduled")) && webcam.contains(QStringLiteral("Scheduled")),
                 qPrintable(news.join(QLatin1Char(',')) + QLatin1Char(';') + webcam.join(QLatin1Char(','))));
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
    }

    // In browse mode, a clip open, the Schedule tab chosen with the mouse says where the scheduled recordings are,
    // where it was an empty page that could not be chosen; the way it names leads to them.
    void scheduleTabSaysWhereInBrowseMode()
    {
        if (!m_session->isProgramRunning())
            QVERIFY(startProgram());
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
        // A clip open and the side panel shown (F8), its log entries beside the Schedule tab.
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        QList<Testing::AccessibleObject> tabs;
        QVERIFY(AppTest::waitFor(
            [&] {
                tabs = tree().findAll(m_program->program(), QStringLiteral("page tab"), QStringLiteral("Schedule"));
                return !tabs.isEmpty() && !tree().extents(tabs.constFirst()).isEmpty();
            },
            20000));
        QVERIFY(m_program->click(tree().extents(tabs.constFirst())));
        const Testing::AccessibleObject words = m_program->waitForObject(
            QStringLiteral("label"),
            QRegularExpression(QStringLiteral("^The recordings scheduled on the ingest channels are listed, and new "
                                              "ones scheduled, in Ingest mode: press Alt\\+I to see "
                                              "them\\.$")),
            10000);
        m_program->screenshot(QStringLiteral("schedule-in-browse-mode"));
        QVERIFY2(!words.isNull(), qPrintable(m_program->labelTexts(m_program->program())));

        QVERIFY(m_program->keys({QStringLiteral("alt+i")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Schedule")));
        QVERIFY(AppTest::waitFor([&] { return !shownRowWith(QStringLiteral("Harbour webcam")).isEmpty(); }, 20000));
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
    }

    // The sequence's first entry is sound alone; while it plays, the picture area shows it (a picture to
    // look at: the sound's name, not a missing proxy).
    void soundEntryPlays()
    {
        QVERIFY(m_program->openDemoSequence(QStringLiteral("Demo cut")));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QVERIFY(m_program->keys({QStringLiteral("Home")}));
        QTest::qWait(2000);
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        QTest::qWait(2000);
        const QImage playing = m_program->screenshot(QStringLiteral("sequence-sound-entry"));
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        // The picture: under the time strip, above the name of the entry that plays. Two lines of words,
        // "Sound only" and the sound's name, where a missing proxy is said in one.
        const QRect stripPlace = tree().extents(strip);
        QRect name;
        for (const Testing::AccessibleObject& label :
             tree().findAll(m_program->program(), QStringLiteral("label"), QStringLiteral("demo-audio-04"))) {
            const QRect place = tree().extents(label);
            // The one right under the picture, above the meters and the clip's details.
            if (!place.isEmpty() && place.left() >= stripPlace.left() && place.top() > stripPlace.bottom()
                && (name.isEmpty() || place.top() < name.top()))
                name = place;
        }
        QVERIFY(!name.isEmpty());
        // Clear of the strip's times, which may reach below its place.
        const QRect picture(stripPlace.left(), stripPlace.bottom() + 40, stripPlace.width(),
                            name.top() - 5 - stripPlace.bottom() - 40);
        QCOMPARE(whiteTextLines(playing, picture), 2);
    }

    // The name under the picture is the entry's under the play head: played on into a later entry, then
    // back to the start without playing, it names the first entry again (it kept the later one's).
    void entryNameFollowsThePlayHead()
    {
        QVERIFY(m_program->openDemoSequence(QStringLiteral("Demo cut")));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        const Testing::AccessibleObject table
            = m_program->waitForTable({QStringLiteral("Name"), QStringLiteral("In"), QStringLiteral("Out")});
        QVERIFY(!table.isNull());
        QStringList entries;
        for (int row = 0; row < tree().rowCount(table); ++row)
            entries.append(m_program->cellText(table, row, QStringLiteral("Name")));
        QVERIFY2(entries.size() >= 2 && !entries.first().isEmpty(), qPrintable(entries.join(QLatin1Char(','))));
        // The label right under the picture: the topmost below the time strip that names an entry.
        const auto shownName = [&] {
            const QRect stripPlace = tree().extents(strip);
            QString shown;
            int top = -1;
            for (const Testing::AccessibleObject& label :
                 tree().findAll(m_program->program(), QStringLiteral("label"))) {
                const QRect place = tree().extents(label);
                const QString name = tree().name(label);
                if (!place.isEmpty() && place.top() > stripPlace.bottom() && entries.contains(name)
                    && (top < 0 || place.top() < top)) {
                    top = place.top();
                    shown = name;
                }
            }
            return shown;
        };
        QVERIFY(m_program->keys({QStringLiteral("Home")}));
        QVERIFY2(AppTest::waitFor([&] { return shownName() == entries.first(); }, 10000), qPrintable(shownName()));
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        const bool later = AppTest::waitFor([&] { return entries.indexOf(shownName()) > 0; }, 30000);
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        QVERIFY2(later, qPrintable(shownName()));
        const Testing::AccessibleObject toStart
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Go to start"));
        QVERIFY(!toStart.isNull());
        QVERIFY(m_program->click(toStart));
        QVERIFY2(AppTest::waitFor([&] { return shownName() == entries.first(); }, 10000), qPrintable(shownName()));
        m_program->screenshot(QStringLiteral("sequence-entry-name-after-home"));
    }
    // What the cases before did is ordinary use: the demo's clips browsed in both views, the sound-only
    // clip among them, ingest mode, a sequence played. None of it is a fault to warn about; only the user's
    // picture, which the first cases had the files server hold, is rightly warned about.
    void ordinaryViewsLogNoWarning()
    {
        QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines());
        warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                      [](const QString& line) {
                                          return line.contains(QLatin1String("UserPictureFetch: no picture demo-user"));
                                      }),
                       warnings.end());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // The sequence's tab closed and the sequence opened again from the project tree: it shows at its start
    // again, and closing and opening are nothing to warn about.
    void sequenceOpensAgainAfterItsTabClosed()
    {
        const int linesBefore = m_session->logLines().size();
        // The tab's close button, at its right end about three quarters of the tab's height in, is no object
        // of its own for a screen reader.
        const Testing::AccessibleObject tab
            = m_program->waitForControl(QStringLiteral("page tab"), QStringLiteral("Demo cut"));
        QVERIFY(!tab.isNull());
        const QRect place = tree().extents(tab);
        QVERIFY(m_program->click(QRect(place.right() - place.height() * 3 / 4, place.center().y(), 1, 1)));
        QVERIFY(AppTest::waitFor(
            [&] {
                return m_program->waitForControl(QStringLiteral("page tab"), QStringLiteral("Demo cut"), 200).isNull();
            },
            10000));
        QVERIFY(m_program->openDemoSequence(QStringLiteral("Demo cut")));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QVERIFY2(
            AppTest::waitFor(
                [&] { return m_program->stripTime(strip, QStringLiteral("Current")) == QLatin1String("00:00:00:00"); },
                10000),
            qPrintable(tree().name(strip)));
        m_program->screenshot(QStringLiteral("sequence-opened-again"));
        // Qt's accessibility bridge warns when this test's reader asks after the closed tab: the reader's race.
        QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(linesBefore));
        warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                      [](const QString& line) {
                                          return line.contains(QLatin1String("AtSpiAdaptor: Accessible invalid"));
                                      }),
                       warnings.end());
        QCOMPARE(warnings, QStringList());
    }
};

RIZIVE_TEST(DemoViewsSessionTest)
RIZIVE_TEST_OWN_NETWORK(DemoViewsSessionTest)
#include "DemoViewsSessionTest.moc"
