/*
 * Keeps both defaults in function-local statics and hands out copies, so a later change does not
 * reach colours or texts already fetched.
 */
#include "logentries/markers/MarkerDefaults.h"

namespace {

QColor& markerDefaultColour()
{
    static QColor colour(Qt::green);
    return colour;
}

QString& markerDefaultText()
{
    static QString text;
    return text;
}

} // namespace

namespace Markers {

QColor defaultMarkerColour()
{
    return markerDefaultColour();
}

void setDefaultMarkerColour(const QColor& colour)
{
    // QColor() turns into green here, so defaultMarkerColour() gives a valid colour.
    markerDefaultColour() = colour.isValid() ? colour : QColor(Qt::green);
}

QString defaultMarkerText()
{
    return markerDefaultText();
}

void setDefaultMarkerText(const QString& text)
{
    markerDefaultText() = text;
}

} // namespace Markers
