#include "widgets/general/FocusOrder.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QWidget>

namespace {

// A widget inside a compound widget that is not a stop of its own: the compound's focus proxy (a tab
// widget's tab bar), or one that hands its focus to the compound (a spin box's line edit).
bool isFocusProxyInside(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* proxy = widget->focusProxy(); proxy; proxy = proxy->focusProxy()) {
        if (proxy->isAncestorOf(widget))
            return true;
    }
    for (const QWidget* around = widget->parentWidget(); around; around = around->parentWidget()) {
        for (const QWidget* proxy = around->focusProxy(); proxy; proxy = proxy->focusProxy()) {
            if (proxy == widget)
                return true;
        }
        if (around == root)
            break;
    }
    return false;
}

void addLayoutWidgets(QLayout* layout, QList<QWidget*>* children)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            children->append(widget);
        else if (QLayout* inner = item->layout())
            addLayoutWidgets(inner, children);
    }
}

// The widget's children in the order a reader meets them.
QList<QWidget*> orderedChildren(QWidget* widget)
{
    QList<QWidget*> children;
    if (auto* splitter = qobject_cast<QSplitter*>(widget)) {
        for (int i = 0; i < splitter->count(); ++i)
            children.append(splitter->widget(i));
    } else if (QLayout* layout = widget->layout()) {
        addLayoutWidgets(layout, &children);
    }
    for (QObject* child : widget->children()) {
        auto* inner = qobject_cast<QWidget*>(child);
        if (inner && !inner->isWindow() && !children.contains(inner))
            children.append(inner);
    }
    // A compound widget's face comes first: a tab widget's tabs before its page.
    QWidget* face = widget->focusProxy();
    if (face && children.removeOne(face))
        children.prepend(face);
    return children;
}

void collectReadingOrder(QWidget* widget, QWidget* root, QList<QWidget*>* order)
{
    if (!widget->isVisible() || !widget->isEnabled())
        return;
    if ((widget->focusPolicy() & Qt::TabFocus) && !isFocusProxyInside(widget, root))
        order->append(widget);
    for (QWidget* child : orderedChildren(widget))
        collectReadingOrder(child, root, order);
}

} // namespace

namespace Widgets {

QList<QWidget*> readingOrder(QWidget* root)
{
    QList<QWidget*> order;
    if (root)
        collectReadingOrder(root, root, &order);
    return order;
}

bool focusNextInOrder(const QList<QWidget*>& order, bool next)
{
    if (order.isEmpty())
        return false;
    // The focus may sit in a listed widget's focus proxy or inside a listed compound widget.
    int at = -1;
    for (QWidget* focus = QApplication::focusWidget(); focus && at < 0; focus = focus->parentWidget())
        at = order.indexOf(focus);
    const int count = order.size();
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    order.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace Widgets
