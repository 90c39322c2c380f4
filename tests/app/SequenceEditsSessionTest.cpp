#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "records/base/ResourceLocation.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

namespace SequenceEditsSessionTesting {

const QString mine = QStringLiteral("Demo cut (mine)");
const QString bobs = QStringLiteral("Demo cut (bob)");

// The first columns of a sequence's entry table.
const QStringList sequenceEditsColumns{QStringLiteral("No."), QStringLiteral("Thumb"), QStringLiteral("Name"),
                                       QStringLiteral("In"), QStringLiteral("Out")};

} // namespace SequenceEditsSessionTesting

using namespace SequenceEditsSessionTesting;

// A user's edits of the demo project's sequences in the real program against the local stand-in cluster,
// each checked where the stand-in keeps it and on the screen: a sequence of the user's own renamed in the
// project tree keeps its name at the service and over a restart of the demo, as its poster frame set in the
// player does; a name the server refuses is told, the tree shows the server's name again and the next
// rename is stored; a name longer than the server keeps cannot be typed; a clip dragged from the browser
// onto the entry list becomes an entry; an edit of another user's sequence says whose it is.
class SequenceEditsSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    int m_mineId = -1;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The stand-in's record of the sequence of the id, through its metadata service.
    QJsonObject storedSequence(int id) const
    {
        return m_session->storedJson(QStringLiteral("/sequences/%1").arg(id)).object();
    }

    // The name of the poster frame the service keeps for the user's own sequence; empty for none.
    QString storedPosterFrame() const
    {
        return storedSequence(m_mineId)
            .value(QLatin1String("asset"))
            .toObject()
            .value(QLatin1String("thumbnail"))
            .toString();
    }

    int storedSequenceId(const QString& name) const
    {
        for (int id = 1; id < 20; ++id)
            if (storedSequence(id).value(QLatin1String("name")).toString() == name)
                return id;
        return -1;
    }

    QString storedName(int id) const { return storedSequence(id).value(QLatin1String("name")).toString(); }

    QStringList storedEntryNames(int id) const
    {
        QStringList names;
        for (const QJsonValue& entry : storedSequence(id).value(QLatin1String("entries")).toArray())
            names.append(entry.toObject().value(QLatin1String("name")).toString());
        return names;
    }

    // The project tree's row of the name, after the "Edits" folder was opened when it did not show.
    QRect projectRow(const QString& name, int timeoutMs = 20000)
    {
        if (!m_program->choosePage(QStringLiteral("Projects")))
            return QRect();
        QRect row = m_program->waitForRow(name, 2000);
        if (row.isEmpty() && m_program->expandRow(QStringLiteral("Edits")))
            row = m_program->waitForRow(name, timeoutMs);
        return row;
    }

    // Renames the sequence of the row as a user does: a double click on its name, the name typed over
    // the old one, Return.
    bool renameInTree(const QString& from, const QString& to)
    {
        const QRect row = projectRow(from);
        if (row.isEmpty() || !m_program->click(row, 2))
            return false;
        QTest::qWait(500);
        return m_program->keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")})
            && (to.isEmpty() || m_program->type(to)) && m_program->keys({QStringLiteral("Return")});
    }

    // The text of the showing label of the message area that matches; empty when none shows in the time.
    QString toldText(const QRegularExpression& pattern, int timeoutMs = 10000) const
    {
        const Testing::AccessibleObject label = m_program->waitForObject(QStringLiteral("label"), pattern, timeoutMs);
        return label.isNull() ? QString() : tree().name(label);
    }

    // The warnings the program logged after the line of the number; Qt's accessibility bridge warns when
    // this test's reader asks after a control a closed editor took with it: the reader's race.
    QStringList warningsSince(int line) const
    {
        QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(line));
        warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                      [](const QString& each) {
                                          return each.contains(QLatin1String("AtSpiAdaptor: Accessible invalid"));
                                      }),
                       warnings.end());
        return warnings;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        // The window's routing steps, in its log.
        QVERIFY(startProgramOnBus(
            QStringLiteral("browser.shell.window.debug=true;browser.sequences.debug=true;assets.sequence.debug=true")));
        m_mineId = storedSequenceId(mine);
        QVERIFY(m_mineId > 0);
    }

    // The user's own sequence renamed in the tree is stored under the new name; an empty name the server
    // refuses is told in the "Not saved" box and the tree shows the name the server holds again; the
    // rename after it is sent and stored; a name of 260 characters is kept to the 255 the server keeps. The name is the
    // demo's after a restart of the demo.
    void renameIsStoredAndKept()
    {
        const QString renamed = QStringLiteral("Demo cut (renamed)");
        QVERIFY(renameInTree(mine, renamed));
        QVERIFY2(AppTest::waitFor([&] { return storedName(m_mineId) == renamed; }, 20000),
                 qPrintable(storedName(m_mineId)));
        QVERIFY(!projectRow(renamed).isEmpty());
        QCOMPARE(m_program->closeNotSaved(3000), QString());

        QVERIFY(renameInTree(renamed, QString()));
        const QString told = m_program->closeNotSaved(20000);
        m_program->screenshot(QStringLiteral("rename-refused"));
        QVERIFY2(told.contains(QStringLiteral("Name of Demo cut (renamed) was not saved")), qPrintable(told));
        // The tree shows what the server holds.
        QVERIFY2(!projectRow(renamed).isEmpty(), qPrintable(m_program->describe(m_program->program())));
        QCOMPARE(storedName(m_mineId), renamed);

        const QString again = QStringLiteral("Demo cut (again)");
        QVERIFY(renameInTree(renamed, again));
        QVERIFY2(AppTest::waitFor([&] { return storedName(m_mineId) == again; }, 20000),
                 qPrintable(storedName(m_mineId)));

        // The field takes no more than the server keeps (its tool tip says the limit; an editor in a tree
        // is no object a screen reader is given).
        const QString longName = QStringLiteral("Long ") + QString(255, QLatin1Char('x'));
        QCOMPARE(longName.size(), 260);
        QVERIFY(renameInTree(again, longName));
        m_program->screenshot(QStringLiteral("rename-long"));
        const QString kept = longName.left(255);
        QVERIFY2(AppTest::waitFor([&] { return storedName(m_mineId) == kept; }, 20000),
                 qPrintable(QString::number(storedName(m_mineId).size())));
        QCOMPARE(m_program->closeNotSaved(3000), QString());

        // Over a restart of the demo, as the next scripts/run.
        QVERIFY(renameInTree(kept, renamed));
        QVERIFY(AppTest::waitFor([&] { return storedName(m_mineId) == renamed; }, 20000));
        QVERIFY(m_session->stopProgram());
        QVERIFY(m_session->restartCluster());
        QCOMPARE(storedName(m_mineId), renamed);
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true;browser.sequences.debug=true")));
        QVERIFY(!projectRow(renamed).isEmpty());
        m_program->screenshot(QStringLiteral("renamed-after-restart"));
    }

    // T in the player on the user's own sequence makes the picture shown its poster frame: the service
    // keeps the picture and names it in the sequence's asset, also after a restart of the demo, and
    // nothing is refused on the way.
    void posterFrameIsStoredAndKept()
    {
        QCOMPARE(storedPosterFrame(), QString());
        QVERIFY(m_program->openDemoSequence(storedName(m_mineId)));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        const int linesBefore = m_session->logLines().size();
        // The picture, under the time strip, takes the keys.
        const QRect above = tree().extents(strip);
        QVERIFY(m_program->click(QRect(above.center().x(), above.bottom() + 150, 1, 1)));
        QVERIFY(m_program->keys({QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("t")}));
        QString name;
        QVERIFY2(AppTest::waitFor([&] { return !(name = storedPosterFrame()).isEmpty(); }, 20000),
                 qPrintable(warningsSince(linesBefore).join(QLatin1Char('\n'))));
        // The files service's address changes with each start of the demo.
        const auto served = [this, &name] {
            const QString url = m_session->filesHost() + QLatin1Char('/')
                + ResourceLocation::filePath(ResourceLocation::Images, name);
            return !m_session->fetchedPicture(url).isNull();
        };
        QVERIFY(served());
        QCOMPARE(warningsSince(linesBefore), QStringList());
        QCOMPARE(m_program->closeNotSaved(1000), QString());

        QVERIFY(m_session->stopProgram());
        QVERIFY(m_session->restartCluster());
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true;browser.sequences.debug=true")));
        QCOMPARE(storedPosterFrame(), name);
        QVERIFY(served());
    }

    // A poster frame the server refuses (T again, the stand-in refusing uploads) is told in the "Not saved"
    // box, naming the sequence, and the stored picture stays; once the server takes pictures again, the
    // next T is stored.
    void refusedPosterFrameIsTold()
    {
        const QString kept = storedPosterFrame();
        const QString sequence = storedName(m_mineId);
        QVERIFY(m_program->openDemoSequence(sequence));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QFile refusing(m_session->filePath(QStringLiteral("cluster/refuse-thumbnails")));
        QVERIFY(refusing.open(QIODevice::WriteOnly));
        refusing.close();
        const QRect above = tree().extents(strip);
        QVERIFY(m_program->click(QRect(above.center().x(), above.bottom() + 150, 1, 1)));
        QVERIFY(m_program->keys(
            {QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("t")}));
        const Testing::AccessibleObject box = m_program->waitForWindow(QStringLiteral("Not saved"), 20000);
        m_program->screenshot(QStringLiteral("poster-frame-refused"));
        const QString told = m_program->closeNotSaved(1000);
        QVERIFY2(told.contains(
                     QStringLiteral("Poster frame of %1 was not saved: it is too large for the server.").arg(sequence)),
                 qPrintable(told));
        QVERIFY(!box.isNull());
        QCOMPARE(storedPosterFrame(), kept);

        QVERIFY(refusing.remove());
        QVERIFY(m_program->click(QRect(above.center().x(), above.bottom() + 150, 1, 1)));
        QVERIFY(m_program->keys({QStringLiteral("Right"), QStringLiteral("t")}));
        QVERIFY(AppTest::waitFor([&] { return storedPosterFrame() != kept; }, 20000));
        QCOMPARE(m_program->closeNotSaved(1000), QString());
    }

    // A clip dragged from the browser onto the entry list of the user's own sequence becomes its last
    // entry, in the table and at the service.
    void droppedClipBecomesAnEntry()
    {
        const QString sequence = storedName(m_mineId);
        QVERIFY(m_program->openDemoSequence(sequence));
        m_program->growTray();
        Testing::AccessibleObject table = m_program->waitForTable(sequenceEditsColumns);
        QVERIFY(!table.isNull());
        const int rows = tree().rowCount(table);
        const QStringList before = storedEntryNames(m_mineId);
        QCOMPARE(before.size(), rows);
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
        const QRect clip = m_program->showDemoMediaRow(QStringLiteral("demo-clip-03"));
        QVERIFY(!clip.isEmpty());
        table = m_program->waitForTable(sequenceEditsColumns);
        const QRect list = tree().extents(table);
        QVERIFY(!list.isEmpty());
        const int before2 = m_session->logLines().size();
        int held = 0;
        QVERIFY(m_program->drag(clip.center(), QPoint(list.center().x(), list.bottom() - 5), [&] {
            if (++held == 3)
                m_program->screenshot(QStringLiteral("clip-over-entries"));
            return held > 3;
        }));
        QStringList stored;
        const bool added = AppTest::waitFor(
            [&] {
                stored = storedEntryNames(m_mineId);
                return stored.size() == rows + 1;
            },
            30000);
        m_program->screenshot(QStringLiteral("clip-dropped"));
        const QStringList warnings = warningsSince(before2);
        QVERIFY2(added,
                 qPrintable(stored.join(QStringLiteral(", ")) + QLatin1Char('\n') + warnings.join(QLatin1Char('\n'))));
        QCOMPARE(stored.mid(0, rows), before);
        QCOMPARE(stored.last(), QStringLiteral("demo-clip-03"));
        QVERIFY(AppTest::waitFor(
            [&] {
                const Testing::AccessibleObject shown = m_program->waitForTable(sequenceEditsColumns, 1000);
                return tree().rowCount(shown) == rows + 1
                    && tree().rowTexts(shown, rows).value(2) == QLatin1String("demo-clip-03");
            },
            20000));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // On bob's sequence a double click on an Out cell, and then typing, say whose the sequence is; nothing
    // changes at the service and the log keeps quiet.
    void othersSequenceSaysWhose()
    {
        const int id = storedSequenceId(bobs);
        QVERIFY(id > 0);
        const QStringList before = storedEntryNames(id);
        const int lines = m_session->logLines().size();
        QVERIFY(m_program->openDemoSequence(bobs));
        m_program->growTray();
        const Testing::AccessibleObject table = m_program->waitForTable(sequenceEditsColumns);
        QVERIFY(!table.isNull());
        const int out = m_program->columnOf(table, QStringLiteral("Out"));
        QVERIFY(out >= 0);
        const QRegularExpression whose(QStringLiteral("^Sequence is Read Only\\. bob holds its lock"));
        QVERIFY(m_program->clickCell(table, 0, out, 2));
        const QString told = toldText(whose);
        m_program->screenshot(QStringLiteral("others-sequence-edit"));
        QCOMPARE(told, QStringLiteral("Sequence is Read Only. bob holds its lock: ask them to release it."));
        QVERIFY(m_program->type(QStringLiteral("10000500")));
        QCOMPARE(toldText(whose), told);
        QCOMPARE(storedEntryNames(id), before);
        // A sequence of another user's is nothing wrong: the log keeps quiet of it.
        const QStringList warnings = warningsSince(lines).filter(QStringLiteral("failed to grab log ID"));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // "Open..." on a clip the desktop has no program for (this machine has no desktop opener) says so
    // in the "Not opened" box, naming the clip and its file, without taking the keyboard.
    void unopenedClipIsTold()
    {
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
        const QRect row = m_program->showDemoMediaRow(QStringLiteral("demo-clip-01"));
        QVERIFY(!row.isEmpty());
        QVERIFY(m_program->click(row) && m_program->click(row, 1, 3));
        QVERIFY(m_program->chooseMenu({QStringLiteral("Open...")}));
        const Testing::AccessibleObject box = m_program->waitForWindow(QStringLiteral("Not opened"));
        m_program->screenshot(QStringLiteral("not-opened"));
        QVERIFY2(!box.isNull(), qPrintable(m_program->describe(m_program->program())));
        const QString text = m_program->labelTexts(box);
        QVERIFY2(
            text.contains(QRegularExpression(
                QStringLiteral("^demo-clip-01 \\(.*/demo-clip-01\\.mov\\) cannot be opened: no program is registered"),
                QRegularExpression::MultilineOption)),
            qPrintable(text));
        const QList<Testing::AccessibleObject> buttons = tree().findAll(box, QStringLiteral("push button"));
        QVERIFY(!buttons.isEmpty());
        QVERIFY(tree().doAction(buttons.constFirst(), QStringLiteral("Press")));
    }

    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(SequenceEditsSessionTest)
RIZIVE_TEST_OWN_NETWORK(SequenceEditsSessionTest)
#include "SequenceEditsSessionTest.moc"
