#pragma once

#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

// The picture as PNG bytes; empty for a null picture.
QByteArray imageToPng(const QImage& image);
// The picture in PNG bytes; a null picture, with a warning, when they hold none or one larger
// than 16384 pixels a side or 64 megapixels.
QImage imageFromPng(const QByteArray& png);
// As imageFromPng, as a pixmap; empty bytes give a null pixmap without a warning.
QPixmap pixmapFromPng(const QByteArray& png);
