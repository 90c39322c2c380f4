#pragma once

#include "media/encoding/Encoding.h"
#include "media/time/FrameRate.h"

#include <QtCore/QByteArray>

#include <functional>
#include <optional>

namespace Mxf {

class DetailsReader;

// The catalogue encoding of a file's picture essence: the descriptor's coding label, stored size,
// frame layout, resolution id and component depth looked up in the MXF encoding table of the
// frame rate. Where that finds nothing (a label left out, a family node, a label that is none),
// the label the essence's first picture (`firstPicture` reads it) shows by its own header, agreeing with the
// header partition's essence container, is looked up the same way; 8-bit 4:2:2 uncompressed
// essence is the uncompressed UYVY encoding at the file's size. The null encoding, with a
// warning naming the file's values, when nothing matches.
Media::Encoding requireEncoding(const DetailsReader& details, const Media::FrameRate& rate,
                                std::optional<int> fixedPacketSize,
                                const std::function<QByteArray()>& firstPicture = nullptr);

} // namespace Mxf
