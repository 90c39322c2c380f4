#pragma once

#include <QtCore/QRect>
#include <QtWidgets/QTableView>

// A table that takes drags and drops and draws its own drop line: under the row the pointer is over,
// or under the last row when the pointer is inside the view below every row.
class DropIndicatorTableView : public QTableView
{
    Q_OBJECT

public:
    explicit DropIndicatorTableView(QWidget* parent = nullptr);

    // The rectangle whose bottom the drop line marks; null when no line is drawn.
    QRect indicatorRect() const { return m_indicator; }
    bool isDragging() const { return m_dragging; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dragging = false;
    QRect m_indicator;
};
