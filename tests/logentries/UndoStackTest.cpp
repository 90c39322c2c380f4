/*
 * Checks the process-wide undo stack, its QuarnCmd base class and the QuarnSignals hub. Small test
 * commands edit a map in an UndoFixture, which they reach through a global pointer, and count
 * their redo steps and destructions there. The push test runs a described sequence of pushes,
 * compares stack and map, then undoes and redoes everything. From the counters it also shows that
 * the stack destroys what it refuses or merges. The hub test spies on the listed signals while one
 * emitter runs.
 */
#include "logentries/undo/QuarnCmd.h"
#include "logentries/undo/QuarnSignals.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <functional>

namespace {

// The values the test commands edit, by entity id, and what their life left behind.
struct UndoFixture
{
    // An entity without an entry reads as 0 through value(), so 0 is the starting value of every
    // entity.
    QMap<int, int> values;
    int redoSteps = 0;
    int destroyed = 0;
    QList<bool> nestedPushResults;
};

// Must point to a live fixture from the construction of the first command to the destruction of
// the last: the commands read the current value through it when built and count themselves when
// destroyed, without a null check.
UndoFixture* undoFixture = nullptr;

// Sets one entity's value; built invalid when the value is already current, as the edits are.
class SetValueCmd : public QuarnCmd
{
public:
    // The old value is read at construction, not at the first redo. A command must therefore be
    // built after the previous one has run, or undo would restore an outdated value.
    SetValueCmd(int kind, int entity, int value)
        : QuarnCmd(QStringLiteral("Set %1 to %2").arg(entity).arg(value), kind, entity)
        , m_before(undoFixture->values.value(entity))
        , m_after(value)
    {
        setValid(m_before != m_after);
    }
    ~SetValueCmd() override { ++undoFixture->destroyed; }

    // Qt calls this on the newest command of the stack after the pushed one has already run its
    // redo. Returning true makes the stack discard the pushed command, so this one has to take
    // over its effect.
    bool mergeWith(const QUndoCommand* other) override
    {
        // Only the marker update merges: successive moves of one marker become one step.
        if (id() != KindUpdateSequenceMarker || other->id() != KindUpdateSequenceMarker)
            return false;
        // The cast relies on the kind check above: in these tests only SetValueCmd and classes
        // derived from it carry this kind.
        const auto* next = static_cast<const SetValueCmd*>(other);
        if (next->entityId() != entityId())
            return false;
        // Only the new value is taken over while m_before stays. Steps 0 to 5 and 5 to 9 become
        // one step 0 to 9, whose undo goes straight back to 0. The text is kept as well and still
        // says "Set 1 to 5".
        m_after = next->m_after;
        return true;
    }

protected:
    // The result tells whether the step was carried out; returning false, as RefusedCmd does,
    // keeps the command off the stack.
    bool redoStep() override
    {
        ++undoFixture->redoSteps;
        undoFixture->values[entityId()] = m_after;
        return true;
    }
    // Writes the old value back instead of removing the key, so after an undo the map can hold
    // entries with value 0.
    void undoStep() override { undoFixture->values[entityId()] = m_before; }

private:
    int m_before;
    int m_after;
};

// A command whose steps try to push another one, as a model's signal reaching an editor could.
class NestingCmd : public SetValueCmd
{
public:
    using SetValueCmd::SetValueCmd;

protected:
    // The inner push comes after the outer value is set, while the stack is still inside the outer
    // command's redo.
    bool redoStep() override
    {
        SetValueCmd::redoStep();
        pushInner();
        return true;
    }
    void undoStep() override
    {
        SetValueCmd::undoStep();
        pushInner();
    }

private:
    void pushInner()
    {
        QTest::ignoreMessage(QtDebugMsg, "Pushing a quarn command from within undo() or redo() function is forbidden");
        // The inner command would change entity + 100 from 0 to 1 and so is valid. Its refusal can
        // only be due to the nesting.
        undoFixture->nestedPushResults.append(
            QuarnUndoStack::instance()->push(new SetValueCmd(KindBase, entityId() + 100, 1)));
    }
};

// A command the list refuses, as a read-only log list refuses an added entry.
class RefusedCmd : public SetValueCmd
{
public:
    using SetValueCmd::SetValueCmd;

protected:
    bool redoStep() override
    {
        // Counts the attempt but leaves the values alone, so a refused command shows up in
        // redoSteps and nowhere else.
        ++undoFixture->redoSteps;
        return false;
    }
};

// Rows hold descriptions of pushes instead of commands, because a command reads the current value
// when it is built and belongs to the stack once pushed.
struct PushStep
{
    enum Form { Null, Plain, Nesting, Refused };
    Form form = Plain;
    int kind = 0;
    int entity = 0;
    int value = 0;
};

PushStep nullPush()
{
    return {PushStep::Null, 0, 0, 0};
}
PushStep plainPush(int kind, int entity, int value)
{
    return {PushStep::Plain, kind, entity, value};
}
PushStep nestingPush(int kind, int entity, int value)
{
    return {PushStep::Nesting, kind, entity, value};
}
PushStep refusedPush(int kind, int entity, int value)
{
    return {PushStep::Refused, kind, entity, value};
}

using ValueMap = QMap<int, int>;

} // namespace

// Declared so that the types can be stored in the QVariants behind QFETCH. QMap<int, int> goes
// through the ValueMap alias because the macro would take its comma as a separator between
// arguments.
Q_DECLARE_METATYPE(PushStep)
Q_DECLARE_METATYPE(QList<PushStep>)
Q_DECLARE_METATYPE(ValueMap)
Q_DECLARE_METATYPE(std::function<void(QuarnSignals*)>)

// The program-wide undo stack with its command base, and the change-signal hub.
class UndoStackTest : public QObject
{
    Q_OBJECT

private slots:
    // The stack is shared by the whole process, so every row starts by emptying it.
    void init() { QuarnUndoStack::instance()->clear(); }
    void cleanup()
    {
        QuarnUndoStack::instance()->clear();
        undoFixture = nullptr;
    }

    void instancesAreProcessWide()
    {
        QVERIFY(QuarnUndoStack::instance() != nullptr);
        QCOMPARE(QuarnUndoStack::instance(), QuarnUndoStack::instance());
        QVERIFY(QuarnSignals::instance() != nullptr);
        QCOMPARE(QuarnSignals::instance(), QuarnSignals::instance());
    }

    void push_data()
    {
        QTest::addColumn<QList<PushStep>>("steps");
        QTest::addColumn<QList<bool>>("results");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<ValueMap>("values");
        QTest::addColumn<int>("redoSteps");

        const int update = QuarnCmd::KindUpdateSequenceMarker;
        const int updateLog = QuarnCmd::KindUpdateLog;
        QTest::newRow("null") << QList<PushStep>{nullPush()} << QList<bool>{false} << QStringList() << ValueMap() << 0;
        // An untouched entity reads as 0, so setting it to 0 changes nothing and the command is
        // built invalid.
        QTest::newRow("invalid: repeats the current value")
            << QList<PushStep>{plainPush(update, 1, 0)} << QList<bool>{false} << QStringList() << ValueMap() << 0;
        QTest::newRow("plain command runs at once")
            << QList<PushStep>{plainPush(QuarnCmd::KindBase, 1, 5)} << QList<bool>{true} << QStringList{"Set 1 to 5"}
            << ValueMap{{1, 5}} << 1;
        QTest::newRow("nested from redoStep is refused")
            << QList<PushStep>{nestingPush(updateLog, 1, 5)} << QList<bool>{true} << QStringList{"Set 1 to 5"}
            << ValueMap{{1, 5}} << 1;
        // Both commands run before the merge, hence two redo steps but one entry on the stack,
        // which keeps the text of the first.
        QTest::newRow("marker updates of one marker merge")
            << QList<PushStep>{plainPush(update, 1, 5), plainPush(update, 1, 9)} << QList<bool>{true, true}
            << QStringList{"Set 1 to 5"} << ValueMap{{1, 9}} << 2;
        QTest::newRow("marker updates of two markers stay apart")
            << QList<PushStep>{plainPush(update, 1, 5), plainPush(update, 2, 9)} << QList<bool>{true, true}
            << QStringList{"Set 1 to 5", "Set 2 to 9"} << ValueMap{{1, 5}, {2, 9}} << 2;
        // Same kind and same entity, yet two steps remain, since mergeWith() accepts marker
        // updates only.
        QTest::newRow("kind without its own merge never merges")
            << QList<PushStep>{plainPush(updateLog, 1, 5), plainPush(updateLog, 1, 9)} << QList<bool>{true, true}
            << QStringList{"Set 1 to 5", "Set 1 to 9"} << ValueMap{{1, 9}} << 2;
        QTest::newRow("marker update after another kind stays apart")
            << QList<PushStep>{plainPush(updateLog, 1, 5), plainPush(update, 1, 9)} << QList<bool>{true, true}
            << QStringList{"Set 1 to 5", "Set 1 to 9"} << ValueMap{{1, 9}} << 2;
        // The second push repeats the value 5 and is invalid, the third is null. Neither touches
        // the top of the stack, so the last update still merges with the first and a single step
        // from 0 to 7 remains.
        QTest::newRow("refused push between merging updates")
            << QList<PushStep>{plainPush(update, 1, 5), plainPush(update, 1, 5), nullPush(), plainPush(update, 1, 7)}
            << QList<bool>{true, false, false, true} << QStringList{"Set 1 to 5"} << ValueMap{{1, 7}} << 2;
        // The refused command did run its redo step, so two steps are counted although the stack
        // holds one command.
        QTest::newRow("refused on its first redo leaves no step")
            << QList<PushStep>{plainPush(QuarnCmd::KindBase, 1, 5), refusedPush(QuarnCmd::KindBase, 2, 9)}
            << QList<bool>{true, false} << QStringList{"Set 1 to 5"} << ValueMap{{1, 5}} << 2;
    }

    void push()
    {
        QFETCH(QList<PushStep>, steps);
        QFETCH(QList<bool>, results);
        QFETCH(QStringList, texts);
        QFETCH(ValueMap, values);
        QFETCH(int, redoSteps);

        UndoFixture fixture;
        undoFixture = &fixture;
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        QList<bool> pushed;
        int made = 0;
        for (const PushStep& step : steps) {
            QuarnCmd* command = nullptr;
            if (step.form == PushStep::Plain)
                command = new SetValueCmd(step.kind, step.entity, step.value);
            else if (step.form == PushStep::Nesting)
                command = new NestingCmd(step.kind, step.entity, step.value);
            else if (step.form == PushStep::Refused)
                command = new RefusedCmd(step.kind, step.entity, step.value);
            if (command) {
                // Null pushes are left out of the count, as there is no object to be destroyed
                // later.
                ++made;
                if (!command->isValid())
                    QTest::ignoreMessage(QtWarningMsg, "Invalid command pushed");
            }
            // The stack owns the command from here on, whatever push() returns, so the test must
            // not use or delete it afterwards.
            pushed.append(stack->push(command));
            // The flag must be off again after each push, including refused and nested ones; if it
            // stayed on, later pushes would be rejected as nested.
            QVERIFY(!QuarnCmd::inUndoRedo());
        }
        QCOMPARE(pushed, results);
        QCOMPARE(stack->count(), texts.size());
        QStringList stackTexts;
        for (int i = 0; i < stack->count(); ++i)
            stackTexts.append(stack->text(i));
        QCOMPARE(stackTexts, texts);
        // Entities left at 0 were never touched; refused inner pushes (entity + 100) must not show.
        ValueMap changed;
        // Zeros are filtered out so that an entity set back to 0 compares equal to one never
        // touched.
        for (auto it = fixture.values.cbegin(); it != fixture.values.cend(); ++it)
            if (it.value() != 0)
                changed.insert(it.key(), it.value());
        QCOMPARE(changed, values);
        QCOMPARE(fixture.redoSteps, redoSteps);
        // Refused and merged commands are gone; only what the stack holds is alive.
        QCOMPARE(fixture.destroyed, made - stack->count() + fixture.nestedPushResults.size());
        // Holds the results of inner pushes made during redo so far; the undo and redo rounds
        // below add more for the nesting row.
        for (bool nested : qAsConst(fixture.nestedPushResults))
            QVERIFY(!nested);

        // Undo walks back to the values before the first push, merged steps included; redo returns.
        while (stack->canUndo())
            stack->undo();
        // Every value must be 0 again, including those of merged steps, whose undo skips the value
        // in between.
        for (int value : qAsConst(fixture.values))
            QCOMPARE(value, 0);
        while (stack->canRedo())
            stack->redo();
        changed.clear();
        for (auto it = fixture.values.cbegin(); it != fixture.values.cend(); ++it)
            if (it.value() != 0)
                changed.insert(it.key(), it.value());
        QCOMPARE(changed, values);
        // Undo only moves the position within the stack. A successful push during the undo round
        // would have cut off the steps waiting for redo, so the unchanged count also shows that
        // the inner pushes were refused.
        QCOMPARE(stack->count(), texts.size());
        QVERIFY(!QuarnCmd::inUndoRedo());
        stack->clear();
        // Now everything made must be gone. In the nesting row the outer command attempts an inner
        // push on the first redo, the undo and the second redo, so 1 + 3 = 4 destructions are
        // expected.
        QCOMPARE(fixture.destroyed, made + fixture.nestedPushResults.size());
    }

    void invalidCommandDoesNothing()
    {
        UndoFixture fixture;
        undoFixture = &fixture;
        // Declared after the fixture and therefore destroyed before it, as the destructor still
        // counts into the fixture.
        SetValueCmd command(QuarnCmd::KindBase, 1, 5);
        // The command would change 0 to 5 and is valid when built. Clearing the flag by hand and
        // calling redo() and undo() without the stack shows that the base class itself skips both
        // steps.
        command.setValid(false);
        command.redo();
        command.undo();
        QCOMPARE(fixture.redoSteps, 0);
        QVERIFY(fixture.values.value(1) == 0);
        QCOMPARE(command.id(), int(QuarnCmd::KindBase));
        QCOMPARE(command.entityId(), 1);
    }

    void hubSignals_data()
    {
        // The signal is kept as the text that SIGNAL() produces, which lets the test find the
        // matching spy by comparing strings.
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<std::function<void(QuarnSignals*)>>("emitter");
        using Emit = std::function<void(QuarnSignals*)>;
        QTest::newRow("marker added") << QByteArray(SIGNAL(signalMarkerAdded(int))) << QVariant(3)
                                      << Emit([](QuarnSignals* h) { h->emitMarkerAdded(3); });
        // The hub passes ids on unfiltered: -1 here and 0 for the template arrive as given.
        QTest::newRow("marker removed") << QByteArray(SIGNAL(signalMarkerRemoved(int))) << QVariant(-1)
                                        << Emit([](QuarnSignals* h) { h->emitMarkerRemoved(-1); });
        QTest::newRow("marker updated") << QByteArray(SIGNAL(signalMarkerUpdated(int))) << QVariant(7)
                                        << Emit([](QuarnSignals* h) { h->emitMarkerUpdated(7); });
        QTest::newRow("marker in proximity") << QByteArray(SIGNAL(signalMarkerInProximity(int))) << QVariant(8)
                                             << Emit([](QuarnSignals* h) { h->emitMarkerInProximity(8); });
        QTest::newRow("log added") << QByteArray(SIGNAL(signalLogAdded(int))) << QVariant(11)
                                   << Emit([](QuarnSignals* h) { h->emitLogAdded(11); });
        QTest::newRow("log removed") << QByteArray(SIGNAL(signalLogRemoved(int))) << QVariant(12)
                                     << Emit([](QuarnSignals* h) { h->emitLogRemoved(12); });
        QTest::newRow("log updated") << QByteArray(SIGNAL(signalLogUpdated(int))) << QVariant(13)
                                     << Emit([](QuarnSignals* h) { h->emitLogUpdated(13); });
        // The ids are not in ascending order, so a hub that sorted the selection would fail.
        QTest::newRow("sequence selection") << QByteArray(SIGNAL(signalSequenceSelectionChanged(QList<int>)))
                                            << QVariant::fromValue(QList<int>{4, 2, 9}) << Emit([](QuarnSignals* h) {
                                                   h->emitSequenceSelectionChanged({4, 2, 9});
                                               });
        QTest::newRow("template changed") << QByteArray(SIGNAL(signalTemplateChanged(int))) << QVariant(0)
                                          << Emit([](QuarnSignals* h) { h->emitTemplateChanged(0); });
    }

    // Each announcement reaches its own signal with its argument, and no other signal.
    void hubSignals()
    {
        QFETCH(QByteArray, signal);
        QFETCH(QVariant, argument);
        QFETCH(std::function<void(QuarnSignals*)>, emitter);

        QuarnSignals* hub = QuarnSignals::instance();
        const char* all[] = {SIGNAL(signalMarkerAdded(int)),    SIGNAL(signalMarkerRemoved(int)),
                             SIGNAL(signalMarkerUpdated(int)),  SIGNAL(signalMarkerInProximity(int)),
                             SIGNAL(signalLogAdded(int)),       SIGNAL(signalLogRemoved(int)),
                             SIGNAL(signalLogUpdated(int)),     SIGNAL(signalSequenceSelectionChanged(QList<int>)),
                             SIGNAL(signalTemplateChanged(int))};
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const char* name : all) {
            // Each spy sits behind a unique_ptr because a QSignalSpy is a QObject and cannot be
            // copied into the vector.
            spies.push_back(std::make_unique<QSignalSpy>(hub, name));
            // A misspelled signal name would give a spy that never records anything and would pass
            // the emptiness check below; isValid() rules that out.
            QVERIFY(spies.back()->isValid());
        }
        emitter(hub);
        for (std::size_t i = 0; i < spies.size(); ++i) {
            if (QByteArray(all[i]) == signal) {
                // Exactly one emission is expected, so a signal sent twice fails as well. Only
                // after this check is at(0) certain to exist.
                QCOMPARE(spies[i]->count(), 1);
                const QVariant actual = spies[i]->at(0).value(0);
                // QVariant cannot compare lists of ints itself.
                if (argument.userType() == qMetaTypeId<QList<int>>())
                    QCOMPARE(actual.value<QList<int>>(), argument.value<QList<int>>());
                else
                    QCOMPARE(actual, argument);
            } else {
                // Names the signal in the failure message, since the loop would otherwise not tell
                // which one fired by mistake.
                QVERIFY2(spies[i]->isEmpty(), all[i]);
            }
        }
    }
};

RIZIVE_TEST(UndoStackTest)
#include "UndoStackTest.moc"
