#pragma once

#include <QtGui/QColor>
#include <QtGui/QPen>
#include <QtGui/QPixmap>

// A copy of source coloured with colour: the luminance of each pixel (or colour-table entry),
// (11 R + 16 G + 5 B) / 32, darkens the colour below 128 and lifts it towards white above;
// each pixel keeps its alpha. A strength in (0, 1) blends the result with the source (anything
// else counts as 1). A null source gives a null pixmap.
QPixmap tintPixmap(const QPixmap& source, const QColor& colour, double strength = 1.0);

// Draws the rectangle (0, 0)..(width - 1, height - 1) with pen and no brush; a null pointer or
// null pixmap is left alone.
void drawPixmapBorder(QPixmap* pixmap, const QPen& pen);
