#pragma once

#include <QtCore/QList>

class QWidget;

namespace Widgets {

// The widgets under root that Tab reaches, in reading order: the widget tree walked depth first, the
// children of a widget with a layout in the layout's order (a box's items, a form's rows), of a
// splitter in its order, the others in the order they were made. Hidden, disabled and unfocusable
// widgets are left out, and so are the focus proxies inside compound widgets (a spin box stands for
// its line edit). Qt's own chain is the order of making, where a widget made later than its window
// comes last, whatever its place.
QList<QWidget*> readingOrder(QWidget* root);

// Moves the focus from the focus widget to the next (or, with `next` false, the previous) widget of
// the list, round from its end to its start, with the reason Tab gives; false when the list is empty.
bool focusNextInOrder(const QList<QWidget*>& order, bool next);

} // namespace Widgets
