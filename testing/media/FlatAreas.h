#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QPoint>
#include <QtCore/QString>

class QImage;

namespace Testing {

// How a picture drawn at `origin` of `shot` matches ffmpeg's rgb24 conversion `rgb` of the same w x h
// picture over its flat areas: where every pixel within two of one has ffmpeg's colour within a level
// (chroma at the edges of colour fields is upsampled differently, and compression rings there), four
// pixels in from the picture's edges, which the converters pad each their own way. Every `columnStep`th
// column from column 4: 2 takes only the columns where 4:2:x chroma sits on the pixel, which our 4:4:4
// conversion takes as it is and otherwise interpolates, a level off ffmpeg's repeated sample.
struct FlatAreaMatch
{
    int compared = 0;
    int worst = 0;
    // Where the worst pixel lies, with its colour and ffmpeg's.
    QString where;
};
FlatAreaMatch matchFlatAreas(const QByteArray& rgb, int w, int h, const QImage& shot, const QPoint& origin,
                             int columnStep = 1);

} // namespace Testing
