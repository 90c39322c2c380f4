/*
 * Works the marker panel as a user would, with keys, cell editors and row selections, then checks
 * the panel's entries, the undo stack and the stored markers. One panel, made in initTestCase(),
 * serves all the tests, and each test borrows it through a session that owns a fresh fixture.
 * Markers are stored first and the sequence is shown afterwards, so the panel loads them. Row
 * numbers are those of the sorted view, so tests look rows up by database id, and edits need
 * writePending() before the store is read.
 */
#include "browser/markers/view/MarkersPanel.h"

#include "MarkersFixture.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/markers/MarkersModel.h"
#include "browser/markers/MarkersSortModel.h"
#include "browser/markers/SequenceMarkers.h"
#include "logentries/markers/MarkerDefaults.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "testing/TestRegistry.h"
#include "widgets/colour/ColorEditor.h"
#include "widgets/colour/ColorGrid.h"
#include "widgets/colour/ColorPopup.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QModelIndex>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

namespace MarkersPanelTests {

using Markers::MarkersModel;
using Markers::Panel;
using MarkersTest::frame;

namespace {

// The panel showing the fixture's sequence for one test; afterwards it shows nothing and the undo
// stack is empty again.
struct PanelSession
{
    // The panel is borrowed, so initTestCase() has to have made it before a session starts.
    explicit PanelSession(const QList<int>& lengths = {100, 50, 75}, const QString& owner = QStringLiteral("ann"))
        : f(lengths, owner)
        , panel(Panel::current())
    {}
    ~PanelSession()
    {
        // This body runs before the fixture member is destroyed, so the panel lets go of the
        // sequence while the register still exists.
        panel->setSequence(Quarn::SequencePtr());
        // The stack is shared by the whole process. Steps left on it would upset the next test's
        // count and refer to a sequence that is no longer shown.
        QuarnUndoStack::instance()->clear();
    }
    void show(const Quarn::SequencePtr& sequence) { panel->setSequence(sequence); }
    // The stored marker's sorted row.
    int rowOf(int databaseId) const
    {
        // The source row is mapped through the sort model, so the result holds only until the next
        // sort, addition or removal. An unknown id gives an invalid index and so row -1.
        return panel->sortModel()->mapFromSource(panel->model()->indexOfDatabaseId(databaseId)).row();
    }
    void selectRows(const QList<int>& rows) const
    {
        QTableView* table = panel->tableView();
        table->selectionModel()->clearSelection();
        // Selecting column 0 with the Rows flag takes in the whole row; the earlier selection was
        // cleared above, so the given rows are all that is selected.
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString comment(int databaseId) const
    {
        // Reads what the service holds, not what the panel shows, so an edit still waiting to be
        // written does not appear here.
        return f.store.storedSequenceMarker(databaseId).value(QStringLiteral("comment")).toString();
    }

    MarkersTest::Fixture f;
    Panel* panel;
};

} // namespace

// The marker panel offscreen over a sequence on the stand-in: deletions, edits through the delegate's
// editors (the colour popup, the comment line) as undoable steps, sorting and numbering, moving
// between markers, imports, and read-only sequences.
class MarkersPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No panel may exist yet: the one made next registers itself as the current one in its
        // constructor, which the two comparisons below confirm.
        QVERIFY(!Panel::current());
        // The process's panel, never freed, as the main window's.
        auto* made = new Panel;
        QCOMPARE(Markers::MarkerList::current(), made);
        QCOMPARE(Panel::current(), made);
        m_page = made->page();
        QCOMPARE(m_page->objectName(), QStringLiteral("MarkersPanel"));
        m_page->resize(500, 400);
        m_page->show();
        // Key events and popups need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        // The Delete shortcut needs the active window, which an X server without a window manager
        // gives only when asked.
        QApplication::setActiveWindow(m_page);
    }

    void deleteRemovesSelectedMarkersAsOneStep_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("undoText");
        QTest::newRow("one") << 1 << "Remove Marker";
        QTest::newRow("three") << 3 << "Remove Markers";
    }
    void deleteRemovesSelectedMarkersAsOneStep()
    {
        QFETCH(int, selected);
        QFETCH(QString, undoText);
        PanelSession s;
        // With the default lengths these lie at sequence frames 10, 20, 105 and 155, so a, b, c, d
        // is also their order in time.
        const QList<int> stored{
            s.f.storeMarker(11, 10, QStringLiteral("a")), s.f.storeMarker(11, 20, QStringLiteral("b")),
            s.f.storeMarker(12, 5, QStringLiteral("c")), s.f.storeMarker(13, 5, QStringLiteral("d"))};
        s.show(s.f.sequence());
        QCOMPARE(s.panel->entryCount(), 4);
        QList<int> rows;
        // All the rows are looked up before anything is deleted, since a deletion would shift the
        // ones below.
        for (int i = 0; i < selected; ++i)
            rows.append(s.rowOf(stored.at(i)));
        s.selectRows(rows);
        // The key goes to the table, which needs the focus for the Delete shortcut to apply.
        s.panel->tableView()->setFocus();
        QTest::keyClick(s.panel->tableView(), Qt::Key_Delete);
        QCOMPARE(s.panel->entryCount(), 4 - selected);
        // Deletions reach the service at once, without writePending().
        QCOMPARE(s.f.store.storedSequenceMarkers().size(), 4 - selected);
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        // Three deletions still make one step, so a single undo below has to bring all of them
        // back.
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->undoText(), undoText);

        stack->undo();
        QCOMPARE(s.panel->entryCount(), 4);
        QCOMPARE(s.f.store.storedSequenceMarkers().size(), 4);
        QStringList comments;
        // Undo has to restore places as well as number. Comments are compared because they do not
        // depend on which ids the markers have after being added again.
        for (int row = 0; row < 4; ++row)
            comments.append(s.panel->entryAt(row).comment);
        QCOMPARE(comments, (QStringList{"a", "b", "c", "d"}));
    }

    // The colour cell opens the colour popup at once; the colour picked there goes to every selected
    // marker as one undo step, and is written to the service.
    void colourPopupChangesSelectedMarkers()
    {
        PanelSession s;
        const int first = s.f.storeMarker(11, 10, QStringLiteral("a"));
        const int second = s.f.storeMarker(12, 10, QStringLiteral("b"));
        const int third = s.f.storeMarker(13, 10, QStringLiteral("c"));
        s.show(s.f.sequence());
        // All three were stored without a colour of their own, so this one value serves as the old
        // colour for each of them.
        const QColor stored = s.panel->entryAt(0).colour;
        s.selectRows({s.rowOf(first), s.rowOf(second)});
        QTableView* table = s.panel->tableView();
        const QModelIndex cell = table->model()->index(s.rowOf(first), MarkersModel::ColumnColour);
        table->edit(cell);
        auto* editor = table->findChild<ColorEditor*>();
        QVERIFY(editor);
        // The popup is waited for, since it may open only once the event loop runs.
        QTRY_VERIFY(editor->popup()->isVisible());
        // Right moves off the starting cell of the grid and Space picks the new one. The test does
        // not assume which colour that is, just that it is valid and differs from the old one.
        QTest::keyClick(editor->popup()->grid(), Qt::Key_Right);
        QTest::keyClick(editor->popup()->grid(), Qt::Key_Space);
        // The editor goes away through the event loop; the results are read once it has gone.
        QTRY_VERIFY(!table->findChild<ColorEditor*>());
        const QColor chosen = s.panel->entry(s.panel->entryAt(s.rowOf(first)).id).colour;
        QVERIFY(chosen.isValid());
        QVERIFY(chosen != stored);
        QCOMPARE(s.panel->entryAt(s.rowOf(second)).colour, chosen);
        // The third marker was not selected and has to keep its colour.
        QCOMPARE(s.panel->entryAt(s.rowOf(third)).colour, stored);
        QuarnUndoStack* stack = QuarnUndoStack::instance();
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->undoText(), QStringLiteral("Update Markers"));
        // The new colour is in the panel already, but the store gets it with this write. It is
        // stored as text, which QColor parses back for the comparison.
        s.panel->model()->sequenceMarkers()->writePending();
        QCOMPARE(QColor(s.f.store.storedSequenceMarker(second).value(QStringLiteral("color")).toString()), chosen);

        // One undo takes both markers back, as they were changed in one step.
        stack->undo();
        QCOMPARE(s.panel->entryAt(s.rowOf(first)).colour, stored);
        QCOMPARE(s.panel->entryAt(s.rowOf(second)).colour, stored);
    }

    // An edit made on a row outside the selection changes that row only.
    void commentEditAppliesToTheEditedRow()
    {
        PanelSession s;
        const int edited = s.f.storeMarker(11, 10, QStringLiteral("old"));
        const int selected = s.f.storeMarker(12, 10, QStringLiteral("keep"));
        s.show(s.f.sequence());
        // The selection is put on the other marker on purpose: an edit that followed the selection
        // would overwrite "keep".
        s.selectRows({s.rowOf(selected)});
        QTableView* table = s.panel->tableView();
        table->edit(table->model()->index(s.rowOf(edited), MarkersModel::ColumnComment));
        auto* line = table->findChild<QLineEdit*>();
        QVERIFY(line);
        // With the old text selected, typing replaces it; otherwise "old" could remain in the
        // result.
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("new <text>"));
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(s.panel->entryAt(s.rowOf(edited)).comment, QStringLiteral("new <text>"));
        QCOMPARE(s.panel->entryAt(s.rowOf(selected)).comment, QStringLiteral("keep"));
        // The singular text shows that the step covers one marker.
        QCOMPARE(QuarnUndoStack::instance()->undoText(), QStringLiteral("Update Marker"));
        QCOMPARE(table->model()->index(s.rowOf(edited), MarkersModel::ColumnComment).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("<qt>new &lt;text&gt;</qt>"));
        s.panel->model()->sequenceMarkers()->writePending();
        // The escaping belongs to the tool tip alone; the stored comment keeps its angle brackets.
        QCOMPARE(s.comment(edited), QStringLiteral("new <text>"));
        QCOMPARE(s.comment(selected), QStringLiteral("keep"));
    }

    void sortingAndNumbering()
    {
        PanelSession s;
        s.show(s.f.sequence());
        // Added out of time order, with hues 240 (blue), 0 (red), 120 (green).
        QVERIFY(s.panel->addEntry(Markers::MarkerListEntry(frame(150), QStringLiteral("b"), Qt::blue), -1) > 0);
        QVERIFY(s.panel->addEntry(Markers::MarkerListEntry(frame(20), QStringLiteral("c"), Qt::red), -1) > 0);
        QVERIFY(s.panel->addEntry(Markers::MarkerListEntry(frame(90), QStringLiteral("a"), Qt::green), -1) > 0);
        QTableView* table = s.panel->tableView();
        // Reads a column from top to bottom as the view shows it, after sorting.
        const auto column = [&](int c) {
            QStringList texts;
            for (int row = 0; row < table->model()->rowCount(); ++row)
                texts.append(table->model()->index(row, c).data().toString());
            return texts;
        };
        QCOMPARE(column(3), (QStringList{"c", "a", "b"}));
        QCOMPARE(column(0), (QStringList{"001", "002", "003"}));
        // The hues 0, 120 and 240 belong to c, a and b, so sorting by colour gives the same order
        // as by time.
        table->sortByColumn(MarkersModel::ColumnColour, Qt::AscendingOrder);
        QCOMPARE(column(3), (QStringList{"c", "a", "b"}));
        table->sortByColumn(MarkersModel::ColumnComment, Qt::AscendingOrder);
        QCOMPARE(column(3), (QStringList{"a", "b", "c"}));
        table->sortByColumn(MarkersModel::ColumnNumber, Qt::DescendingOrder);
        QCOMPARE(column(3), (QStringList{"b", "a", "c"}));
        // A number belongs to its marker's place in time and not to the row on screen, so it
        // travels with the marker and the column now reads backwards.
        QCOMPARE(column(0), (QStringList{"003", "002", "001"}));
        // The walk below starts from entryAt(0), which has to be c, the earliest marker.
        table->sortByColumn(MarkersModel::ColumnTime, Qt::AscendingOrder);
        // Run under an X server, the panel as a person sees it.
        if (qEnvironmentVariableIsSet("RIZIVE_MARKERS_SCREENSHOT"))
            m_page->grab().save(qEnvironmentVariable("RIZIVE_MARKERS_SCREENSHOT"));

        // Next and previous walk in time; past the ends nothing new is selected.
        s.panel->selectEntry(s.panel->entryAt(0).id);
        // From c at frame 20 this goes to a at 90, then to b at 150. The third call finds nothing
        // later and leaves b selected, so one step back gives a again.
        s.panel->selectNextEntry();
        QCOMPARE(s.panel->selectedEntries().first().comment, QStringLiteral("a"));
        s.panel->selectNextEntry();
        s.panel->selectNextEntry();
        QCOMPARE(s.panel->selectedEntries().first().comment, QStringLiteral("b"));
        s.panel->selectPreviousEntry();
        QCOMPARE(s.panel->selectedEntries().first().comment, QStringLiteral("a"));
    }

    // With the replace option an imported marker at an existing one's time updates it as an undoable
    // update; the others are added; the import is one undo step and selects what it touched.
    void importUpdatesMatchingMarkers()
    {
        PanelSession s;
        const int existing = s.f.storeMarker(11, 10, QStringLiteral("before"));
        s.show(s.f.sequence());
        // Frame 10 meets the stored marker, 120 is free and lies in entry 12, and 9000 is far past
        // the sequence's 225 frames.
        const QList<Quarn::OldCaptureMarker> read{
            Quarn::OldCaptureMarker(frame(10), QStringLiteral("imported over"), Qt::yellow),
            Quarn::OldCaptureMarker(frame(120), QStringLiteral("imported new"), QColor()),
            Quarn::OldCaptureMarker(frame(9000), QStringLiteral("outside"), Qt::red)};
        LogImportOptions options;
        options.replaceExisting = true;
        s.panel->importMarkers(read, options);
        // One marker was updated and one added. The one outside the sequence is left out without
        // stopping the rest of the import.
        QCOMPARE(s.panel->entryCount(), 2);
        QCOMPARE(QuarnUndoStack::instance()->count(), 1);
        QCOMPARE(QuarnUndoStack::instance()->undoText(), QStringLiteral("Import Markers"));
        QCOMPARE(s.panel->selectedEntries().size(), 2);
        // Finding it by its old database id shows that the marker was changed in place, not
        // removed and added anew.
        const Markers::MarkerListEntry updated = s.panel->entryAt(s.rowOf(existing));
        QCOMPARE(updated.comment, QStringLiteral("imported over"));
        QCOMPARE(updated.colour, QColor(Qt::yellow));
        // Row 1 is the marker at frame 120; it came with an invalid colour and so got the default.
        QCOMPARE(s.panel->entryAt(1).colour, Markers::defaultMarkerColour());
        s.panel->model()->sequenceMarkers()->writePending();
        QCOMPARE(s.comment(existing), QStringLiteral("imported over"));
        QCOMPARE(s.f.store.storedSequenceMarkers().size(), 2);

        // The single step holds both an update and an addition, so one undo removes the new marker
        // and restores the old comment.
        QuarnUndoStack::instance()->undo();
        QCOMPARE(s.panel->entryCount(), 1);
        QCOMPARE(s.panel->entryAt(0).comment, QStringLiteral("before"));
    }

    // Markers of a clip cannot be stored, and a sequence held by another user may not be changed:
    // the panel refuses edits and says why.
    void readOnlyPanelSaysWhy_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::newRow("clip") << true;
        QTest::newRow("held by another user") << false;
    }
    void readOnlyPanelSaysWhy()
    {
        QFETCH(bool, capture);
        // "ann" is the current user, so the capture case tests the kind of sequence and the other
        // case tests the owner.
        PanelSession s({100}, capture ? QStringLiteral("ann") : QStringLiteral("bob"));
        s.f.storeMarker(11, 10, QStringLiteral("theirs"));
        Quarn::SequencePtr sequence = s.f.sequence();
        if (capture)
            sequence = Quarn::SequencePtr(
                new Quarn::Sequence(QList<Quarn::ClipPtr>{Quarn::Clip::clipForId(1, Quarn::Load::Queued)},
                                    Quarn::Sequence::CaptureSequence));
        s.show(sequence);
        auto* notice = m_page->findChild<QLabel*>(QStringLiteral("readOnlyNotice"));
        QVERIFY(notice);
        // isVisible() also asks whether the parents are shown, so this relies on the page shown in
        // initTestCase().
        QVERIFY(notice->isVisible());
        QVERIFY(notice->text().contains(capture ? QStringLiteral("clips and log sequences")
                                                : QStringLiteral("held by another user")));
        QCOMPARE(s.panel->addEntry(Markers::MarkerListEntry(MarkersTest::tc(10, 0, 0, 5), "x", Qt::red), -1), -1);
        // The capture shows no markers, so there is no row to select and delete.
        if (!capture) {
            s.selectRows({0});
            QTest::keyClick(s.panel->tableView(), Qt::Key_Delete);
            QCOMPARE(s.panel->entryCount(), 1);
            // A refused deletion must leave no step behind, or undo would offer to take back
            // something that never happened.
            QCOMPARE(QuarnUndoStack::instance()->count(), 0);
        }
        // Showing no sequence hides the notice, so an empty panel gives no reason for refusing
        // edits.
        s.show(Quarn::SequencePtr());
        QVERIFY(!notice->isVisible());
    }

private:
    // Belongs to the panel and is set once in initTestCase(); the tests that use it depend on that
    // having run.
    QWidget* m_page = nullptr;
};

} // namespace MarkersPanelTests

using MarkersPanelTests::MarkersPanelTest;
RIZIVE_TEST(MarkersPanelTest)
#include "MarkersPanelTest.moc"
