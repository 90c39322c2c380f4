#pragma once

#include "media/picture/Picture.h"

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <memory>

namespace Playback {

// Decodes the Motion JPEG pictures of a live preview into planar 4:2:2 (the samples as the picture
// holds them, copied plane by plane; the display makes its texture from the planes in one pass) or
// into bgra,
// optionally at a half, a quarter or an eighth of their size straight from the transform: a preview
// drawn at half size then decodes a quarter of the pixels.
class LivePreviewJpegDecoder
{
public:
    LivePreviewJpegDecoder();
    ~LivePreviewJpegDecoder();
    LivePreviewJpegDecoder(const LivePreviewJpegDecoder&) = delete;
    LivePreviewJpegDecoder& operator=(const LivePreviewJpegDecoder&) = delete;

    // Largest reduction: 1/8 of each side.
    static constexpr int maxReduction = 3;

    // The size a `width` x `height` picture decodes to at `reduction` (each side divided by 2 to that
    // power, rounded up).
    static QSize reducedSize(int width, int height, int reduction);
    // The largest reduction that still gives at least as many pixels as a `width` x `height` picture
    // fitted, keeping its shape, into `shown` needs, with an even width for 4:2:2; 0 for an empty
    // `shown`.
    static int reductionFor(int width, int height, const QSize& shown);

    // Decodes `packet` at `reduction` into `destination`, which must be planar 4:2:2 of exactly the
    // reduced size of `width` x `height`. False, with the reason in `why`, when the packet gives no
    // picture of that size.
    bool decode(const QByteArray& packet, int width, int height, int reduction, const Media::Picture& destination,
                QString& why);
    // The same into `destination`, a bgra picture of the reduced size, as Media::convertYuv42xToBgra
    // converts the planar picture: 4:2:2 and 4:2:0 pictures straight from the decoder's planes, any other
    // layout through `planar` (planar 4:2:2 of the reduced size). A `destination` of another size gets
    // that picture scaled bilinearly (Media::BgraBilinearScaler), converted row by row on the way.
    bool decodeToBgra(const QByteArray& packet, int width, int height, int reduction, const Media::Picture& planar,
                      const Media::Picture& destination, QString& why);
    // The levels of the samples of the last picture decoded (full for JPEG's own), which the planes
    // that decode() fills keep: the caller marks its picture with them, and with BT.601's matrix, JPEG's.
    Media::YcbcrRange lastRange() const;

private:
    class LivePreviewJpegDecoderPrivate;
    std::unique_ptr<LivePreviewJpegDecoderPrivate> d;
};

} // namespace Playback
