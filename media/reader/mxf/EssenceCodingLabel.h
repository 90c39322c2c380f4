#pragma once

#include "media/reader/mxf/Key.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>

#include <optional>

namespace Mxf {

// What the essence of a picture track tells of its coding where its descriptor does not: writers
// such as GStreamer's mxfmux leave the picture essence coding label out (DNxHD, DV, uncompressed),
// give only a family node (MPEG-2, AVC) or a label that is no label (JPEG 2000).
namespace EssenceCodingLabel {

// The kind of picture essence an essence container label names (SMPTE 379 generic container
// mappings), or the first picture's own header where the labels name none.
enum class Family { Unknown, Mpeg, Dv, Uncompressed, Jpeg2000, Avc, Vc3 };

// The family of the first picture essence container among `containers` (the header partition's
// batch); Unknown where none names one.
Family familyOfContainers(const QList<Key>& containers);

// The family the first picture's bytes show: an MPEG sequence header, a DV DIF header, a JPEG 2000
// codestream or file, an H.264 parameter set, a VC-3 frame header; Unknown for other bytes.
Family familyOfPicture(const QByteArray& picture);

// The coding label that a file of the first picture's coding would carry, from its own header (an
// MPEG-2 sequence header and extension, a DV DIF header, a VC-3 compression id, an H.264 sequence
// parameter set (plain H.264), a JPEG 2000 codestream) where it agrees with the container's family (or the
// containers name none); the null key where the bytes tell nothing the tables know.
Key fromPicture(const QByteArray& picture, const QList<Key>& containers);

// The component depth a VC-3 frame header gives (8, 10 or 12); absent for other bytes.
std::optional<int> vc3ComponentDepth(const QByteArray& picture);

// The frame's width and height that a VC-3 frame header or an MPEG-1/2 sequence header gives; absent
// for other bytes or a size of 0.
std::optional<QPair<int, int>> frameSizeOfPicture(const QByteArray& picture);

} // namespace EssenceCodingLabel

} // namespace Mxf
