#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <memory>

namespace LoggingSessionTesting {

using AppTest::ProgramSession;

// The log entries the stand-in metadata service holds, by id, read as any client of it reads them.
QMap<int, QJsonObject> storedLogEntries(const ProgramSession& session)
{
    return session.storedObjects(QStringLiteral("/log_entries"), 30);
}

// The entries stored since `before` was read.
QMap<int, QJsonObject> newLogEntries(const ProgramSession& session, const QMap<int, QJsonObject>& before)
{
    QMap<int, QJsonObject> added = storedLogEntries(session);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        added.remove(it.key());
    return added;
}

QString timeOf(const QJsonObject& entry, const char* key)
{
    // "10:00:01:23:25/1": the time and its rate.
    return entry.value(QLatin1String(key)).toString().section(QLatin1Char(':'), 0, 3);
}

// The right end of the longest run of log-entry green on one row of the area: the out edge of the
// selected entry's mark on the timeline. A null point when there is none. The marks are pictures on the
// timeline with no object of their own for a screen reader: the drag finds its edge by its colour.
QPoint entryOutEdge(const QImage& screen, const QRect& area)
{
    int best = 0;
    QPoint edge;
    const QRect rows = area.intersected(screen.rect());
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        int run = 0;
        for (int x = rows.left(); x <= rows.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            const bool green = pixel.green() > 150 && pixel.red() < 100 && pixel.blue() < 100;
            run = green ? run + 1 : 0;
            if (run > best) {
                best = run;
                edge = QPoint(x, y);
            }
        }
    }
    return best > 20 ? edge : QPoint();
}

} // namespace LoggingSessionTesting

using namespace LoggingSessionTesting;

// A logger's work in the real program: a demo clip opened in the player, a log entry made with F9 and
// F10 and another (a mark on the clip) with M, both in the logging panel's list and stored by the
// metadata service; the entry's out point dragged on the timeline (stored), then the drag undone with
// Ctrl+Z (the service sees it undone). The test finds the program's widgets by their names, states and
// column headers, as assistive technologies do, and works them with the mouse and keys; the screen with
// the new entries is saved as
// "logging.png" in the session's folder (and in RIZIVE_PANEL_SHOTS when set).
class LoggingSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // The transport's button of the name ("Play", "Go to start"), as a screen reader finds it.
    Testing::AccessibleObject transportButton(const QString& name) const
    {
        return m_program->waitForControl(QStringLiteral("push button"), name);
    }

    // The log entries the list shows as rows: their in and out times by the column headers.
    bool listedRow(const QString& in, const QString& out) const
    {
        const Testing::AccessibleObject shown = m_program->waitForLogList(1000);
        for (int row = 0; !shown.isNull() && row < m_program->tree().rowCount(shown); ++row) {
            if (m_program->cellText(shown, row, QStringLiteral("In")) == in
                && m_program->cellText(shown, row, QStringLiteral("Out")) == out)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase() { QVERIFY(startRoutingSession()); }

    // A clip played from its start runs to its end and stops there: the transport's play button reads
    // as pressed while it plays (its lit picture) and no longer at the end, and the log gains no warning.
    // Both demo clips last six seconds; the sound alone plays as pictures do.
    void playsToItsEndAndStops_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::newRow("pictures and sound") << QStringLiteral("demo-clip-02");
        QTest::newRow("sound alone") << QStringLiteral("demo-audio-04");
    }

    void playsToItsEndAndStops()
    {
        QFETCH(QString, clip);
        QVERIFY(m_program->openDemoClip(clip));
        const Testing::AccessibleObject play = transportButton(QStringLiteral("Play"));
        QVERIFY(!play.isNull());
        QVERIFY(m_program->click(transportButton(QStringLiteral("Go to start"))));
        QVERIFY(m_program->waitForState(play, QStringLiteral("pressed"), false, 5000));
        m_program->screenshot(QStringLiteral("play-idle"));
        const int before = m_session->logLines().size();
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        QVERIFY2(m_program->waitForState(play, QStringLiteral("pressed"), true, 5000),
                 qPrintable(m_program->states(play).join(QLatin1Char(' '))));
        m_program->screenshot(QStringLiteral("playing"));
        QVERIFY2(m_program->waitForState(play, QStringLiteral("pressed"), false, 20000),
                 qPrintable(m_program->states(play).join(QLatin1Char(' '))));
        m_program->screenshot(QStringLiteral("played"));
        // Stopped on the last frame: the current time is the out point, not one past it.
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QString current;
        QString out;
        QVERIFY2(AppTest::waitFor(
                     [&] {
                         current = m_program->stripTime(strip, QStringLiteral("Current"));
                         out = m_program->stripTime(strip, QStringLiteral("Out"));
                         return !out.isEmpty() && current == out;
                     },
                     5000),
                 qPrintable(QStringLiteral("current %1, out %2").arg(current, out)));
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(before));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void logAndMarkAClip()
    {
        QVERIFY(m_program->openLogging(QStringLiteral("demo-clip-01")));
        const Testing::AccessibleObject list = m_program->waitForLogList(20000);
        const int rowsBefore = list.isNull() ? 0 : m_program->tree().rowCount(list);
        const QMap<int, QJsonObject> before = storedLogEntries(*m_session);
        QVERIFY(!before.isEmpty());

        // In at the first frame, out 48 frames on, and a mark 12 frames after that.
        QVERIFY(m_program->keys({QStringLiteral("F9"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
                                 QStringLiteral("shift+Right"), QStringLiteral("shift+Right"), QStringLiteral("F10"),
                                 QStringLiteral("shift+Right"), QStringLiteral("m")}));
        QMap<int, QJsonObject> added;
        const bool stored = AppTest::waitFor(
            [&] {
                added = newLogEntries(*m_session, before);
                return added.size() == 2 && !timeOf(added.first(), "out_time").isEmpty();
            },
            30000);
        QVERIFY2(stored, qPrintable(QString::fromUtf8(QJsonDocument(added.value(added.firstKey())).toJson())));
        const int entryId = added.firstKey();
        QCOMPARE(timeOf(added.first(), "in_time"), QStringLiteral("10:00:00:00"));
        QCOMPARE(timeOf(added.first(), "out_time"), QStringLiteral("10:00:01:23"));
        QCOMPARE(timeOf(added.last(), "in_time"), QStringLiteral("10:00:02:10"));
        QVERIFY(timeOf(added.last(), "out_time").isEmpty());
        QCOMPARE(added.first().value(QLatin1String("capture_id")), added.last().value(QLatin1String("capture_id")));
        // Both are rows of the logging panel's list.
        Testing::AccessibleTree& tree = m_program->tree();
        QVERIFY2(AppTest::waitFor(
                     [&] { return listedRow(QStringLiteral("10:00:00:00"), QStringLiteral("10:00:01:23")); }, 20000),
                 qPrintable(m_program->describe(m_program->program())));
        // The mark has no out point.
        QVERIFY(listedRow(QStringLiteral("10:00:02:10"), QStringLiteral("--:--:--:--")));
        QCOMPARE(tree.rowCount(m_program->waitForLogList()), rowsBefore + 2);

        // The first entry selected ("[" goes to the previous one), its out edge found on the timeline
        // and dragged to the right.
        QVERIFY(m_program->keys({QStringLiteral("bracketleft")}));
        QTest::qWait(1000);
        const QImage screen = m_program->screenshot(QStringLiteral("logging"));
        const QPoint edge
            = entryOutEdge(screen, QRect(0, screen.height() / 2, screen.width(), screen.height() * 3 / 8));
        QVERIFY2(!edge.isNull(), "no log entry on the timeline");
        const QString y = QString::number(edge.y());
        QCOMPARE(m_session->xdotool({QStringLiteral("mousemove"), QString::number(edge.x() - 1), y}), 0);
        QTest::qWait(300);
        QCOMPARE(m_session->xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
        for (int step = 1; step <= 6; ++step) {
            QCOMPARE(m_session->xdotool({QStringLiteral("mousemove"), QString::number(edge.x() + 10 * step), y}), 0);
            QTest::qWait(100);
        }
        QTest::qWait(300);
        QCOMPARE(m_session->xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
        // Stored and listed alike: the service's out point is the list's.
        QString dragged;
        QVERIFY2(AppTest::waitFor(
                     [&] {
                         dragged = timeOf(storedLogEntries(*m_session).value(entryId), "out_time");
                         return dragged > QStringLiteral("10:00:01:23")
                             && listedRow(QStringLiteral("10:00:00:00"), dragged);
                     },
                     30000),
                 qPrintable(dragged));
        QCOMPARE(timeOf(storedLogEntries(*m_session).value(entryId), "in_time"), QStringLiteral("10:00:00:00"));
        m_program->screenshot(QStringLiteral("logging-dragged"));

        // Undone: the service and the list hold the out point of before the drag again.
        QVERIFY(m_program->keys({QStringLiteral("ctrl+z")}));
        QString undone;
        QVERIFY2(AppTest::waitFor(
                     [&] {
                         undone = timeOf(storedLogEntries(*m_session).value(entryId), "out_time");
                         return undone == QLatin1String("10:00:01:23");
                     },
                     30000),
                 qPrintable(undone));
        QVERIFY(AppTest::waitFor(
            [&] { return listedRow(QStringLiteral("10:00:00:00"), QStringLiteral("10:00:01:23")); }, 20000));
    }
};

RIZIVE_TEST(LoggingSessionTest)
RIZIVE_TEST_OWN_NETWORK(LoggingSessionTest)
#include "LoggingSessionTest.moc"
