#pragma once

#include <QtCore/QMetaType>

namespace Media {

// The levels of 8-bit YCbCr samples: studio (Y 16 black, 235 white, chroma 16 to 240) or full
// (0 to 255 for both, as JPEG stores them).
enum class YcbcrRange { Studio, Full };

} // namespace Media

Q_DECLARE_METATYPE(Media::YcbcrRange)
