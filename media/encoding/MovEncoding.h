#pragma once

#include "media/encoding/Encoding.h"
#include "media/format/FourCC.h"

#include <QtCore/QVector>

namespace Media {

class FrameRate;

// The fixed table that ties the video sample descriptions of QuickTime and MP4 files to
// encodings of the catalogue. Many codes name one encoding outright; the codes of Avid's
// QuickTime codecs name a family, and the track's depth, coded frame size, rate and resolution id
// pick the member. Order matters: every lookup answers with the first row that fits.
class MovEncoding
{
public:
    // One row; -1 in a distinguishing field matches any value.
    struct Entry
    {
        FourCC fourcc;
        Encoding encoding;
        // Bits per pixel of the sample description; grey-scale codings count 32 plus the bits.
        qint32 depth = -1;
        // Size of one coded frame of the track.
        qint32 frameBytes = -1;
        // Whole frames per second as FrameRate::roundedFps gives them.
        qint32 fps = -1;
        // Avid resolution id of the sample description.
        qint32 resolutionId = -1;
    };

    static constexpr int entryCount = 230;
    // The rows in table order, built on first use and never changed.
    static const QVector<Entry>& entries();

    // The encoding of a video track, from the code, depth, coded frame size, rate and resolution
    // id of its sample description; a resolution id below 2 states none. The null encoding, with
    // a warning, when no row fits.
    static Encoding fromFourCC(const FourCC& fourcc, qint32 depth, qint32 frameBytes, const FrameRate& rate,
                               qint32 resolutionId);
    // The code under which an encoding is labelled at a rate; the null code, with a warning,
    // when no row fits.
    static FourCC find(const Encoding& encoding, const FrameRate& rate);
};

} // namespace Media
