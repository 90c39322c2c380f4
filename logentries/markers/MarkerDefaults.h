#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

// The colour and text new markers get when they come without one; start-up sets them from the
// settings "mediabrowser/marker-color" and "mediabrowser/marker-text". Main thread.
namespace Markers {

// Green until set.
QColor defaultMarkerColour();
// An invalid colour sets green.
void setDefaultMarkerColour(const QColor& colour);
// Empty until set.
QString defaultMarkerText();
void setDefaultMarkerText(const QString& text);

} // namespace Markers
