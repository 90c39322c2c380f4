/*
 * Changes a widget's text size one pixel at a time, by way of its style sheet. Both directions
 * meet in stepWidgetTextSize, which keeps the limits.
 */
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

constexpr int smallestZoomPixels = 6;
constexpr int largestZoomPixels = 16;

void stepWidgetTextSize(QWidget* widget, int step)
{
    if (!widget)
        return;
    const int size = widget->font().pixelSize();
    // From 12 a step up gives 13; at 16 it gives 17, cut back to 16, and nothing is done.
    const int next = std::max(smallestZoomPixels, std::min(largestZoomPixels, size + step));
    if (next == size)
        return;
    // Cleared first so that the new sheet is applied even when Qt holds the same text.
    widget->setStyleSheet(QString());
    // Replaces the widget's whole style sheet, not just its font size.
    widget->setStyleSheet(QStringLiteral("font-size: %1px;").arg(next));
}

} // namespace

AbstractTextZoomInterface::~AbstractTextZoomInterface() = default;

// Returns true even when the size is already at its limit.
bool AbstractTextZoomInterface::increaseTextSize()
{
    increaseWidgetTextSize(zoomWidget);
    return true;
}

bool AbstractTextZoomInterface::decreaseTextSize()
{
    decreaseWidgetTextSize(zoomWidget);
    return true;
}

void AbstractTextZoomInterface::increaseWidgetTextSize(QWidget* widget)
{
    stepWidgetTextSize(widget, 1);
}

void AbstractTextZoomInterface::decreaseWidgetTextSize(QWidget* widget)
{
    stepWidgetTextSize(widget, -1);
}
