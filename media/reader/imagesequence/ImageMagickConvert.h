#pragma once

#include "core/filetype/FileType.h"

#include <QtCore/QString>
#include <QtGui/QImage>

namespace Media {

constexpr int ImageMagickTimeoutMs = 30000;

// The largest still image loaded: 65535 pixels on a side and a gigabyte of 32-bit pixels. Sizes
// from image headers are checked against it before anything is allocated for the pixels.
constexpr qint64 MaximumStillSide = 65535;
constexpr qint64 MaximumStillBytes = qint64(1) << 30;
inline bool acceptableStillSize(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= MaximumStillSide && height <= MaximumStillSide
        && width * height * 4 <= MaximumStillBytes;
}

// The first image or layer of a still-image file, flattened, through ImageMagick's convert (the
// program the settings name) when Qt cannot read the file. The file is named to convert with the
// coder of `type` in front ("png:/folder/name.png"), so that nothing in the name - a "msl:" or
// "ps:" prefix, a leading "-" or "@" - picks another coder or becomes an option. convert writes
// BMP to a private temporary file, whose size and header are checked before the image is read.
// The null image when `type` has no coder here, the program does not end well within `timeoutMs`
// (it is killed then), or the output is refused.
QImage convertWithImageMagick(const QString& path, const FileType& type, int timeoutMs = ImageMagickTimeoutMs);

} // namespace Media
