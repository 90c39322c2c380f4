#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <memory>

// A horizontal strip of child widgets that the user selects by clicking and reorders by dragging
// one sideways. A coloured bar sits under every widget, or only under the selected one while
// selection is on. The area owns its widgets; widgets() is always the shown order.
class DragArea : public QWidget
{
    Q_OBJECT

public:
    explicit DragArea(QWidget* parent = nullptr);
    ~DragArea() override;

    // A widget already there is ignored.
    void addWidget(QWidget* widget);
    // Deletes the widget; removing the selected one reports an empty selection.
    void removeWidget(QWidget* widget);
    // Deletes every widget; reports nothing.
    void clear();

    QList<QWidget*> widgets() const;
    // None outside 0 to count - 1.
    QWidget* widgetAt(int index) const;
    int selectedIndex() const;
    // None while selection is off.
    QWidget* selectedWidget() const;
    void setSelectedIndex(int index);

    void setDragEnabled(bool enabled);
    void setSelectionEnabled(bool enabled);
    void setIndicatorsVisible(bool visible);
    // Whether the space after the widgets takes the spare width.
    void setSpacerExpanding(bool expanding);

signals:
    void selectionChanged(QWidget* widget);
    void layoutChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class DragAreaPrivate;
    std::unique_ptr<DragAreaPrivate> d;
};
