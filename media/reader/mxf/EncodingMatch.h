#pragma once

#include "media/encoding/Encoding.h"
#include "media/time/FrameRate.h"

#include <optional>

namespace Mxf {

class DetailsReader;

// The catalogue encoding of a file's picture essence: the descriptor's coding label, stored size,
// frame layout, resolution id and component depth looked up in the MXF encoding table of the
// frame rate. The null encoding, with a warning naming the file's values, when nothing matches.
Media::Encoding requireEncoding(const DetailsReader& details, const Media::FrameRate& rate,
                                std::optional<int> fixedPacketSize);

} // namespace Mxf
