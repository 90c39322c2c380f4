/*
 * Lays child widgets out in a row, lets the mouse pick and reorder them, and paints the bars
 * beneath them. The inner layout holds just the widgets and the outer one adds the trailing
 * spacer, so the widget list can be rebuilt from the inner layout after a move. A press records
 * the widget hit, a move makes it the dragged one once the pointer has gone far enough, and the
 * release reports a changed selection. The list, the inner layout and the selected and dragged
 * pointers name the same widgets and must change together.
 */
#include "widgets/general/DragArea.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSpacerItem>

namespace {

constexpr int dragAreaIndicatorMargin = 14;
constexpr int dragAreaBarHeight = 6;

} // namespace

class DragArea::DragAreaPrivate
{
public:
    // The widget under a point and whether the point lies in its left half.
    struct Hit
    {
        QWidget* widget = nullptr;
        bool left = false;
    };

    Hit hitTest(const QPoint& point) const
    {
        for (QWidget* widget : widgets) {
            const QRect geometry = widget->geometry();
            // The point is shifted right by half the widget's width: if it is still inside, it was
            // in the left half. For a widget 100 wide at x 0, x 49 shifts to 99 and counts as
            // left, x 50 shifts to 100 and counts as right.
            if (geometry.contains(point))
                return {widget, geometry.contains(point + QPoint(geometry.width() / 2, 0))};
        }
        // A null widget means that the point lies over none of them.
        return {};
    }

    void setMargins(QWidget* widget) const
    {
        const int bottom = indicatorsVisible ? dragAreaIndicatorMargin : 0;
        widget->setContentsMargins(0, 0, 0, bottom);
    }

    QHBoxLayout* inner = nullptr;
    QList<QWidget*> widgets;
    QSpacerItem* spacer = nullptr;
    QPoint pressPoint;
    // A press sets this even with selection off, since a drag takes its widget from here;
    // selectedWidget() hides it then.
    QWidget* selected = nullptr;
    QWidget* dragged = nullptr;
    bool selectionChangedOnPress = false;
    bool dragEnabled = true;
    bool selectionEnabled = true;
    bool indicatorsVisible = true;
};

DragArea::DragArea(QWidget* parent)
    : QWidget(parent)
    , d(new DragAreaPrivate)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    d->inner = new QHBoxLayout;
    d->spacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    outer->addLayout(d->inner);
    outer->addSpacerItem(d->spacer);
}

DragArea::~DragArea() = default;

void DragArea::addWidget(QWidget* widget)
{
    if (!widget || d->widgets.contains(widget))
        return;
    // The margin is where the bar goes; it follows whether widgets can be dragged.
    widget->setContentsMargins(0, 0, 0, d->dragEnabled ? dragAreaIndicatorMargin : 0);
    d->widgets.append(widget);
    d->inner->addWidget(widget);
}

void DragArea::removeWidget(QWidget* widget)
{
    if (!widget || !d->widgets.contains(widget))
        return;
    d->inner->removeWidget(widget);
    d->widgets.removeAll(widget);
    delete widget;
    if (d->dragged == widget)
        d->dragged = nullptr;
    if (d->selected == widget) {
        d->selected = nullptr;
        update();
        if (d->selectionEnabled)
            emit selectionChanged(nullptr);
    }
}

void DragArea::clear()
{
    // The members are emptied before the deletes, so code that runs while a widget is destroyed
    // finds no pointer to it here.
    const QList<QWidget*> gone = d->widgets;
    d->widgets.clear();
    d->dragged = nullptr;
    d->selected = nullptr;
    for (QWidget* widget : gone) {
        d->inner->removeWidget(widget);
        delete widget;
    }
    update();
}

QList<QWidget*> DragArea::widgets() const
{
    return d->widgets;
}

QWidget* DragArea::widgetAt(int index) const
{
    return index >= 0 && index < d->widgets.size() ? d->widgets.at(index) : nullptr;
}

int DragArea::selectedIndex() const
{
    return d->selected ? d->widgets.indexOf(d->selected) : -1;
}

QWidget* DragArea::selectedWidget() const
{
    return d->selectionEnabled ? d->selected : nullptr;
}

void DragArea::setSelectedIndex(int index)
{
    if (!d->selectionEnabled)
        return;
    // An index outside the list gives null, so -1 clears the selection and reports the change.
    QWidget* widget = widgetAt(index);
    if (widget == d->selected)
        return;
    d->selected = widget;
    update();
    emit selectionChanged(widget);
}

void DragArea::setDragEnabled(bool enabled)
{
    if (enabled == d->dragEnabled)
        return;
    d->dragEnabled = enabled;
    // Ends a drag under way; the order reached so far stays.
    if (!enabled)
        d->dragged = nullptr;
}

void DragArea::setSelectionEnabled(bool enabled)
{
    if (enabled == d->selectionEnabled)
        return;
    d->selectionEnabled = enabled;
    if (!enabled) {
        // Cleared without selectionChanged, unlike a change through setSelectedIndex().
        d->selected = nullptr;
        update();
    }
}

void DragArea::setIndicatorsVisible(bool visible)
{
    if (visible == d->indicatorsVisible)
        return;
    d->indicatorsVisible = visible;
    for (QWidget* widget : qAsConst(d->widgets))
        d->setMargins(widget);
    update();
}

void DragArea::setSpacerExpanding(bool expanding)
{
    // A spacer's new size counts only once the layout is invalidated, hence the next call.
    d->spacer->changeSize(0, 20, expanding ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Minimum);
    layout()->invalidate();
}

void DragArea::mousePressEvent(QMouseEvent* event)
{
    if (!d->dragEnabled && !d->selectionEnabled)
        return;
    d->selectionChangedOnPress = false;
    d->pressPoint = event->pos();
    QWidget* hit = d->hitTest(event->pos()).widget;
    // Only noted here; the signal waits for the release. A press on empty space hits null and so
    // clears the selection.
    d->selectionChangedOnPress = hit != d->selected;
    d->selected = hit;
    update();
}

void DragArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!d->dragEnabled || event->buttons() == Qt::NoButton)
        return;
    // Until the pointer passes the platform's drag distance the press is still a click, so a
    // slightly shaky hand reorders nothing.
    if (!d->dragged && (event->pos() - d->pressPoint).manhattanLength() > QApplication::startDragDistance()) {
        d->dragged = d->selected;
        if (d->dragged)
            setCursor(Qt::SizeHorCursor);
    }
    if (!d->dragged)
        return;
    const DragAreaPrivate::Hit hit = d->hitTest(event->pos());
    if (!hit.widget || hit.widget == d->dragged)
        return;
    const QList<QWidget*> before = d->widgets;
    d->inner->removeWidget(d->dragged);
    // The target is counted with the dragged widget already out of the layout. Take A, B, C with A
    // dragged over the right half of B: the layout is B, C, B is at 0, so A goes in at 1 and the
    // order is B, A, C. Over the left half of B, A goes back in at 0 and nothing changes.
    const int target = d->inner->indexOf(hit.widget) + (hit.left ? 0 : 1);
    d->inner->insertWidget(target, d->dragged);
    // Read back from the layout, so that the list and the shown order cannot differ.
    d->widgets.clear();
    for (int i = 0; i < d->inner->count(); ++i) {
        if (QWidget* widget = d->inner->itemAt(i)->widget())
            d->widgets.append(widget);
    }
    // Over the left half of the next widget the dragged one is already in place.
    if (d->widgets == before)
        return;
    // The geometry of the moved widgets is needed by the next hit test.
    d->inner->activate();
    layout()->activate();
    update();
    emit layoutChanged();
}

void DragArea::mouseReleaseEvent(QMouseEvent*)
{
    if (!d->dragEnabled && !d->selectionEnabled)
        return;
    unsetCursor();
    d->pressPoint = QPoint();
    d->dragged = nullptr;
    // Kept in a local because the flag is reset before the signal goes out.
    const bool changed = d->selectionChangedOnPress;
    d->selectionChangedOnPress = false;
    if (changed && d->selectionEnabled)
        emit selectionChanged(d->selected);
}

void DragArea::paintEvent(QPaintEvent*)
{
    if (!d->indicatorsVisible)
        return;
    QPainter painter(this);
    QLinearGradient gradient;
    gradient.setColorAt(0, QColor(QStringLiteral("#883b14")));
    gradient.setColorAt(1, QColor(QStringLiteral("#6b2d14")));
    for (QWidget* widget : qAsConst(d->widgets)) {
        if (d->selectionEnabled && widget != d->selected)
            continue;
        QRect bar = widget->geometry();
        // The top is set first because it is measured from the bottom edge that the next line
        // moves. With a bottom of 99 the bar covers rows 93 to 98, six in all.
        bar.setTop(bar.bottom() - dragAreaBarHeight);
        bar.setBottom(bar.bottom() - 1);
        painter.fillRect(bar, gradient);
    }
}
