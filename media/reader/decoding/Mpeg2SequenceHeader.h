#pragma once

#include "media/format/AspectRatio.h"

#include <QtCore/QByteArray>

#include <optional>

namespace Mpeg2 {

// The code bytes after a 00 00 01 start code of MPEG-1 and MPEG-2 video.
constexpr uchar pictureStartCode = 0x00;
constexpr uchar userDataStartCode = 0xB2;
constexpr uchar sequenceHeaderStartCode = 0xB3;
constexpr uchar extensionStartCode = 0xB5;
constexpr uchar groupStartCode = 0xB8;

// The sequence header before the first picture of `bytes` (MPEG-1 or MPEG-2 video), from its
// start code up to the first start code that is neither an extension nor user data: the header,
// its quantiser matrices and its extensions. Empty without one, where it does not end inside the
// bytes, or where it is longer than such a header can be.
QByteArray sequenceHeaderOf(const char* bytes, int size);

// What the sequence extension of a header from sequenceHeaderOf() says; absent without one (MPEG-1).
struct SequenceExtension
{
    // profile_and_level_indication: 0x48 Main at Main, 0x44 Main at High, 0x85 4:2:2 at Main, ...
    int profileAndLevel = 0;
    // 1 4:2:0, 2 4:2:2, 3 4:4:4.
    int chromaFormat = 0;
};
std::optional<SequenceExtension> sequenceExtensionOf(const QByteArray& header);

// The display aspect ratio of the whole picture that a header from sequenceHeaderOf() states, as
// ffmpeg reads it: MPEG-2's aspect_ratio_information, which names the shape of the display size of a
// sequence display extension where that makes the picture 4:3 or 16:9, else of the picture; MPEG-1's
// pel aspect ratio times the picture size, its 16:9 and CCIR 601 codes as the shapes they name. Null
// for a reserved code or a header cut short.
Media::AspectRatio displayAspectRatioOf(const QByteArray& header);

} // namespace Mpeg2
