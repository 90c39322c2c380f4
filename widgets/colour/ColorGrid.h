#pragma once

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QRgb>
#include <QtWidgets/QWidget>

class QPainter;

// A grid of cells with one current cell, moved by the arrow keys and the mouse; Space, Return, Enter
// and a mouse release select it. Cells are 28 x 24 pixels; (-1, -1) is no current cell.
class QWellArray : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int selectedColumn READ selectedColumn)
    Q_PROPERTY(int selectedRow READ selectedRow)

public:
    QWellArray(int rows, int columns, QWidget* parent = nullptr);

    int selectedColumn() const { return curCol; }
    int selectedRow() const { return curRow; }
    int numRows() const { return nrows; }
    int numCols() const { return ncols; }
    int cellWidth() const { return cellw; }
    int cellHeight() const { return cellh; }

    // Makes (row, column) current; a negative row or column makes none current. An equal cell does
    // nothing; otherwise the old and the new cell repaint.
    virtual void setCurrent(int row, int column);
    // As setCurrent, then always emits selected with the cell as asked.
    void setSelected(int row, int column);

    // The cell's rectangle in widget coordinates, mirrored in a right-to-left layout.
    QRect cellGeometry(int row, int column) const;
    // The row and column under a point; they may lie beyond the grid.
    int rowAt(int y) const;
    int columnAt(int x) const;

    QSize sizeHint() const override;

signals:
    void selected(int row, int col);

protected:
    void setNumRows(int rows) { nrows = rows; }
    void setNumCols(int columns) { ncols = columns; }
    void updateCell(int row, int column);

    virtual void drawCell(QPainter* painter, int row, int column, const QRect& rect);
    virtual void drawCellContents(QPainter* painter, int row, int column, const QRect& rect);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int nrows;
    int ncols;
    int cellw = 28;
    int cellh = 24;
    int curRow = 0;
    int curCol = 0;
};

// A well array whose cells show colours from a list: cell (row, column) has entry row + column x rows.
class QColorWell : public QWellArray
{
    Q_OBJECT

public:
    QColorWell(QWidget* parent, int rows, int columns, const QList<QRgb>& colours);

    // The index of a cell's colour, or -1 when the cell has none.
    int colourIndex(int row, int column) const;

protected:
    void drawCellContents(QPainter* painter, int row, int column, const QRect& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QList<QRgb> colors;

private:
    bool pressed = false;
};

// The one-row colour chooser of the colour popups and the marker editor. A cell that has no colour
// (a press beyond the cells, a palette shorter than the current column) counts as no current cell.
class ColorGrid : public QColorWell
{
    Q_OBJECT

public:
    // Ten default colours; the column count follows the palette, whatever `columns` says.
    explicit ColorGrid(QWidget* parent = nullptr, int rows = 1, int columns = 10);

    // Replaces the palette and sets the column count to its size; a current cell left without a
    // colour becomes none. Nothing repaints here: callers resize afterwards.
    void setColors(const QList<QColor>& colours);
    // Makes the first cell of exactly this colour current, or none when there is no such cell. No
    // signal is emitted.
    void setColor(const QColor& colour);
    // The current cell's colour; invalid when there is no current cell.
    QColor color() const;

    void setCurrent(int row, int column) override;

    QSize minimumSizeHint() const override;

signals:
    void editingFinished();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
