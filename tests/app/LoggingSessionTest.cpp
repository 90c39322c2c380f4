#include "ProgramSession.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/KeyringDaemon.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>

namespace LoggingSessionTesting {

using AppTest::ProgramSession;
using AppTest::waitFor;

// The log entries the stand-in metadata service holds, by id, read as any client of it reads them.
QMap<int, QJsonObject> storedLogEntries(const ProgramSession& session)
{
    QMap<int, QJsonObject> entries;
    // The demo library's log entries have the first ids; the store counts on from them.
    for (int id = 1; id <= 30; ++id) {
        QString body;
        const int code = AppTest::runTool(
            QStringLiteral("curl"),
            {QStringLiteral("-sf"), QStringLiteral("-H"), QStringLiteral("Accept: application/json"),
             session.metadataHost() + QStringLiteral("/log_entries/%1").arg(id)},
            session.environment(), &body, 10000);
        if (code == 0)
            entries.insert(id, QJsonDocument::fromJson(body.toUtf8()).object());
    }
    return entries;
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

// The right end of the longest run of log-entry green on one row of the timeline strip: the out edge
// of the selected entry's mark. A null point when there is none.
QPoint entryOutEdge(const QImage& screen)
{
    int best = 0;
    QPoint edge;
    for (int y = screen.height() * 3 / 4; y < screen.height() * 7 / 8; ++y) {
        int run = 0;
        for (int x = 0; x < screen.width(); ++x) {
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

using LoggingSessionTesting::newLogEntries;
using LoggingSessionTesting::storedLogEntries;
using LoggingSessionTesting::timeOf;

// A logger's work in the real program: a demo clip opened in the player, a log entry made with F9 and
// F10 and another (a marker of the clip) with M, both in the logging panel and stored by the metadata
// service; the entry's out point dragged on the timeline (stored), then the drag undone with Ctrl+Z
// (the service sees it undone). RIZIVE_LOGGING_SCREENSHOT names a file for a picture of the screen
// with the new entries.
class LoggingSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void logAndMarkAClip();
};

void LoggingSessionTest::logAndMarkAClip()
{
    AppTest::ProgramSession session;
    if (!session.start())
        return;
    if (!Testing::KeyringDaemon::shared())
        return;
    if (!session.startAndLogIn())
        return;
    const auto logText = [&session] { return session.logLines().join(QLatin1Char('\n')); };
    const auto keys = [&session](const QStringList& names) {
        for (const QString& name : names) {
            QCOMPARE(session.xdotool({QStringLiteral("key"), name}), 0);
            QTest::qWait(400);
        }
    };
    const auto click = [&session](int x, int y, int clicks) {
        QCOMPARE(session.xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                                  QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                                  QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}),
                 0);
        QTest::qWait(1500);
    };
    QVERIFY2(waitFor([&] { return logText().contains(QLatin1String("Dozorod::CTOR <<<")); }, 60000),
             qPrintable(logText().right(3000)));
    QTest::qWait(3000);

    // The media spaces of the browser: the local ones opened, the list shown as a table sorted by name,
    // the demo media space chosen, and its third clip (demo-clip-01) opened in the player.
    click(10, 70, 1);
    click(197, 358, 1);
    click(92, 90, 2);
    QTest::qWait(3000);
    const QString opened = QStringLiteral("Dozorod::setPreviewClip \"demo-clip-01\"");
    for (int attempt = 0; attempt < 3 && !logText().contains(opened); ++attempt)
        click(99, 498, 2);
    QVERIFY2(waitFor([&] { return logText().contains(opened); }, 10000), qPrintable(logText().right(3000)));
    // The logging pane in place of the browser.
    keys({QStringLiteral("F8")});
    const QMap<int, QJsonObject> before = storedLogEntries(session);
    QVERIFY(!before.isEmpty());

    // In at the first frame, out 48 frames on, and a marker 12 frames after that.
    keys({QStringLiteral("F9"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
          QStringLiteral("shift+Right"), QStringLiteral("shift+Right"), QStringLiteral("F10"),
          QStringLiteral("shift+Right"), QStringLiteral("m")});
    QMap<int, QJsonObject> added;
    const bool stored = waitFor(
        [&] {
            added = newLogEntries(session, before);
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
    // Both rows reached the logging panel's list.
    QCOMPARE(logText().count(QLatin1String("Logging::Panel::addEntry")), 2);

    // The first entry selected ("[" goes to the previous one), its out edge found on the screen and
    // dragged to the right.
    keys({QStringLiteral("bracketleft")});
    const QString picture = session.filePath(QStringLiteral("screen.png"));
    QVERIFY(session.screenshot(picture));
    const QPoint edge = LoggingSessionTesting::entryOutEdge(QImage(picture));
    QVERIFY2(!edge.isNull(), "no log entry on the timeline");
    const QString y = QString::number(edge.y());
    QCOMPARE(session.xdotool({QStringLiteral("mousemove"), QString::number(edge.x() - 1), y}), 0);
    QTest::qWait(300);
    QCOMPARE(session.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}), 0);
    for (int step = 1; step <= 6; ++step) {
        QCOMPARE(session.xdotool({QStringLiteral("mousemove"), QString::number(edge.x() + 10 * step), y}), 0);
        QTest::qWait(100);
    }
    QTest::qWait(300);
    QCOMPARE(session.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}), 0);
    QString dragged;
    QVERIFY2(waitFor(
                 [&] {
                     dragged = timeOf(storedLogEntries(session).value(entryId), "out_time");
                     return dragged > QStringLiteral("10:00:01:23");
                 },
                 30000),
             qPrintable(dragged));
    QCOMPARE(timeOf(storedLogEntries(session).value(entryId), "in_time"), QStringLiteral("10:00:00:00"));

    const QString screenshot = qEnvironmentVariable("RIZIVE_LOGGING_SCREENSHOT");
    if (!screenshot.isEmpty())
        QVERIFY(session.screenshot(screenshot));

    // Undone: the service holds the out point of before the drag again.
    keys({QStringLiteral("ctrl+z")});
    QString undone;
    QVERIFY2(waitFor(
                 [&] {
                     undone = timeOf(storedLogEntries(session).value(entryId), "out_time");
                     return undone == QLatin1String("10:00:01:23");
                 },
                 30000),
             qPrintable(undone));
    QVERIFY(session.stopProgram());
}

RIZIVE_TEST(LoggingSessionTest)
#include "LoggingSessionTest.moc"
