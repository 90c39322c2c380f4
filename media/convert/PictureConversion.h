#pragma once

#include "media/convert/PictureConverter.h"
#include "media/format/FrameSize.h"
#include "media/format/PixelPacking.h"
#include "media/format/YcbcrMatrix.h"

#include <QtCore/QtGlobal>

#include <memory>

namespace Media {

class BgraBilinearScaler;
class Picture;

// The front door of pixel conversion: routes by the source packing to the own conversions or to the
// picture converter, scaling when the sizes differ. The destination is allocated by the caller.
// A converter made on the way stays in `slot` for the next call.
void scaleAndConvert(Picture& destination, const Picture& source, std::unique_ptr<PictureConverter>& slot);
// The same with a converter made for this call only.
void scaleAndConvert(Picture& destination, const Picture& source);

// Into planar 4:4:4: the source's whole frame (fullFrame) or its display window, each pixel of the window
// as in the whole frame converted. YCbCr keeps its levels and matrix, and the destination takes the
// source's range and conversion matrix; RGB becomes studio-range BT.601 YCbCr. Unsupported sources are
// refused with a warning.
void convertTo444P(Picture& destination, const Picture& source, bool fullFrame);
void convertTo444P_10(Picture& destination, const Picture& source, bool fullFrame);

// Out of planar 4:4:4, with an optional decimation code (0 none; 1-4 halve 1-4 times). RGB comes from
// samples of the source's range and conversion matrix; YCbCr destinations take both with its samples.
void convertFromYuv444p(Picture& destination, const Picture& source, int decimation,
                        std::unique_ptr<PictureConverter>& slot);
void convertFromYuv444p10(Picture& destination, const Picture& source, int decimation,
                          std::unique_ptr<PictureConverter>& slot);

// yuv422p or yuv420p into rgb in one pass, with the result of convertTo444P followed by
// convertFromYuv444p; display sizes that differ, or a line swap, go through a 4:4:4 picture.
void convertYuv42xToRgb(Picture& destination, const Picture& source);

// The packings convertYuv42xToBgra takes: yuv422p and yuv420p, and the 4:2:2 pictures decoders hand
// out, yuv422p10, yuv422, uyvy422 and uyvy10 (v210).
bool convertsToBgra(PixelPacking packing);
// The display window of such a picture into the whole of a bgra picture of its size (B G R A bytes, A
// 255; YCbCr of the source's conversion matrix and range to full-range RGB as ycbcrToRgb converts it),
// each chroma sample repeated over the pixels it covers. 10-bit samples are cut to 8 bits and an odd last
// pixel of a frame takes the chroma of its pair as the 4:4:4 conversions take them, so that each pixel is
// the conversion of its 4:4:4 samples. False, with a warning, for other packings, a destination of
// another size, or planes too small for the window.
bool convertYuv42xToBgra(Picture& destination, const Picture& source);
// The same window scaled into the whole of a bgra picture no side of which is larger than the window's,
// as the picture convertYuv42xToBgra gives would show drawn at that size through a texture's linear
// filtering (`scaler`, whose tables are kept for the next picture). Where the destination is at most
// half the window's width, each column pair is first taken as one pixel (yuv42xRowToHalfBgra): half the
// conversion, and a mean of the two columns rather than the two taps the filter reads of a wider row.
// False, with a warning, as convertYuv42xToBgra, or for a larger destination.
bool convertYuv42xToBgraScaled(Picture& destination, const Picture& source, BgraBilinearScaler& scaler);

// yuv422p into yuv422 (the converter) or into yuv422p of the same geometry (a shared copy).
void convertFromYUV422P(Picture& destination, const Picture& source, std::unique_ptr<PictureConverter>& slot);
// Hands the pictures to the picture converter with their conversion formats.
void convertThroughConverter(Picture& destination, const Picture& source, std::unique_ptr<PictureConverter>& slot);

// width x height / 2 pairs of 3-byte RGB pixels into Y0 Cb Y1 Cr groups, the chroma of each pair
// from its first pixel (BT.601 studio range).
void rgbPairsToYuv422(const FrameSize& size, const uchar* rgb, uchar* yuv);
// width x height pixels of three planes into Y Cb Cr byte triplets.
void packYuv444Planes(const FrameSize& size, const uchar* y, const uchar* cb, const uchar* cr, uchar* destination);
// 4:4:4 planes (lines of sourceSize.width() bytes) into 3-byte RGB lines of 3 x destination width,
// scaled by nearest neighbour when the sizes differ.
void yuv444pToRgb(const FrameSize& sourceSize, const FrameSize& destSize, const uchar* y, const uchar* cb,
                  const uchar* cr, uchar* destination);
// The same with the destination lines `lineBytes` apart, from samples of `coding`.
void yuv444pToRgb(const FrameSize& sourceSize, const FrameSize& destSize, int lineBytes, const uchar* y,
                  const uchar* cb, const uchar* cr, uchar* destination, YcbcrCoding coding = {});

} // namespace Media
