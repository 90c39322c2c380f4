#include "media/reader/decoding/mainconcept/MainConceptJ2KDecoder.h"

namespace Media {

MainConceptJ2KDecoder::MainConceptJ2KDecoder(const Encoding& encoding)
    : MainConceptVideoDecoder(QStringLiteral("MainConceptJ2KDecoder"), encoding)
{}

MainConceptJ2KDecoder::~MainConceptJ2KDecoder() = default;

bool MainConceptJ2KDecoder::allocateFrame()
{
    if (!MainConceptVideoDecoder::allocateFrame())
        return false;
    // The catalogue's JPEG 2000 encoding leaves the packing open (its pictures may be RGB or YUV of
    // any depth); the pictures handed out are in the output frame's packing.
    Encoding output = outputEncoding();
    if (output.pixelPacking() == PixelPacking::invalid) {
        output.setPixelPacking(outputFrame()->picture().pixelPacking());
        setOutputEncoding(output);
    }
    return true;
}

bufstream_tt* MainConceptJ2KDecoder::createKitStream()
{
    return createDecoderJ2K(callbacks().callbacks(), threadCount(), 0);
}

} // namespace Media
