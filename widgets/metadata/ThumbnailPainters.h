#pragma once

#include "core/filetype/FileType.h"
#include "media/format/AspectRatio.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPen>
#include <QtGui/QPixmap>

class QPainter;

// The one look of asset pictures everywhere: thumbnails with their status column, recording frame,
// sub-clip badge, sequence badge and padlock, in and out handles and tinted marker handle, and the
// small icons of lists. Plain values in, main thread only.
//
// Status flags: 0x01 online, 0x02 archived, 0x04 local, 0x20 recording, 0x80 source clip, 0x100 a sub
// clip online. Lock state: 1 locked by another user (red), 2 by the current user (green), else yellow.

// A pixmap 16 pixels wider than the thumbnail: the thumbnail at the top left, its decorations, and
// the status column in the added strip.
QPixmap decoratedThumbnail(const QPixmap& thumbnail, int statusFlags, const QColor& markerColour, bool inOutHandles,
                           bool isSequence, int lockState);

// The thumbnail (or, without one, the desktop icon of the file name) fitted to the display aspect
// inside the cell, less a 16 pixel status column on the right, with its decorations. Negative flags:
// the whole cell and no decorations.
void paintAssetThumbnail(QPainter* painter, const QRect& cell, Media::AspectRatio displayAspect,
                         const QPixmap& thumbnail, const QString& fileName, int statusFlags, const QColor& markerColour,
                         bool inOutHandles, bool isSequence, int lockState);

// The decorations of a picture occupying (topLeft, size); the status column goes right of it.
void paintThumbnailDecorations(QPainter* painter, const QPoint& topLeft, const QSize& size, int statusFlags,
                               const QColor& markerColour, bool inOutHandles, bool isSequence, int lockState);

// The recording frame and the status column only.
void paintStatusIcons(QPainter* painter, const QPoint& topLeft, const QSize& size, int statusFlags);

// The rectangle on the picture's outermost pixels, with the pen and no brush.
void drawThumbnailFrame(QPainter* painter, const QPoint& topLeft, const QSize& size, const QPen& pen);

// The in and out handles 2 pixels in from the bottom corners, scaled by scale.
void paintInOutHandles(QPainter* painter, const QPoint& topLeft, const QSize& size, double scale);
void drawInOutHandles(QPixmap* pixmap, double scale);

// The pixmap centred in the rectangle: scaled to it (keeping its aspect when portrait or wider than
// 2:1, else stretched), or at its own size when smaller both ways and scaleAlways is false.
void paintFittedPixmap(QPainter* painter, const QRect& rect, const QPixmap& pixmap, bool scaleAlways);

// The handle tinted with the colour, kept for the process by the colour's RGB; an invalid colour
// gives the handle itself.
const QPixmap& tintedMarkerHandle(const QPixmap& handle, const QColor& colour);

// Transparent 33 x 21 icons with the picture fitted and centred.
QPixmap fileTypeIcon(const FileType& type);
QPixmap smallThumbnailIcon(const QPixmap& pixmap);
QPixmap smallImageIcon(const QImage& image);
