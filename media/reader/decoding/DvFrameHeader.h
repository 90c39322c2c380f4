#pragma once

#include "core/mem/Section.h"
#include "media/encoding/Encoding.h"

namespace Dv {

// The DV encoding of the catalogue that a frame's own header names: the DIF header's system (525 or
// 625 lines) and its video section's type (DV25, DV50, DVCPRO HD 1080 or 720) as libavcodec's
// profiles read them, the sampling of 625-line DV25 (4:2:0 or DVCPRO's 4:1:1) and, for DVCPRO HD
// 1080, the scan of the video control pack. The null encoding for bytes that do not open a DV frame.
Media::Encoding encodingOfFrame(const Mem::Section& frame);

} // namespace Dv
