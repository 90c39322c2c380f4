#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class ColorGrid;

// The popup of the colour button and editor: a one-row colour grid. Choosing a cell closes it; every
// close (a cell chosen, Escape, a click outside) reports the grid's colour, invalid when none.
class ColorPopup : public QWidget
{
    Q_OBJECT

public:
    explicit ColorPopup(QWidget* parent = nullptr);

    ColorGrid* grid() const { return m_grid; }

signals:
    void aboutToClose(QColor colour);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ColorGrid* m_grid;
};
