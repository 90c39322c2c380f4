#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

namespace AssetIO {

// Log entries and markers travel in files with one of ten colours, named in lower-case English.

// The palette colour of a name from any imported format ("pink" and "magenta" are the same colour,
// "purple" is dark magenta); other texts go through QColor's own names and count only when they give
// a palette colour. An invalid colour, with a warning, for anything else.
QColor markerColorFromName(const QString& name);
// The general name of a palette colour; empty, with a warning, for any other colour.
QString markerColorName(const QColor& colour);
// The name the Avid marker list uses: no orange, and purple is written "magenta".
QString avidMarkerColorName(const QColor& colour);

} // namespace AssetIO
