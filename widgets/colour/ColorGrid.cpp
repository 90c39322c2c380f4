/*
 * Draws a grid of colour cells and lets the mouse or keyboard pick one. QWellArray does the cell
 * geometry, repainting and input, QColorWell maps a cell to an entry in a colour list, and
 * ColorGrid fits the columns to its palette. Current and selected are two steps: a press or an
 * arrow key moves the current cell, while a release, Space or Enter emits selected for it. The
 * cell (-1, -1) stands for none.
 */
#include "widgets/colour/ColorGrid.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtWidgets/QStyle>

QWellArray::QWellArray(int rows, int columns, QWidget* parent)
    : QWidget(parent)
    , nrows(rows)
    , ncols(columns)
{}

QSize QWellArray::sizeHint() const
{
    ensurePolished();
    return QSize(ncols * cellw, nrows * cellh).boundedTo(QSize(640, 480));
}

QRect QWellArray::cellGeometry(int row, int column) const
{
    if (row < 0 || column < 0 || row >= nrows || column >= ncols)
        return QRect();
    // Right to left, column 0 is drawn at the right edge: of 10 columns it starts at 9 * cellw.
    const int x = isRightToLeft() ? (ncols - 1 - column) * cellw : column * cellw;
    return QRect(x, row * cellh, cellw, cellh);
}

int QWellArray::rowAt(int y) const
{
    return y < 0 ? -1 : y / cellh;
}

int QWellArray::columnAt(int x) const
{
    // A position left of the grid gives an index just outside the range: -1, or ncols when the
    // column order is mirrored.
    if (x < 0)
        return isRightToLeft() ? ncols : -1;
    const int column = x / cellw;
    return isRightToLeft() ? ncols - 1 - column : column;
}

void QWellArray::updateCell(int row, int column)
{
    const QRect rect = cellGeometry(row, column);
    if (rect.isValid())
        update(rect);
}

void QWellArray::setCurrent(int row, int column)
{
    if (curRow == row && curCol == column)
        return;
    // One negative index clears both, so half a position is never stored.
    if (row < 0 || column < 0)
        row = column = -1;
    const int oldRow = curRow;
    const int oldColumn = curCol;
    curRow = row;
    curCol = column;
    // Both cells are repainted because the dotted outline leaves one and enters the other.
    updateCell(oldRow, oldColumn);
    updateCell(curRow, curCol);
}

void QWellArray::setSelected(int row, int column)
{
    setCurrent(row, column);
    emit selected(row, column);
}

void QWellArray::drawCell(QPainter* painter, int row, int column, const QRect& rect)
{
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    if (row == curRow && column == curCol) {
        painter->save();
        painter->setPen(QPen(Qt::white, 0, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(inner.adjusted(0, 0, -1, -1));
        painter->restore();
    }
    // The contents stay the style's frame width inside the outline's rectangle, so a width of 1 or
    // more keeps the outline visible.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    drawCellContents(painter, row, column, inner.adjusted(frame, frame, -frame, -frame));
}

void QWellArray::drawCellContents(QPainter* painter, int, int, const QRect& rect)
{
    painter->fillRect(rect, Qt::white);
    painter->setPen(Qt::black);
    painter->drawLine(rect.topLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomLeft());
}

void QWellArray::paintEvent(QPaintEvent* event)
{
    if (nrows <= 0 || ncols <= 0)
        return;
    QPainter painter(this);
    const QRect area = event->rect();
    // Clamped because the area may reach past the last row; columns are instead tested by
    // rectangle, which also holds when they are mirrored.
    const int firstRow = qBound(0, rowAt(area.top()), nrows - 1);
    const int lastRow = qBound(0, rowAt(area.bottom()), nrows - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < ncols; ++column) {
            const QRect rect = cellGeometry(row, column);
            if (rect.intersects(area))
                drawCell(&painter, row, column, rect);
        }
    }
}

void QWellArray::mousePressEvent(QMouseEvent* event)
{
    setCurrent(rowAt(event->pos().y()), columnAt(event->pos().x()));
}

void QWellArray::mouseReleaseEvent(QMouseEvent*)
{
    setSelected(curRow, curCol);
}

void QWellArray::keyPressEvent(QKeyEvent* event)
{
    // With no current cell an arrow key changes nothing: Right asks for (-1, 0), which setCurrent
    // turns back into none.
    switch (event->key()) {
    case Qt::Key_Left:
        if (curCol > 0)
            setCurrent(curRow, curCol - 1);
        break;
    case Qt::Key_Right:
        if (curCol < ncols - 1)
            setCurrent(curRow, curCol + 1);
        break;
    case Qt::Key_Up:
        if (curRow > 0)
            setCurrent(curRow - 1, curCol);
        break;
    case Qt::Key_Down:
        if (curRow < nrows - 1)
            setCurrent(curRow + 1, curCol);
        break;
    case Qt::Key_Space:
        setSelected(curRow, curCol);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Left unaccepted so that the dialog or popup around the grid hears it too.
        setSelected(curRow, curCol);
        event->ignore();
        return;
    default:
        event->ignore();
        return;
    }
}

void QWellArray::focusInEvent(QFocusEvent*)
{
    updateCell(curRow, curCol);
}

void QWellArray::focusOutEvent(QFocusEvent*)
{
    updateCell(curRow, curCol);
}

QColorWell::QColorWell(QWidget* parent, int rows, int columns, const QList<QRgb>& colours)
    : QWellArray(rows, columns, parent)
    , colors(colours)
{}

int QColorWell::colourIndex(int row, int column) const
{
    if (row < 0 || column < 0 || row >= numRows() || column >= numCols())
        return -1;
    const int index = row + column * numRows();
    // A cell beyond the end of the list gives -1, and drawCellContents then leaves it unfilled.
    return index < colors.size() ? index : -1;
}

void QColorWell::drawCellContents(QPainter* painter, int row, int column, const QRect& rect)
{
    const int index = colourIndex(row, column);
    if (index >= 0)
        painter->fillRect(rect, QColor(colors.at(index)));
}

void QColorWell::mousePressEvent(QMouseEvent* event)
{
    pressed = true;
    QWellArray::mousePressEvent(event);
}

void QColorWell::mouseReleaseEvent(QMouseEvent* event)
{
    // A release whose press went elsewhere selects nothing.
    if (!pressed)
        return;
    QWellArray::mouseReleaseEvent(event);
    pressed = false;
}

namespace {

QList<QRgb> defaultGridColours()
{
    QList<QRgb> colours;
    for (Qt::GlobalColor colour : {Qt::red, Qt::darkRed, Qt::yellow, Qt::darkYellow, Qt::green, Qt::darkGreen, Qt::blue,
                                   Qt::darkBlue, Qt::magenta, Qt::darkMagenta})
        colours << QColor(colour).rgb();
    return colours;
}

} // namespace

ColorGrid::ColorGrid(QWidget* parent, int rows, int)
    : QColorWell(parent, rows, 10, defaultGridColours())
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setObjectName(QStringLiteral("ColorGrid"));
    setNumCols(colors.size());
}

void ColorGrid::setColors(const QList<QColor>& colours)
{
    colors.clear();
    // rgb() drops the alpha, so colours read back from the grid are opaque.
    for (const QColor& colour : colours)
        colors << colour.rgb();
    setNumCols(colors.size());
    // The current cell keeps its place, not its colour, and is cleared only if the new palette has
    // nothing there. The column count is set first because colourIndex checks against it.
    if (colourIndex(selectedRow(), selectedColumn()) < 0)
        QWellArray::setCurrent(-1, -1);
}

void ColorGrid::setColor(const QColor& colour)
{
    const int cells = qMin(colors.size(), numRows() * numCols());
    for (int i = 0; i < cells; ++i) {
        // The comparison includes alpha and colour model, so a translucent colour finds no cell;
        // of equal entries the first wins.
        if (QColor(colors.at(i)) == colour) {
            setCurrent(i / numCols(), i % numCols());
            return;
        }
    }
    setCurrent(-1, -1);
}

QColor ColorGrid::color() const
{
    const int index = colourIndex(selectedRow(), selectedColumn());
    return index < 0 ? QColor() : QColor(colors.at(index));
}

void ColorGrid::setCurrent(int row, int column)
{
    if (colourIndex(row, column) < 0)
        row = column = -1;
    QWellArray::setCurrent(row, column);
}

QSize ColorGrid::minimumSizeHint() const
{
    return sizeHint();
}

void ColorGrid::mouseDoubleClickEvent(QMouseEvent*)
{
    // No press is passed on, as QWidget's own handler would do, so the release that ends a double
    // click finds pressed false and selects nothing more.
    emit editingFinished();
}
