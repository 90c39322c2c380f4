#pragma once

#include "media/reader/stillimage/LoadedImage.h"

#include <QtCore/QString>

namespace Cineon {

// Loads one DPX or Cineon frame file, told apart by its magic number: its picture, the encoding
// of its layout with the picture's packing and size, its file type and, for DPX, its time code.
// The null image when the file cannot be opened (with a warning), is of neither format, or holds
// no picture the loaders read.
Media::LoadedImage loadFile(const QString& path);

} // namespace Cineon
