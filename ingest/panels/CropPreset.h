#pragma once

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>

// A named crop rectangle offered in the crop settings dialog.
struct CropPreset
{
    QString name;
    QRect rect;
};

// "<none>" (the full frame W x H) first; "Letterbox SD" for 720 x 576 or 608 at 25 fps; "Letterbox HD"
// and "Pillarbox HD" for frames wider than 720.
QList<CropPreset> cropPresetsFor(int width, int height, bool rate25);
