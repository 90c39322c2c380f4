#pragma once

#include "media/format/FrameFormat.h"

#include <QtCore/QString>

namespace Ingest {

// "HD" wider than 720; "NTSC" at 720 x 480, 486 or 512 and 30000/1001 (drop frame or not); "PAL"
// otherwise. Names clips and describes sources.
QString videoStandardName(const Media::FrameFormat& format);

} // namespace Ingest
