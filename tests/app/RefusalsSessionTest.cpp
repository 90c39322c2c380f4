#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <memory>

// What the real program refuses, against the local stand-in cluster, told where the user looks: a row of
// "Demo cut" dragged while no one holds its lock is not moved and the tray's message line says why, as it
// does for a poster frame or a mark asked of a sequence locked by no one or by bob; the
// delete menu of a clip of another user is shown greyed, its tool tip naming the owner and the right it
// needs.
class RefusalsSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    QString entryName(const Testing::AccessibleObject& table, int row) const
    {
        return table.isNull() ? QString() : tree().rowTexts(table, row).value(2);
    }

    // The names of the stored sequence's entries in their order, through the stand-in metadata service.
    QStringList storedEntryNames(const QString& name) const
    {
        for (int id = 1; id < 20; ++id) {
            const QJsonObject sequence = m_session->storedJson(QStringLiteral("/sequences/%1").arg(id)).object();
            if (sequence.value(QStringLiteral("name")).toString() != name)
                continue;
            QStringList names;
            for (const QJsonValue& entry : sequence.value(QStringLiteral("entries")).toArray())
                names.append(entry.toObject().value(QStringLiteral("name")).toString());
            return names;
        }
        return QStringList();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        // The window's routing steps, in its log: opening a clip is waited for there.
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
    }

    void unlockedSequenceSaysWhy()
    {
        const QString name = QStringLiteral("Demo cut");
        QVERIFY(m_program->openDemoSequence(name));
        const QStringList columns{QStringLiteral("No."), QStringLiteral("Thumb"), QStringLiteral("Name"),
                                  QStringLiteral("In"), QStringLiteral("Out")};
        m_program->growTray();
        const Testing::AccessibleObject table = m_program->waitForTable(columns);
        QVERIFY(!table.isNull());
        QCOMPARE(tree().rowCount(table), 3);
        const QStringList names{entryName(table, 0), entryName(table, 1), entryName(table, 2)};
        const QRect last = tree().extents(tree().cell(table, 2, 0)).intersected(tree().extents(table));
        const QRect first = tree().extents(tree().cell(table, 0, 2)).intersected(tree().extents(table));
        QVERIFY2(!last.isEmpty() && !first.isEmpty(), qPrintable(m_program->describe(m_program->program())));
        // The row is held over the first while the message area is read (it shows each message for a
        // while), then let go there.
        QString told;
        m_program->drag(last.center(), QPoint(first.center().x(), first.top() + 1), [&] {
            const Testing::AccessibleObject label = m_program->waitForObject(
                QStringLiteral("label"), QRegularExpression(QStringLiteral("^Sequence is Read Only")), 500);
            told = label.isNull() ? QString() : tree().name(label);
            if (!told.isEmpty())
                m_program->screenshot(QStringLiteral("refused-drag"));
            return !told.isEmpty();
        });
        QCOMPARE(told, QStringLiteral("Sequence is Read Only. Lock the sequence to change it."));
        // Nothing moved, in the table or at the service.
        const Testing::AccessibleObject shown = m_program->waitForTable(columns);
        QCOMPARE((QStringList{entryName(shown, 0), entryName(shown, 1), entryName(shown, 2)}), names);
        QCOMPARE(storedEntryNames(name), names);
    }

    // T (poster frame) and I (mark in) on a sequence whose lock the user does not hold: the message line
    // says whose lock it is, no save is tried behind the user's back (no "Not saved" box, no refusal
    // in the log), and the tab keeps its picture.
    void lockedSequenceEditSaysWhy_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reason");
        const QString noOne = QStringLiteral("Sequence is Read Only. Lock the sequence to change it.");
        const QString bobs = QStringLiteral("Sequence is Read Only. bob holds its lock: ask them to release it.");
        QTest::newRow("poster frame, no one's lock") << QStringLiteral("Demo cut") << QStringLiteral("t") << noOne;
        QTest::newRow("poster frame, bob's lock") << QStringLiteral("Demo cut (bob)") << QStringLiteral("t") << bobs;
        QTest::newRow("mark in on an entry, bob's lock")
            << QStringLiteral("Demo cut (bob)") << QStringLiteral("i") << bobs;
    }

    void lockedSequenceEditSaysWhy()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, key);
        QFETCH(QString, reason);
        QVERIFY(m_program->openDemoSequence(sequence));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        if (key == QLatin1String("i")) {
            // An entry's own range: the second entry, sent to the player as a double click does.
            const QStringList columns{QStringLiteral("No."), QStringLiteral("Thumb"), QStringLiteral("Name"),
                                      QStringLiteral("In"), QStringLiteral("Out")};
            const Testing::AccessibleObject table = m_program->waitForTable(columns);
            QVERIFY(!table.isNull());
            QVERIFY(m_program->clickCell(table, 1, 0, 2));
            QTest::qWait(1500);
        }
        // The message line shows each message for a while: the last case's is gone first.
        const QRegularExpression readOnly(QStringLiteral("^Sequence is Read Only"));
        const auto toldNow = [&] {
            const Testing::AccessibleObject label = m_program->waitForObject(QStringLiteral("label"), readOnly, 200);
            return label.isNull() ? QString() : tree().name(label);
        };
        QVERIFY(AppTest::waitFor([&] { return toldNow().isEmpty(); }, 10000));
        const int linesBefore = m_session->logLines().size();
        // The picture, under the time strip, takes the keys.
        const QRect above = tree().extents(strip);
        QVERIFY(m_program->click(QRect(above.center().x(), above.bottom() + 150, 1, 1)));
        QVERIFY(m_program->keys({key}));
        QString told;
        AppTest::waitFor([&] { return !(told = toldNow()).isEmpty(); }, 5000);
        m_program->screenshot(QStringLiteral("locked-sequence-") + key);
        QCOMPARE(told, reason);
        QVERIFY(m_program->waitForWindow(QStringLiteral("Not saved"), 3000).isNull());
        QCOMPARE(AppTest::ProgramSession::warningLines(m_session->logLines().mid(linesBefore)), QStringList());
    }

    // Every second demo clip belongs to "editor" (demo-clip-01 among them); the demo user may delete only
    // what is its own.
    void othersClipSaysWhyNotDeleted()
    {
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
        const QRect row = m_program->showDemoMediaRow(QStringLiteral("demo-clip-01"));
        QVERIFY(!row.isEmpty());
        QVERIFY(m_program->click(row));
        QVERIFY(tree().watchFocus());
        QVERIFY(m_program->click(row, 1, 3));
        // The menu is found by the item Down focuses: a popup is no window of the program's tree.
        QVERIFY(m_program->keys({QStringLiteral("Down")}));
        Testing::AccessibleObject item;
        QVERIFY(AppTest::waitFor(
            [&] {
                item = tree().focused();
                return !item.isNull() && tree().roleName(item) == QLatin1String("menu item");
            },
            10000));
        const QList<Testing::AccessibleObject> deletes
            = tree().findAll(tree().parent(item), QString(), QStringLiteral("Delete..."));
        m_program->screenshot(QStringLiteral("others-clip-menu"));
        QVERIFY2(!deletes.isEmpty(), qPrintable(m_program->describe(tree().parent(item))));
        QVERIFY2(!tree().hasState(deletes.constFirst(), QStringLiteral("enabled")),
                 qPrintable(tree().states(deletes.constFirst()).join(QLatin1Char(' '))));
        // Its tool tip, on the pointer resting on it, says whose the clip is and what right is missing.
        const QPoint greyed = tree().extents(deletes.constFirst()).center();
        QCOMPARE(m_session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(greyed.x()),
                                     QString::number(greyed.y())}),
                 0);
        const Testing::AccessibleObject tip = m_program->waitForObject(
            QString(), QRegularExpression(QStringLiteral("^demo-clip-01 belongs to the user \"editor\"")), 10000);
        m_program->screenshot(QStringLiteral("others-clip-tip"));
        QVERIFY2(!tip.isNull(), qPrintable(m_program->describe(m_program->program())));
        QVERIFY2(tree().name(tip).contains(QLatin1String("\"delete_all_files\"")), qPrintable(tree().name(tip)));
        QVERIFY(m_program->keys({QStringLiteral("Escape"), QStringLiteral("Escape")}));
    }
};

RIZIVE_TEST(RefusalsSessionTest)
RIZIVE_TEST_OWN_NETWORK(RefusalsSessionTest)
#include "RefusalsSessionTest.moc"
