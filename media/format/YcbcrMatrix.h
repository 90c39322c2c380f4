#pragma once

#include "media/format/YcbcrRange.h"

#include <QtCore/QMetaType>

namespace Media {

// The matrix YCbCr samples were coded with from R', G' and B': as a bitstream or a container states it,
// or unknown where neither says.
enum class YcbcrMatrix { Unknown, Bt601, Bt709, Bt2020Ncl };

// The matrix a picture `lines` high converts with: the stated one, or by common practice (ffmpeg's
// players, mpv) BT.709 for pictures of 720 lines or more and BT.601 for smaller ones.
YcbcrMatrix ycbcrMatrixToUse(YcbcrMatrix stated, int lines);
// The matrix of a MatrixCoefficients code of ISO/IEC 23091-2 (H.264's and HEVC's VUI, MPEG-2's
// sequence display extension, QuickTime's "colr" atom, libavcodec's AVColorSpace): 1 BT.709, 5 and 6
// BT.601, 9 BT.2020 non-constant luminance; unknown for 2 (unspecified) and every other code.
YcbcrMatrix ycbcrMatrixFromCode(int code);
// What YCbCr samples convert to RGB with: the matrix they were coded with (one known) and the levels of
// their range.
struct YcbcrCoding
{
    YcbcrMatrix matrix = YcbcrMatrix::Bt601;
    YcbcrRange range = YcbcrRange::Studio;
};

// "BT.601", "BT.709", "BT.2020" or "unknown".
const char* ycbcrMatrixName(YcbcrMatrix matrix);

} // namespace Media

Q_DECLARE_METATYPE(Media::YcbcrMatrix)
Q_DECLARE_METATYPE(Media::YcbcrCoding)
