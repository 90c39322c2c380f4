/*
 * Drives the undo commands for logs, markers and templates through the one shared QuarnUndoStack
 * and checks what push returns, how many steps are left, and what undo and redo leave behind. The
 * log commands work on ModelLogList, which forwards to a real LoggingModel filled from a store,
 * and the marker commands on ValueMarkerList, a plain map. The commands are handed ids and values
 * but no list, so a list is registered with setCurrent before the first push. Since the stack
 * outlives a single test, it is cleared at the start and again while the objects its commands
 * worked on still exist.
 */
#include "LoggingFixture.h"
#include "assets/custom/CustomUI.h"
#include "assets/custom/QuarnCmdSetTemplate.h"
#include "browser/logging/LoggingModel.h"
#include "browser/logging/QuarnLogDataProvider.h"
#include "logentries/list/LogList.h"
#include "logentries/markers/MarkerList.h"
#include "logentries/undo/QuarnCmdAddLog.h"
#include "logentries/undo/QuarnCmdAddSequenceMarker.h"
#include "logentries/undo/QuarnCmdRemoveLog.h"
#include "logentries/undo/QuarnCmdRemoveSequenceMarker.h"
#include "logentries/undo/QuarnCmdUpdateLog.h"
#include "logentries/undo/QuarnCmdUpdateSequenceMarker.h"
#include "logentries/undo/QuarnSignals.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "testing/TestRegistry.h"

#include <QtCore/QMap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <functional>

using LoggingTest::pal;

namespace UndoCommandsTestData {

// The log list the commands drive, over the real table model (the panel that implements it for the
// program sits on the same model).
class ModelLogList : public Logging::LogList
{
public:
    // The model is held by reference and must outlive the list; LogFixture sees to that by
    // declaring the model first.
    explicit ModelLogList(Logging::LoggingModel& model)
        : Logging::LogList(nullptr)
        , m_model(model)
    {}

    int entryCount() const override { return m_model.rowCount(); }
    // Returns a copy, so changing the result does not touch the model. A row without an entry
    // gives a default-constructed entry instead of a null access.
    Logging::LogListEntry entryAt(int row) const override
    {
        Logging::LogListEntry* entry = m_model.entryAt(m_model.index(row, 0));
        return entry ? *entry : Logging::LogListEntry();
    }
    Logging::LogListEntry entry(int id) const override
    {
        Logging::LogListEntry* entry = m_model.entryById(id);
        return entry ? *entry : Logging::LogListEntry();
    }
    Logging::LogListEntryList selectedEntries() const override { return {}; }
    int selectedRow() const override { return -1; }
    void selectEntry(int) override {}
    void setHighlightedEntry(int) override {}
    int highlightedEntry() const override { return -1; }
    void selectEntryByDatabaseID(int) override {}
    void selectPrevious() override {}
    void selectNext(bool) override {}
    // The id is handed through to the model, so that a redo can put an entry back under the id it
    // had before. The tests rely on this when they look up addedId after undo and redo.
    int addEntry(const Logging::LogListEntry& entry, int id) override { return m_model.insertRows(entry, id); }
    bool removeEntry(int id) override { return m_model.removeEntry(id); }
    int removeSelectedEntry() override { return -1; }
    // This setter and the ones below write by fixed model column: 2 thumbnail, 3 colour, 4 name, 5
    // in, 6 out, 7 mark, 8 comment, 9 rating, 11 event. The rows of updateLog_data read the same
    // numbers, so a change in the model's column order has to be made in both places.
    void setInTime(const Media::Timecode& time, int id, bool) override { set(id, 5, QVariant::fromValue(time)); }
    void setMarkTime(const Media::Timecode& time, int id) override { set(id, 7, QVariant::fromValue(time)); }
    void setOutTime(const Media::Timecode& time, int id, bool) override { set(id, 6, QVariant::fromValue(time)); }
    void setName(const QString& name, int id) override { set(id, 4, name); }
    void setComment(const QString& comment, int id) override { set(id, 8, comment); }
    void setRating(int rating, int id) override { set(id, 9, rating); }
    void setThumbnail(const QImage& image, int id) override { set(id, 2, image); }
    void setEvent(const QString& event, int id) override { set(id, 11, event); }
    void setColor(const QColor& colour, int id) override { set(id, 3, colour); }
    void setTemplate(int) override {}
    // Custom values have no fixed column; the model is asked for the column that belongs to the
    // key.
    void setCustomData(const QString& key, const QVariant& value, int id) override
    {
        set(id, m_model.columnForCustomKey(key), value);
    }
    QVariant customData(const QString& key, int id) const override { return entry(id).customValues().value(key); }
    void setCarriedField(const QString&, bool) override {}
    bool isCarriedField(const QString&) const override { return false; }
    void editComment() override {}
    bool isListVisible() const override { return true; }

private:
    // The id is turned into an index anew for each write, because rows shift when entries are
    // added or removed while the id stays with its entry.
    void set(int id, int column, const QVariant& value) { m_model.setData(m_model.indexForId(id, column), value); }
    Logging::LoggingModel& m_model;
};

// A marker list of plain values, as the marker panel keeps them.
class ValueMarkerList : public Markers::MarkerList
{
public:
    // A negative id asks for a fresh one from nextListId; zero or more is kept as given, which is
    // how an undone or redone marker gets its old id back. Whatever id the passed entry carries is
    // overwritten, so the map key and the stored id agree.
    int addEntry(const Markers::MarkerListEntry& entry, int id) override
    {
        Markers::MarkerListEntry added = entry;
        added.id = id >= 0 ? id : Markers::MarkerListEntry::nextListId();
        markers.insert(added.id, added);
        return added.id;
    }
    // QMap::remove gives the number of entries removed, so an unknown id yields false.
    bool removeEntry(int id) override { return markers.remove(id) > 0; }
    int removeSelectedEntry() override { return -1; }
    Markers::MarkerListEntryList selectedEntries() const override { return {}; }
    void selectEntry(int) override {}
    void selectEntryByDatabaseId(int) override {}
    void selectPreviousEntry() override {}
    void selectNextEntry() override {}
    int entryCount() const override { return markers.size(); }
    // Rows follow the map's key order, that is ascending ids, not the order of adding. A row out
    // of range gives a default entry.
    Markers::MarkerListEntry entryAt(int row) const override { return markers.values().value(row); }
    Markers::MarkerListEntry entry(int id) const override { return markers.value(id); }
    // The id has to be in the map for this and the next two setters: operator[] would insert a
    // default marker under an unknown one.
    void setTime(const Media::Timecode& time, int id) override { markers[id].time = time; }
    void setComment(const QString& comment, int id) override { markers[id].comment = comment; }
    void setColour(const QColor& colour, int id) override { markers[id].colour = colour; }
    void templateChanged(int) override {}
    void editSelectedComment() override {}
    bool isShown() const override { return true; }

    // Public so that the test can look at the markers directly, without going through the methods
    // the commands use.
    QMap<int, Markers::MarkerListEntry> markers;
};

// The table model over the stand-in with one stored entry, and the list the commands drive.
struct LogFixture
{
    // The entry goes into the store before the model is given its provider and sequence, so that
    // it is there to be loaded. The list is registered before any command is pushed.
    LogFixture()
    {
        // The rows named "same ..." in updateLog_data repeat these values: name Take, in
        // 10:00:01:00, out 10:00:03:00, comment c. Changing one here turns a refused push into an
        // accepted one there.
        f.store.addLogEntry(
            Testing::StandInLogStore::logEntry(50, "Take", "10:00:01:00:25/1", "10:00:03:00:25/1", "c"));
        // A long interval keeps a periodic flush from falling into a test; addAndRemoveLog asks
        // for its flush itself.
        model.setFlushInterval(3600000);
        model.setDataProvider(&provider);
        model.setSequences({LoggingTest::captureSequence(50)});
        Logging::LogList::setCurrent(&list);
        // Steps left by an earlier test would make the count() checks wrong.
        QuarnUndoStack::instance()->clear();
        // The local id the model gave to the loaded entry. List and commands address entries by
        // this id, not by row.
        id = model.index(0, 0).data(Logging::LoggingModel::LocalIdRole).toInt();
    }
    // The body of a destructor runs before the members are destroyed, so the commands go while the
    // list and the model still exist.
    ~LogFixture() { QuarnUndoStack::instance()->clear(); }

    Logging::LogListEntry current() const { return list.entry(id); }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The provider thus outlives the model that uses it, and the model outlives the list.
    LoggingTest::Fixture f;
    Logging::QuarnLogDataProvider provider;
    Logging::LoggingModel model;
    ModelLogList list{model};
    int id = -1;
};

using Push = std::function<QuarnCmd*(int id)>;

} // namespace UndoCommandsTestData

// Needed for Push to be a column type of a data table. The macro has to stand outside the
// namespace and name the type in full.
Q_DECLARE_METATYPE(UndoCommandsTestData::Push)

using UndoCommandsTestData::LogFixture;
using UndoCommandsTestData::Push;

// The seven undoable commands on the program's undo stack: redo, undo, redo again under the same ids,
// which pushes change nothing and are refused, and which successive edits merge into one step.
class UndoCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void addAndRemoveLog()
    {
        LogFixture x;
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        // The spy has to exist before the push, since the id of the new entry is learnt from the
        // signal's first argument.
        QSignalSpy added(QuarnSignals::instance(), &QuarnSignals::signalLogAdded);
        Logging::LogListEntry values({}, QImage(), "Added", pal("10:00:05:00"), pal("10:00:06:00"), "new", 4);
        values.setColor(Qt::blue);
        QVERIFY(stack->push(new QuarnCmdAddLog(values)));
        QCOMPARE(x.model.rowCount(), 2);
        const int addedId = added.last().first().toInt();
        QCOMPARE(x.list.entry(addedId).name(), QStringLiteral("Added"));
        QCOMPARE(x.list.entry(addedId).color(), QColor(Qt::blue));
        stack->undo();
        QCOMPARE(x.model.rowCount(), 1);
        stack->redo();
        QCOMPARE(x.model.rowCount(), 2);
        // The redone entry has to answer to its first id, or later steps that name this id would
        // miss it.
        QVERIFY(x.model.entryById(addedId));

        // Removes the entry that came from the store, not the one just added; the undo has to
        // restore its values under x.id.
        QVERIFY(stack->push(new QuarnCmdRemoveLog(x.id)));
        QCOMPARE(x.model.rowCount(), 1);
        stack->undo();
        QCOMPARE(x.list.entry(x.id).name(), QStringLiteral("Take"));
        QCOMPARE(x.list.entry(x.id).inTime(), pal("10:00:01:00"));
        // No entry has this id, so there is nothing to remove and push reports false.
        QVERIFY(!stack->push(new QuarnCmdRemoveLog(9999)));
        // Written through the model's flush: the removed entry came back as a new one, so the store
        // holds it once beside the added one.
        QVERIFY(LoggingTest::flushAndWait(x.model));
        QStringList names;
        for (const QVariantMap& row : x.f.store.storedLogEntries())
            names.append(row.value("name").toString());
        // The order in the store is not part of the check, so the names are sorted to match the
        // alphabetical list below.
        names.sort();
        QCOMPARE(names, QStringList({"Added", "Take"}));
    }

    // A read-only list refuses an add and a remove: no step is left that would undo nothing.
    void refusedEditsLeaveNoStep()
    {
        LogFixture x;
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        x.model.setReadOnly(true);
        QVERIFY(!stack->push(new QuarnCmdAddLog(pal("10:00:05:00"))));
        QVERIFY(!stack->push(new QuarnCmdRemoveLog(x.id)));
        QCOMPARE(stack->count(), 0);
        QVERIFY(!stack->canUndo());
        QCOMPARE(x.model.rowCount(), 1);
        x.model.setReadOnly(false);
        // The same kind of add goes through once the model is writable again, which shows that the
        // refusal came from the read-only state and not from the command.
        QVERIFY(stack->push(new QuarnCmdAddLog(pal("10:00:05:00"))));
        QCOMPARE(stack->count(), 1);
        QCOMPARE(x.model.rowCount(), 2);
    }

    // Each row gives a command to build, whether push should accept it, the model column to look
    // at and the text expected there. For a refused command that text is the untouched value.
    void updateLog_data()
    {
        // The command is built by a function because the entry's id is not known until updateLog
        // has made its fixture, long after this table is filled.
        QTest::addColumn<Push>("push");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("after");
        // Three fields change in one command, but the event in column 11 is the one looked at.
        QTest::newRow("name, event, comment") << Push([](int id) {
            return new QuarnCmdUpdateLog(id, QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("C"));
        }) << true << 11 << QVariant("E");
        // The fixture's entry has no event, so the null QString counts as equal and all three
        // values are unchanged.
        QTest::newRow("same name, event, comment") << Push([](int id) {
            return new QuarnCmdUpdateLog(id, QStringLiteral("Take"), QString(), QStringLiteral("c"));
        }) << false << 4 << QVariant("Take");
        QTest::newRow("comment") << Push([](int id) { return new QuarnCmdUpdateLog(id, QStringLiteral("other")); })
                                 << true << 8 << QVariant("other");
        QTest::newRow("same comment") << Push([](int id) { return new QuarnCmdUpdateLog(id, QStringLiteral("c")); })
                                      << false << 8 << QVariant("c");
        QTest::newRow("times") << Push([](int id) {
            return new QuarnCmdUpdateLog(id, pal("10:00:02:00"), pal("10:00:04:00"), QImage());
        }) << true << 5 << QVariant("10:00:02:00");
        // The null image does not count as a change either, so equal times are enough for a
        // refusal.
        QTest::newRow("same times") << Push([](int id) {
            return new QuarnCmdUpdateLog(id, pal("10:00:01:00"), pal("10:00:03:00"), QImage());
        }) << false << 5 << QVariant("10:00:01:00");
        // No out point: the entry becomes a mark, and the undo gives the out point back.
        QTest::newRow("out point cleared")
            << Push([](int id) { return new QuarnCmdUpdateLog(id, pal("10:00:01:00"), Media::Timecode(), QImage()); })
            << true << 6 << QVariant("--:--:--:--");
        QTest::newRow("rating and colour")
            << Push([](int id) { return new QuarnCmdUpdateLog(id, 5, QColor(Qt::red)); }) << true << 9 << QVariant(5);
        // The key and value pair selects another constructor than the comment row above. The entry
        // has no such value yet, so the undo has to bring back the empty state.
        QTest::newRow("custom value, absent before")
            << Push([](int id) { return new QuarnCmdUpdateLog(id, QStringLiteral("cf_log"), QVariant("note")); })
            << true << 12 << QVariant("note");
    }

    void updateLog()
    {
        QFETCH(Push, push);
        QFETCH(bool, valid);
        QFETCH(int, column);
        QFETCH(QVariant, after);
        LogFixture x;
        // Kept as the raw QVariant, so the undo is compared exactly. The values after push and
        // redo are compared as text, because the expected column mixes strings and numbers.
        const QVariant before = x.model.indexForId(x.id, column).data();
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        QCOMPARE(stack->push(push(x.id)), valid);
        QCOMPARE(stack->count(), valid ? 1 : 0);
        // Also checked for refused commands: a refusal must leave the model as it was.
        QCOMPARE(x.model.indexForId(x.id, column).data().toString(), after.toString());
        if (!valid)
            return;
        stack->undo();
        QCOMPARE(x.model.indexForId(x.id, column).data(), before);
        stack->redo();
        QCOMPARE(x.model.indexForId(x.id, column).data().toString(), after.toString());
    }

    // Moves of the same time merge into one step whose undo goes back before the first; other
    // changes stay steps of their own.
    void mergeLog()
    {
        LogFixture x;
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        // The in point goes from 01:00 to 01:05 and then to 01:10 while the out point stays at
        // 03:00. Both moves end up in one step.
        QVERIFY(stack->push(new QuarnCmdUpdateLog(x.id, pal("10:00:01:05"), pal("10:00:03:00"), QImage())));
        QVERIFY(stack->push(new QuarnCmdUpdateLog(x.id, pal("10:00:01:10"), pal("10:00:03:00"), QImage())));
        QCOMPARE(stack->count(), 1);
        // Now the out point moves and the in point stays. That is a different time, so a second
        // step is made.
        QVERIFY(stack->push(new QuarnCmdUpdateLog(x.id, pal("10:00:01:10"), pal("10:00:04:00"), QImage())));
        QCOMPARE(stack->count(), 2);
        // Two values for the same custom key do not merge, which brings the count from 2 to 4.
        QVERIFY(stack->push(new QuarnCmdUpdateLog(x.id, QStringLiteral("cf_log"), QVariant("a"))));
        QVERIFY(stack->push(new QuarnCmdUpdateLog(x.id, QStringLiteral("cf_log"), QVariant("b"))));
        QCOMPARE(stack->count(), 4);
        // Three undos take back b, a and the move of the out point. The merged in point step is
        // still applied, hence 01:10 below.
        stack->undo();
        stack->undo();
        stack->undo();
        QCOMPARE(x.current().outTime(), pal("10:00:03:00"));
        QCOMPARE(x.current().inTime(), pal("10:00:01:10"));
        // Had the undo gone back one move instead of the whole merged step, the in point would be
        // 01:05 here.
        stack->undo();
        QCOMPARE(x.current().inTime(), pal("10:00:01:00"));
    }

    void markers()
    {
        UndoCommandsTestData::ValueMarkerList list;
        Markers::MarkerList::setCurrent(&list);
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        stack->clear();
        Markers::MarkerListEntry given(pal("00:00:01:00"), QStringLiteral("pin"), QColor(Qt::red));
        given.customValues.insert(QStringLiteral("cf_mark"), true);
        // An add takes over time, comment, colour and custom values but not the name, so the
        // marker's name is expected to be empty.
        given.name = QStringLiteral("not taken");
        QVERIFY(stack->push(new QuarnCmdAddSequenceMarker(given)));
        QCOMPARE(list.markers.size(), 1);
        const int id = list.markers.firstKey();
        QCOMPARE(list.markers.first().name, QString());
        stack->undo();
        QVERIFY(list.markers.isEmpty());
        stack->redo();
        QCOMPARE(list.markers.firstKey(), id);

        // Time, colour and comment all equal the marker's own, so the push is refused and the
        // count below does not include it.
        QVERIFY(!stack->push(new QuarnCmdUpdateSequenceMarker(id, pal("00:00:01:00"), QColor(Qt::red), "pin")));
        // The two time moves, 1 to 2 and 2 to 3 seconds, merge: with the add that makes 2 steps.
        // The colour change after them stands alone as the third.
        QVERIFY(stack->push(new QuarnCmdUpdateSequenceMarker(id, pal("00:00:02:00"), QColor(Qt::red), "pin")));
        QVERIFY(stack->push(new QuarnCmdUpdateSequenceMarker(id, pal("00:00:03:00"), QColor(Qt::red), "pin")));
        QCOMPARE(stack->count(), 2);
        QVERIFY(stack->push(new QuarnCmdUpdateSequenceMarker(id, pal("00:00:03:00"), QColor(Qt::blue), "pin")));
        QCOMPARE(stack->count(), 3);
        stack->undo();
        QCOMPARE(list.markers.value(id).colour, QColor(Qt::red));
        // Takes back the merged move as a whole, from 3 seconds to 1.
        stack->undo();
        QCOMPARE(list.markers.value(id).time, pal("00:00:01:00"));

        QVERIFY(stack->push(new QuarnCmdRemoveSequenceMarker(id)));
        QVERIFY(list.markers.isEmpty());
        // The remove command has to keep the full entry, including the custom value that came in
        // with the add, to be able to restore it here.
        stack->undo();
        const Markers::MarkerListEntry back = list.markers.value(id);
        QCOMPARE(back.time, pal("00:00:01:00"));
        QCOMPARE(back.comment, QStringLiteral("pin"));
        QCOMPARE(back.colour, QColor(Qt::red));
        QCOMPARE(back.customValues.value("cf_mark"), QVariant(true));
        // The list is a local variable, so the commands are dropped and the list is unregistered
        // before it goes out of scope.
        stack->clear();
        Markers::MarkerList::setCurrent(nullptr);
    }

    void setTemplate()
    {
        LoggingTest::Fixture f;
        // Template 20 is the one flagged true and is the current configuration at the start; 30 is
        // there to switch to.
        f.client.custom.setTemplates({Testing::StandInCustomMetadata::summary(20, QStringLiteral("Shoot"), true),
                                      Testing::StandInCustomMetadata::summary(30, QStringLiteral("Other"), false)},
                                     {{}, {}});
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        stack->clear();
        QSignalSpy changed(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged);
        QCOMPARE(CustomUI::instance()->currentConfiguration().id(), 20);
        // Refused because 20 is already current; 77 below is refused because no such template is
        // in the list.
        QVERIFY(!stack->push(new QuarnCmdSetTemplate(20)));
        QVERIFY(!stack->push(new QuarnCmdSetTemplate(77)));
        QVERIFY(stack->push(new QuarnCmdSetTemplate(30)));
        QCOMPARE(CustomUI::instance()->currentConfiguration().id(), 30);
        QCOMPARE(changed.last().first().toInt(), 30);
        stack->undo();
        QCOMPARE(CustomUI::instance()->currentConfiguration().id(), 20);
        QCOMPARE(changed.last().first().toInt(), 20);
        // Zero stands for no template. Unlike the unknown 77 it is accepted, and its undo returns
        // to 20.
        QVERIFY(stack->push(new QuarnCmdSetTemplate(0)));
        QVERIFY(!CustomUI::instance()->currentConfiguration().isValid());
        stack->undo();
        QCOMPARE(CustomUI::instance()->currentConfiguration().id(), 20);
        stack->clear();
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included after it.
RIZIVE_TEST(UndoCommandsTest)
#include "UndoCommandsTest.moc"
