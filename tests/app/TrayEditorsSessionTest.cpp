#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "media/time/Timecode.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <memory>

namespace TrayEditorsSessionTesting {

// Columns of the tray's tables, by their headers.
const QStringList sequenceColumns{QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("In"),
                                  QStringLiteral("Out")};
const QStringList restoreColumns{QStringLiteral("Status"), QStringLiteral("Progress"), QStringLiteral("Name"),
                                 QStringLiteral("Backup")};

} // namespace TrayEditorsSessionTesting

using namespace TrayEditorsSessionTesting;

// The real program against the local stand-in cluster, the demo user logged in: a stored sequence
// opened from the project tree lists its entries in the tray, where an out point is changed, stored
// by the metadata service and read back after a restart of the program, and an activated entry plays;
// the demo restore job lists its entries with their state. The test reads the program's widgets as
// assistive technologies do (AT-SPI: names, states, descriptions, column headers) and works them with
// the mouse and keys (xdotool). With
// RIZIVE_PANEL_SHOTS set, the screen is saved there at each step.
class TrayEditorsSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // Starts the program with the window's routing steps in its log.
    bool startProgram() { return m_program->startProgram(QStringLiteral("browser.shell.window.debug=true")); }
    QImage screenshot(const QString& name) { return m_program->screenshot(name); }

    // The stand-in's record of the demo sequence of the name, through its metadata service.
    QJsonObject storedSequence(const QString& name) const
    {
        for (int id = 1; id < 20; ++id) {
            const QJsonObject sequence = m_session->storedJson(QStringLiteral("/sequences/%1").arg(id)).object();
            if (sequence.value(QStringLiteral("name")).toString() == name)
                return sequence;
        }
        return QJsonObject();
    }

    static QString storedEntryTime(const QJsonObject& sequence, int row, const QString& key)
    {
        const QString text
            = sequence.value(QStringLiteral("entries")).toArray().at(row).toObject().value(key).toString();
        return Media::Timecode::fromString(text, Media::Timecode::FormatWithRate)
            .toString(Media::Timecode::FormatDisplay);
    }

    // The entry's time as the list shows it: sound alone, timed in hundredths, in the frames of the 25 fps
    // sequence it plays in.
    static QString shownEntryTime(const QJsonObject& sequence, int row, const QString& key)
    {
        const QJsonObject entry = sequence.value(QStringLiteral("entries")).toArray().at(row).toObject();
        const auto stored = [&](const QString& name) {
            return Media::Timecode::fromString(entry.value(name).toString(), Media::Timecode::FormatWithRate);
        };
        const Media::Timecode start = stored(QStringLiteral("start"));
        const Media::Timecode end = stored(QStringLiteral("end"));
        if (start.frameRate() != Media::FrameRate(100, 1, false))
            return storedEntryTime(sequence, row, key);
        const Media::FrameRate sequenceRate(25, 1, false);
        const qint64 first = qRound64(start.toFrameCount() / 4.0);
        const qint64 length = qRound64((end.toFrameCount() - start.toFrameCount() + 1) / 4.0);
        return Media::Timecode::fromFrameCount(key == QLatin1String("start") ? first : first + length - 1, sequenceRate)
            .toString(Media::Timecode::FormatDisplay);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgram());
    }

    // The demo user's sequence, opened from the project tree: its entries are the tray's rows; an out
    // point changed there is stored by the metadata service and shown again after a restart; Return on
    // an entry plays it.
    void sequenceEntriesInTheTray()
    {
        const QString name = QStringLiteral("Demo cut (mine)");
        const QJsonObject stored = storedSequence(name);
        const QJsonArray entries = stored.value(QStringLiteral("entries")).toArray();
        QCOMPARE(entries.size(), 3);
        QVERIFY(m_program->openDemoSequence(name));
        // The project tree says the padlock's colour: the demo user holds this sequence, not the other.
        QCOMPARE(m_program->tree().description(m_program->waitForCell(name)), QStringLiteral("Locked by you"));
        QCOMPARE(m_program->tree().description(m_program->waitForCell(QStringLiteral("Demo cut"))),
                 QStringLiteral("Not locked"));
        Testing::AccessibleObject table = m_program->waitForTable(sequenceColumns);
        QVERIFY(!table.isNull());
        QCOMPARE(m_program->tree().rowCount(table), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(m_program->cellText(table, row, QStringLiteral("No.")),
                     QStringLiteral("%1").arg(row + 1, 3, 10, QLatin1Char('0')));
            QCOMPARE(m_program->cellText(table, row, QStringLiteral("Name")),
                     entries.at(row).toObject().value(QStringLiteral("name")).toString());
            QCOMPARE(m_program->cellText(table, row, QStringLiteral("In")),
                     shownEntryTime(stored, row, QStringLiteral("start")));
            QCOMPARE(m_program->cellText(table, row, QStringLiteral("Out")),
                     shownEntryTime(stored, row, QStringLiteral("end")));
        }
        screenshot(QStringLiteral("tray-sequence"));

        // A second off the second entry's out point, in the cell's time-code editor: the table shows
        // one row at a time, so the first row is chosen and Down brings the second into sight.
        const int nameColumn = m_program->columnOf(table, QStringLiteral("Name"));
        const int outColumn = m_program->columnOf(table, QStringLiteral("Out"));
        const QString before = m_program->cellText(table, 1, QStringLiteral("Out"));
        QVERIFY(m_program->clickCell(table, 0, nameColumn));
        QVERIFY(m_program->keys({QStringLiteral("Down")}));
        QVERIFY(m_program->clickCell(table, 1, outColumn, 2));
        QTest::qWait(500);
        QVERIFY(m_program->keys({QStringLiteral("End"), QStringLiteral("Left"), QStringLiteral("Left"),
                                 QStringLiteral("Left"), QStringLiteral("Down"), QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(m_program->cellText(table, 1, QStringLiteral("Out")) != before, 10000);
        const QString changed = m_program->cellText(table, 1, QStringLiteral("Out"));
        QCOMPARE(changed,
                 before.left(6) + QStringLiteral("%1").arg(before.mid(6, 2).toInt() - 1, 2, 10, QLatin1Char('0'))
                     + before.mid(8));
        QTRY_COMPARE_WITH_TIMEOUT(storedEntryTime(storedSequence(name), 1, QStringLiteral("end")), changed, 20000);
        screenshot(QStringLiteral("tray-sequence-trimmed"));

        // Return on the second entry plays it: the window routes it, and the player's picture changes.
        const QImage playing = screenshot(QStringLiteral("player-sequence"));
        QVERIFY(m_program->clickCell(table, 1, nameColumn));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_session->logLines().join(QLatin1Char('\n')).contains(QLatin1String("Dozorod::setPlaybackSequenceEntry")),
            10000);
        QTest::qWait(2000);
        const QImage entry = screenshot(QStringLiteral("player-entry"));
        QVERIFY(!entry.isNull());
        QVERIFY(entry != playing);

        // After a restart the sequence reads back with the new out point.
        QVERIFY(m_session->stopProgram());
        QVERIFY(startProgram());
        QVERIFY(m_program->openDemoSequence(name));
        table = m_program->waitForTable(sequenceColumns);
        QVERIFY(!table.isNull());
        QCOMPARE(m_program->cellText(table, 1, QStringLiteral("Out")), changed);
    }

    // "Demo cut" begins with the demo's sound alone, timed in hundredths, and goes on to pictures at
    // 25 frames a second: those play at their real speed, a second of the time strip for each second.
    void mixedRatesPlayAtRealSpeed()
    {
        QVERIFY(m_program->openDemoSequence(QStringLiteral("Demo cut")));
        const Testing::AccessibleObject table = m_program->waitForTable(sequenceColumns);
        QVERIFY(!table.isNull());
        QCOMPARE(m_program->cellText(table, 0, QStringLiteral("Name")), QStringLiteral("demo-audio-04"));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        const Media::FrameRate sequenceRate(25, 1, false);
        const auto current = [&] {
            const Media::Timecode time = Media::Timecode::fromSimpleString(
                m_program->stripTime(strip, QStringLiteral("Current")), sequenceRate);
            return time.isValid() ? int(time.toFrameCount()) : -1;
        };
        QVERIFY(
            m_program->click(m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Go to start"))));
        int start = -1;
        QVERIFY(AppTest::waitFor([&] { return (start = current()) >= 0; }, 5000));
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        // Past the six seconds of sound, into the pictures.
        const int soundFrames = 6 * 25;
        int first = -1;
        QVERIFY2(AppTest::waitFor([&] { return (first = current()) >= start + soundFrames + 5; }, 20000),
                 qPrintable(m_program->tree().name(strip)));
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(2000);
        const int last = current();
        const qint64 elapsedMs = clock.elapsed();
        screenshot(QStringLiteral("sequence-mixed-rates"));
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        const double rate = (last - first) * 1000.0 / double(elapsedMs);
        QVERIFY2(rate > 20 && rate < 30,
                 qPrintable(QStringLiteral("%1 frames in %2 ms").arg(last - first).arg(elapsedMs)));
    }

    // The demo restore job, chosen on the Vaulk page, lists its entry with its state.
    void restoreJobEntriesInTheTray()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Vaulk")));
        // The job of the name, chosen as a keyboard user chooses it: its settings button, pressed, shows
        // or hides its settings and makes it the current job.
        const Testing::AccessibleObject name
            = m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Restore job name"));
        QVERIFY(!name.isNull());
        QCOMPARE(m_program->tree().text(name), QStringLiteral("Demo restore"));
        const Testing::AccessibleObject settings
            = m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Restore settings"));
        const bool shown = m_program->isChecked(settings);
        QVERIFY(m_program->tree().doAction(settings, QStringLiteral("Toggle")));
        QVERIFY(m_program->waitForState(settings, QStringLiteral("checked"), !shown));
        const Testing::AccessibleObject table = m_program->waitForTable(restoreColumns);
        QVERIFY(!table.isNull());
        QCOMPARE(m_program->tree().rowCount(table), 1);
        QCOMPARE(m_program->cellText(table, 0, QStringLiteral("Progress")), QStringLiteral("Configuring"));
        QVERIFY(m_program->cellText(table, 0, QStringLiteral("Name")).startsWith(QLatin1String("demo-")));
        screenshot(QStringLiteral("tray-restore"));
    }
};

RIZIVE_TEST(TrayEditorsSessionTest)
RIZIVE_TEST_OWN_NETWORK(TrayEditorsSessionTest)
#include "TrayEditorsSessionTest.moc"
