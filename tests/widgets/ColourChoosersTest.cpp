/*
 * Tests the colour choosers from the painted swatch up to the widgets that open a popup. A grid
 * holds a palette and a current cell, and its colour is invalid when no cell is current. The popup
 * wraps such a grid; the button and the editor open it and, when it closes, take over the current
 * cell's colour and emit editingFinished. Most tests use a five-colour palette and cells of 28 by
 * 24 pixels, so expected columns, sizes and pixels can be worked out by hand.
 */
#include "testing/TestRegistry.h"
#include "widgets/colour/ColorButton.h"
#include "widgets/colour/ColorEditor.h"
#include "widgets/colour/ColorGrid.h"
#include "widgets/colour/ColorPopup.h"
#include "widgets/colour/ColorSwatch.h"

#include <QtCore/QEvent>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace ColourChoosersTests {

// Tests rely on this order: white is column 0, red 1, yellow 2, green 3 and cyan 4.
QList<QColor> fiveColours()
{
    return {QColor(Qt::white), QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::green), QColor(Qt::cyan)};
}

// Renders without the window background, so pixels the widget does not paint itself stay
// transparent instead of taking a style's colour.
QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Cells are 28 wide and 24 high in a single row, so column 2 gives (70, 12). This only fits a
// left-to-right grid whose cells start at the origin.
QPoint cellCentre(int column)
{
    return QPoint(column * 28 + 14, 12);
}

} // namespace ColourChoosersTests

using namespace ColourChoosersTests;

class ColourChoosersTest : public QObject
{
    Q_OBJECT

private slots:
    void newGridStartsOnRed()
    {
        ColorGrid grid;
        QCOMPARE(grid.numCols(), 10);
        QCOMPARE(grid.numRows(), 1);
        QCOMPARE(grid.color(), QColor(Qt::red));
        // Ten columns of 28 pixels by one row of 24.
        QCOMPARE(grid.sizeHint(), QSize(280, 24));
        QCOMPARE(grid.minimumSizeHint(), grid.sizeHint());
        QCOMPARE(grid.objectName(), QStringLiteral("ColorGrid"));
        // The column count follows the palette, not the argument.
        ColorGrid wide(nullptr, 1, 3);
        QCOMPARE(wide.numCols(), 10);
    }

    void setColorFindsExactColours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("column");
        QTest::addRow("first") << QColor(Qt::red) << 0;
        QTest::addRow("last") << QColor(Qt::darkMagenta) << 9;
        QTest::addRow("middle") << QColor(Qt::darkGreen) << 5;
        QTest::addRow("absent") << QColor(1, 2, 3) << -1;
        QTest::addRow("alpha differs") << QColor(255, 0, 0, 128) << -1;
        // QColor's comparison includes the colour specification, so the same red held as HSV is
        // not equal to the RGB entry and is not found.
        QTest::addRow("other specification") << QColor(Qt::red).toHsv() << -1;
        QTest::addRow("invalid") << QColor() << -1;
    }

    void setColorFindsExactColours()
    {
        QFETCH(QColor, colour);
        QFETCH(int, column);
        ColorGrid grid;
        QSignalSpy selected(&grid, &QWellArray::selected);
        grid.setColor(colour);
        QCOMPARE(grid.selectedColumn(), column);
        // Row and column become -1 together when no cell matches; a match is in row 0, the only
        // one.
        QCOMPARE(grid.selectedRow(), column < 0 ? -1 : 0);
        QCOMPARE(grid.color().isValid(), column >= 0);
        if (column >= 0)
            QCOMPARE(grid.color(), colour);
        // Setting a colour from code moves the current cell without emitting selected, which is
        // left to key and mouse input.
        QCOMPARE(selected.count(), 0);
    }

    void setColorsResizesTheGrid()
    {
        ColorGrid grid;
        grid.setColors(fiveColours());
        QCOMPARE(grid.numCols(), 5);
        QCOMPARE(grid.sizeHint(), QSize(140, 24));
        grid.setColor(Qt::green);
        QCOMPARE(grid.selectedColumn(), 3);
        QCOMPARE(grid.color(), QColor(Qt::green));
    }

    // A current cell that loses its colour to a shorter palette counts as none instead of reading
    // beyond the list.
    void shorterPaletteLeavesNoCurrentCell()
    {
        ColorGrid grid;
        // Dark magenta sits in column 9, while the palette set next ends at column 4.
        grid.setColor(Qt::darkMagenta);
        QCOMPARE(grid.selectedColumn(), 9);
        grid.setColors(fiveColours());
        QVERIFY(!grid.color().isValid());
        QCOMPARE(grid.selectedColumn(), -1);
        rendered(grid); // paints without touching a missing colour
    }

    void keysMoveWithoutWrapping_data()
    {
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");
        QTest::addRow("left") << 3 << int(Qt::Key_Left) << 2;
        QTest::addRow("left at first") << 0 << int(Qt::Key_Left) << 0;
        QTest::addRow("right") << 3 << int(Qt::Key_Right) << 4;
        QTest::addRow("right at last") << 9 << int(Qt::Key_Right) << 9;
        // The grid has one row, so vertical keys have nowhere to go and the column must stay as it
        // was.
        QTest::addRow("up in one row") << 3 << int(Qt::Key_Up) << 3;
        QTest::addRow("down in one row") << 3 << int(Qt::Key_Down) << 3;
    }

    void keysMoveWithoutWrapping()
    {
        QFETCH(int, startColumn);
        QFETCH(int, key);
        QFETCH(int, column);
        ColorGrid grid;
        grid.setCurrent(0, startColumn);
        QSignalSpy selected(&grid, &QWellArray::selected);
        QTest::keyClick(&grid, Qt::Key(key));
        QCOMPARE(grid.selectedColumn(), column);
        // Moving with the arrow keys changes the current cell but is not yet a selection.
        QCOMPARE(selected.count(), 0);
    }

    void keysSelect_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("space") << int(Qt::Key_Space) << true;
        // Return and Enter select like Space but leave the event unaccepted, so Qt can pass it on
        // to a parent widget.
        QTest::addRow("return") << int(Qt::Key_Return) << false;
        QTest::addRow("enter") << int(Qt::Key_Enter) << false;
    }

    void keysSelect()
    {
        QFETCH(int, key);
        QFETCH(bool, accepted);
        ColorGrid grid;
        grid.setCurrent(0, 4);
        QSignalSpy selected(&grid, &QWellArray::selected);
        // Built by hand and sent directly, because the accepted flag has to be read afterwards.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
        QCOMPARE(press.isAccepted(), accepted);
        QCOMPARE(selected.count(), 1);
        // The signal's arguments are row and column, so the second one is the column set above.
        QCOMPARE(selected.at(0).at(1).toInt(), 4);
        // Selecting the current cell again still reports it.
        QApplication::sendEvent(&grid, &press);
        QCOMPARE(selected.count(), 2);

        // A colour missing from the palette leaves no current cell. The key still emits selected,
        // now with -1 for both row and column.
        grid.setColor(QColor(1, 2, 3));
        QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&grid, &again);
        QCOMPARE(selected.last().at(0).toInt(), -1);
        QCOMPARE(selected.last().at(1).toInt(), -1);
    }

    void mouseSelectsOnlyAfterItsOwnPress()
    {
        ColorGrid grid;
        grid.resize(grid.sizeHint());
        QSignalSpy selected(&grid, &QWellArray::selected);
        QSignalSpy finished(&grid, &ColorGrid::editingFinished);
        // A release with no press before it, as when the button went down elsewhere, must not
        // select.
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, cellCentre(6));
        QCOMPARE(selected.count(), 0);
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, cellCentre(6));
        // The press already moves the current cell; the signal waits for the release.
        QCOMPARE(grid.selectedColumn(), 6);
        QCOMPARE(selected.count(), 0);
        QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, cellCentre(6));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(grid.color(), QColor(Qt::blue));
        QTest::mouseDClick(&grid, Qt::LeftButton, Qt::NoModifier, cellCentre(6));
        QCOMPARE(finished.count(), 1);
    }

    // A press beyond the cells of a grid larger than its cells picks no colour.
    void pressBeyondTheCellsPicksNothing()
    {
        ColorGrid grid;
        grid.setColors(fiveColours());
        // The five cells cover only 140 by 24 pixels, so (300, 10) lies to their right and (20,
        // 40) below them.
        grid.resize(400, 60);
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, QPoint(300, 10));
        QVERIFY(!grid.color().isValid());
        QCOMPARE(grid.selectedColumn(), -1);
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, QPoint(20, 40));
        QVERIFY(!grid.color().isValid());
        // A press on a real cell works again after the misses, so having no current cell is not a
        // lasting state.
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, cellCentre(2));
        QCOMPARE(grid.color(), QColor(Qt::yellow));
    }

    void rightToLeftMirrorsColumns()
    {
        ColorGrid grid;
        grid.setLayoutDirection(Qt::RightToLeft);
        grid.resize(grid.sizeHint());
        // Mirrored, the leftmost cell on screen is the last of the ten columns, hence column 9 at
        // x 0.
        QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, cellCentre(0));
        QCOMPARE(grid.selectedColumn(), 9);
        QCOMPARE(grid.cellGeometry(0, 9).x(), 0);
    }

    void cellsPaintTheirColours()
    {
        ColorGrid grid;
        grid.setColors(fiveColours());
        // At its size hint the grid has no spare room, so the computed centres fall inside the
        // cells.
        grid.resize(grid.sizeHint());
        grid.setColor(Qt::yellow);
        const QImage image = rendered(grid);
        for (int column = 0; column < 5; ++column)
            QCOMPARE(QColor(image.pixel(cellCentre(column))), fiveColours().at(column));
        // The current cell is outlined in white dots on its inner rectangle.
        bool dotted = false;
        // Scans column 2, x from 57 to 82, one pixel below the top edge. The cell is yellow, so
        // white there can only come from the outline; one hit is enough because a dotted line
        // leaves gaps.
        for (int x = 2 * 28 + 1; x < 3 * 28 - 1; ++x)
            dotted |= QColor(image.pixel(x, 1)) == QColor(Qt::white);
        QVERIFY(dotted);
    }

    void swatchPaintsSolidOrTintedCentred()
    {
        QImage target(40, 40, QImage::Format_ARGB32);
        target.fill(Qt::black);
        {
            // With a null pixmap there is no shape to tint, so the whole rectangle is filled. The
            // colour passed to paint wins over the blue given at construction.
            ColorSwatch plain(QPixmap(), Qt::blue);
            QPainter painter(&target);
            plain.paint(&painter, QRect(0, 0, 40, 40), Qt::red);
        }
        QCOMPARE(QColor(target.pixel(0, 0)), QColor(Qt::red));

        QPixmap shape(10, 10);
        shape.fill(Qt::white);
        ColorSwatch tinted(shape, Qt::green);
        target.fill(Qt::black);
        {
            // The scope ends the painter before the image is read.
            QPainter painter(&target);
            // No colour is passed, so the swatch's own green is used.
            tinted.paint(&painter, QRect(0, 0, 40, 40));
        }
        QCOMPARE(QColor(target.pixel(0, 0)), QColor(Qt::black)); // only the image is drawn
        // A 10 pixel image centred in 40 starts at (40 - 10) / 2 = 15 and ends at 24. Pixels 14
        // and 25 are therefore just outside and keep the black background.
        QCOMPARE(QColor(target.pixel(15, 15)).green(), 255);
        QCOMPARE(QColor(target.pixel(14, 14)), QColor(Qt::black));
        QCOMPARE(QColor(target.pixel(25, 25)), QColor(Qt::black));
        QCOMPARE(tinted.cachedTints(), 1);
        // Asking for a tint that painting already made must reuse the cached one.
        tinted.tinted(Qt::green);
        QCOMPARE(tinted.cachedTints(), 1);
        // Setting the same pixmap again keeps the cache; a different one empties it, since tints
        // of the old image no longer apply.
        tinted.setPixmap(shape);
        QCOMPARE(tinted.cachedTints(), 1);
        QPixmap other(10, 10);
        other.fill(Qt::gray);
        tinted.setPixmap(other);
        QCOMPARE(tinted.cachedTints(), 0);
        // An invalid colour means no tint: the same pixmap comes back, as its equal cache key
        // shows.
        QCOMPARE(tinted.tinted(QColor()).cacheKey(), other.cacheKey());
    }

    // Every way out of the popup reports, with the current cell's colour or an invalid one.
    void buttonPopupClosePaths_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QColor>("preset");
        QTest::addColumn<QColor>("expected");
        QTest::addRow("cell chosen") << "cell" << QColor(Qt::red) << QColor(Qt::green);
        QTest::addRow("escape, colour in palette") << "escape" << QColor(Qt::yellow) << QColor(Qt::yellow);
        // This colour matches no cell, so closing without a choice reports an invalid colour and
        // not the preset.
        QTest::addRow("escape, colour outside") << "escape" << QColor(1, 2, 3) << QColor();
        QTest::addRow("button unchecked") << "uncheck" << QColor(Qt::cyan) << QColor(Qt::cyan);
        QTest::addRow("closed from outside") << "close" << QColor(Qt::white) << QColor(Qt::white);
    }

    void buttonPopupClosePaths()
    {
        QFETCH(QString, how);
        QFETCH(QColor, preset);
        QFETCH(QColor, expected);
        ColorButton button;
        button.resize(30, 20);
        button.setColors(fiveColours());
        button.setColor(preset);
        // The shown colour is the preset even when the palette lacks it.
        QCOMPARE(button.shownColor(), preset);
        QSignalSpy finished(&button, &ColorButton::editingFinished);
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(button.isChecked());
        QVERIFY(button.popup()->isVisible());
        QCOMPARE(button.popup()->grid()->numCols(), 5);
        // Five cells of 28 pixels make 140; the popup adds 4 to the grid's width.
        QCOMPARE(button.popup()->width(), 140 + 4);

        if (how == "cell") {
            ColorGrid* grid = button.popup()->grid();
            // Both halves of the click are needed: the press makes green current, and the release
            // selects it and closes the popup.
            QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, cellCentre(3));
            QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, cellCentre(3));
        } else if (how == "escape") {
            QTest::keyClick(button.popup(), Qt::Key_Escape);
        } else if (how == "uncheck") {
            button.onButtonClicked(false);
        } else {
            button.popup()->close();
        }
        QVERIFY(!button.popup()->isVisible());
        // Exactly one report per close, so a path that signals twice fails as well as one that
        // stays silent.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!button.isChecked());
        QCOMPARE(button.color(), expected);
        // After closing, the shown colour gives way to the result, so for the colour outside the
        // palette it turns invalid too.
        QCOMPARE(button.shownColor(), expected);
    }

    void buttonShowsAColourOutsideThePalette()
    {
        ColorButton button;
        button.resize(30, 20);
        button.setColors(fiveColours());
        button.setColor(QColor(10, 200, 30));
        // The colour comes from the palette's current cell, of which there is none here, but the
        // button still paints the colour it was given.
        QVERIFY(!button.color().isValid());
        QCOMPARE(QColor(rendered(button).pixel(15, 10)), QColor(10, 200, 30));
    }

    void editorReportsEveryClose()
    {
        ColorEditor editor;
        editor.resize(40, 20);
        editor.setColors(fiveColours());
        editor.setColor(Qt::green);
        QSignalSpy finished(&editor, &ColorEditor::editingFinished);
        editor.show();
        editor.showPopup();
        QVERIFY(editor.popup()->isVisible());
        // Left moves from green in column 3 to yellow in column 2; Space then selects it, which
        // closes the popup.
        QTest::keyClick(editor.popup()->grid(), Qt::Key_Left);
        QTest::keyClick(editor.popup()->grid(), Qt::Key_Space);
        QVERIFY(!editor.popup()->isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(editor.color(), QColor(Qt::yellow));
        QCOMPARE(QColor(rendered(editor).pixel(20, 10)), QColor(Qt::yellow));

        editor.showPopup();
        // Escape after no change still counts as a close and is reported, with the earlier choice
        // kept.
        QTest::keyClick(editor.popup(), Qt::Key_Escape);
        QCOMPARE(finished.count(), 2);
        QCOMPARE(editor.color(), QColor(Qt::yellow));
    }

    // The popup opens beside the swatch image, right of the widget's middle: under the button, and
    // level with the editor's middle; it is raised by half its height.
    void popupPlacement()
    {
        QPixmap handle(8, 8);
        handle.fill(Qt::white);
        ColorButton button;
        button.setColors(fiveColours());
        button.resize(60, 20);
        button.setPixmap(handle);
        ColorEditor editor;
        editor.setColors(fiveColours());
        editor.resize(60, 20);
        const int raise = button.popup()->height() / 2;
        // With a height of zero the raise would drop out of both position checks below and go
        // untested.
        QVERIFY(raise > 0);
        // 30 is half the button's width, 8 matches the width of the image and 20 is the button's
        // bottom edge. The editor has no image set, so its point is simply its centre, (30, 10).
        QCOMPARE(button.popupPosition(), button.mapToGlobal(QPoint(30 + 8, 20)) - QPoint(0, raise));
        QCOMPARE(editor.popupPosition(), editor.mapToGlobal(QPoint(30, 10)) - QPoint(0, raise));
        button.show();
        // The slot is called directly, so opening and closing are checked without a mouse click.
        button.onButtonClicked(true);
        QVERIFY(button.popup()->isVisible());
        button.onButtonClicked(false);
        QVERIFY(!button.popup()->isVisible());
    }
};

RIZIVE_TEST(ColourChoosersTest)
#include "ColourChoosersTest.moc"
