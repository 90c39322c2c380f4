/*
 * Drives three item views and a checkable combo box with synthetic drag, mouse and key events,
 * then judges them by their public state and by the pixels they paint. Where painting matters, a
 * widget is grabbed into an image and searched for an exact colour or compared with a reference
 * widget. Slots ending in _data fill the table from which Qt Test runs the slot of the same name,
 * once per row. Models are created as children of the widget under test, so they go away with it.
 */
#include "testing/TestRegistry.h"
#include "widgets/style/CorvanelStyle.h"
#include "widgets/views/CheckListComboBox.h"
#include "widgets/views/DropIndicatorTableView.h"
#include "widgets/views/EditTableView.h"
#include "widgets/views/HighlightedTreeView.h"

#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QStringListModel>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>

#include <memory>

namespace ItemViewsTests {

// Each cell's text names its place: row 1, column 0 reads r1c0. The parent owns the model and the
// model owns its items. With rows at 0 the loop makes no items and the model has columns only.
QStandardItemModel* rowsModel(QObject* parent, int rows, int columns = 2)
{
    auto* model = new QStandardItemModel(rows, columns, parent);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            model->setItem(row, column, new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
    return model;
}

// Counts exact matches with Qt::gray, each true comparison adding 1. A blended or slightly
// different shade counts as 0, so the callers rely on the line being painted in that plain colour.
// The y must lie inside the image.
int grayPixelsInRow(const QImage& image, int y)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += image.pixelColor(x, y) == QColor(Qt::gray);
    return count;
}

// A total of 0 proves that no indicator is left anywhere in the image, not just that it is gone
// from the row where it was expected.
int grayPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += grayPixelsInRow(image, y);
    return count;
}

class ItemViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void dropLine_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pointerRow"); // -1: below every row
        QTest::addColumn<int>("lineUnderRow"); // -1: no line
        QTest::newRow("over the first row") << 4 << 0 << 0;
        QTest::newRow("over the third row") << 4 << 2 << 2;
        // Below the last of four rows the line belongs under row 3, as if the pointer were on that
        // row. With no rows at all there is nothing to draw it under, which the next entry covers.
        QTest::newRow("below the rows") << 4 << -1 << 3;
        QTest::newRow("empty table") << 0 << -1 << -1;
    }

    void dropLine()
    {
        QFETCH(int, rows);
        QFETCH(int, pointerRow);
        QFETCH(int, lineUnderRow);
        DropIndicatorTableView view;
        QVERIFY(view.acceptDrops());
        QCOMPARE(view.dragDropMode(), QAbstractItemView::DragDrop);
        QVERIFY(!view.showDropIndicator());
        // Grid lines could add pixels of their own to the gray count, so they are off before
        // anything is grabbed.
        view.setShowGrid(false);
        QStandardItemModel* model = rowsModel(&view, rows);
        view.setModel(model);
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // Both positions are in viewport coordinates, as drag events sent to the viewport need.
        // They are worked out after the window is exposed, because row rectangles and viewport
        // height depend on the finished layout.
        const QPoint pointer = pointerRow >= 0 ? view.visualRect(model->index(pointerRow, 1)).center()
                                               : QPoint(150, view.viewport()->height() - 10);
        // Owned here on every road out, a failed check's early return included. An empty table has no
        // row to drag: the model is not asked, as it leaks what it made before refusing an invalid index.
        std::unique_ptr<QMimeData> owned(rows > 0 ? model->mimeData({model->index(0, 0)}) : new QMimeData);
        // The events keep this bare pointer without owning the data, so the data has to outlive
        // the last event sent below.
        QMimeData* data = owned.get();
        QDragEnterEvent enter(pointer, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(pointer, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        // The view counts as dragging even over an empty table, although no line is shown there.
        QVERIFY(view.isDragging());

        // Grabbing renders the viewport at once, so no paint event has to be awaited.
        const QImage during = view.viewport()->grab().toImage();
        if (lineUnderRow < 0) {
            QVERIFY(view.indicatorRect().isNull());
            QCOMPARE(grayPixels(during), 0);
        } else {
            // QRect::bottom() is the last pixel line inside the row: a row with top 30 and height
            // 30 has its bottom at 59. The gray line has to fill that pixel line over the whole
            // viewport width and be gone three pixels higher, which keeps it thin.
            const int y = view.visualRect(model->index(lineUnderRow, 0)).bottom();
            QCOMPARE(view.indicatorRect().bottom(), y);
            QCOMPARE(grayPixelsInRow(during, y), view.viewport()->width());
            QCOMPARE(grayPixelsInRow(during, y - 3), 0);
        }

        // Leaving must wipe the line from the whole viewport, so all gray pixels are counted here.
        QDragLeaveEvent leave;
        QApplication::sendEvent(view.viewport(), &leave);
        QCOMPARE(grayPixels(view.viewport()->grab().toImage()), 0);

        // A drop ends the drag as well; only a drag the view took can end in one.
        if (lineUnderRow < 0)
            return;
        // The leave event ended the first drag, so enter and move are sent again to begin another
        // before the drop.
        QApplication::sendEvent(view.viewport(), &enter);
        QApplication::sendEvent(view.viewport(), &move);
        QDropEvent drop(pointer, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        QVERIFY(!view.isDragging());
        QCOMPARE(grayPixels(view.viewport()->grab().toImage()), 0);
    }

    // The flag is checked before, during and after an edit. The editor is fetched with
    // indexWidget, which also returns an open editor, and Escape is sent to it directly because
    // the delegate listens for keys there. The flag has to be false again without a turn of the
    // event loop.
    void editTableViewTellsWhetherAnEditorIsOpen()
    {
        EditTableView view;
        view.setModel(rowsModel(&view, 2));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.isEditing());
        view.edit(view.model()->index(1, 1));
        QVERIFY(view.isEditing());
        QWidget* editor = view.indexWidget(view.model()->index(1, 1));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!view.isEditing());
    }

    // The highlighted row is painted in the highlight colours, the others not; the selection is apart.
    void highlightedRow()
    {
        // A widget does not own the style set on it. Declared before the view, the style is
        // destroyed after it and stays valid for the view's whole life.
        CorvanelStyle style;
        HighlightedTreeView view;
        view.setStyle(&style);
        QStandardItemModel* model = rowsModel(&view, 4);
        view.setModel(model);
        // Standard items are editable by default, so without this the double click below could
        // open an editor over the row.
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The application's style sheet colours the row the view marks read-only.
        view.setStyleSheet(QStringLiteral("QTreeView::item:read-only { background: #ff3b14; }"));
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QColor bright(QStringLiteral("#ff3b14"));
        // Lists the rows that are painted bright, by sampling one pixel at the centre of each cell
        // in column 1. The cell text has to stay clear of that centre, or a highlighted row would
        // be missed.
        const auto highlightedRows = [&] {
            const QImage image = view.viewport()->grab().toImage();
            QList<int> rows;
            for (int row = 0; row < model->rowCount(); ++row) {
                if (image.pixelColor(view.visualRect(model->index(row, 1)).center()) == bright)
                    rows.append(row);
            }
            return rows;
        };
        QCOMPARE(highlightedRows(), QList<int>());

        const QRect second = view.visualRect(model->index(1, 1));
        // A double click is a click, then the double click.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QCOMPARE(view.highlightedIndex().row(), 1);
        QCOMPARE(highlightedRows(), QList<int>({1}));

        // Return acts on the current row. The result holding 3 alone also shows that row 1 lost
        // its highlight, so at most one row is lit at a time.
        view.setCurrentIndex(model->index(3, 0));
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(highlightedRows(), QList<int>({3}));

        view.highlightRow(model->index(2, 0));
        QCOMPARE(highlightedRows(), QList<int>({2}));
        // An invalid index clears the highlight.
        view.highlightRow(QModelIndex());
        QCOMPARE(highlightedRows(), QList<int>());
    }

    // An entry ticks an item by its text or by its user data, with case respected. The checked
    // column lists texts, while the values column lists user data and falls back to the text:
    // ticking A and C gives A and c-data, as A carries no data.
    void comboShowsTickedItems_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("two by text") << QStringList{"A", "C"} << QStringList{"A", "C"} << QStringList{"A", "c-data"};
        QTest::newRow("none") << QStringList() << QStringList() << QStringList();
        QTest::newRow("by user data") << QStringList{"b-data"} << QStringList{"B"} << QStringList{"b-data"};
        QTest::newRow("case matters") << QStringList{"a"} << QStringList() << QStringList();
    }

    void comboShowsTickedItems()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, checked);
        QFETCH(QStringList, values);
        CheckListComboBox combo;
        combo.addItem(QStringLiteral("A"));
        combo.addItem(QStringLiteral("B"), QStringLiteral("b-data"));
        combo.addItem(QStringLiteral("C"), QStringLiteral("c-data"));
        combo.setCheckedItems(ticked);
        QCOMPARE(combo.checkedItems(), checked);
        QCOMPARE(combo.checkedValues(), values);

        // Painted exactly as a plain combo box showing the joined texts.
        QComboBox plain;
        // With nothing ticked the joined text is empty, so the reference is a combo box with one
        // blank item. The sizes must be equal before the grabs, since the images are compared
        // pixel by pixel.
        plain.addItem(checked.join(QStringLiteral(", ")));
        combo.resize(200, 30);
        plain.resize(200, 30);
        QCOMPARE(combo.grab().toImage(), plain.grab().toImage());
    }

    void clickingInThePopupTicksAndStaysOpen()
    {
        CheckListComboBox combo;
        combo.addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        combo.resize(200, 30);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        // The spies are in place before the popup opens, so their counts cover the whole test.
        QSignalSpy activated(&combo, QOverload<int>::of(&QComboBox::activated));
        QSignalSpy closed(&combo, &CheckListComboBox::popupClosed);
        combo.showPopup();
        QAbstractItemView* view = combo.view();
        QTRY_VERIFY(view->isVisible());
        const auto* items = qobject_cast<QStandardItemModel*>(combo.model());
        for (int row = 0; row < 3; ++row)
            QVERIFY(items->item(row)->isCheckable());

        const QPoint b = view->visualRect(combo.model()->index(1, 0)).center();
        QTest::mouseMove(view->viewport(), b);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, b);
        QVERIFY(view->isVisible());
        QCOMPARE(combo.checkedItems(), QStringList{"B"});
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 1);

        // A second click unticks; a click below the items changes nothing.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, b);
        QCOMPARE(combo.checkedItems(), QStringList());
        // The popup may end right at its last item. The click is made only if a point 5 pixels
        // below row 2 still lies in the viewport; the count of 2 then stands for the tick and the
        // untick alone.
        const QPoint below(b.x(), view->visualRect(combo.model()->index(2, 0)).bottom() + 5);
        if (view->viewport()->rect().contains(below)) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, below);
            QCOMPARE(combo.checkedItems(), QStringList());
            QCOMPARE(activated.count(), 2);
        }
        QVERIFY(view->isVisible());
        combo.hidePopup();
        // One signal in total means that neither click closed the popup on the way.
        QCOMPARE(closed.count(), 1);
    }

    // Ticking needs the standard item model. With a string list model the text A does match, yet
    // both lists stay empty.
    void otherModelsTickNothing()
    {
        CheckListComboBox combo;
        combo.setModel(new QStringListModel({QStringLiteral("A"), QStringLiteral("B")}, &combo));
        combo.setCheckedItems({QStringLiteral("A")});
        QCOMPARE(combo.checkedItems(), QStringList());
        QCOMPARE(combo.checkedValues(), QStringList());
    }
};

} // namespace ItemViewsTests

using ItemViewsTests::ItemViewsTest;
RIZIVE_TEST(ItemViewsTest)
#include "ItemViewsTest.moc"
