/*
 * Plugs the kit's JPEG 2000 stream decoder into MainConceptVideoDecoder by creating its stream
 * with this object's callback table.
 */
#include "media/reader/mainconcept/MainConceptJ2KDecoder.h"

namespace Media {

MainConceptJ2KDecoder::MainConceptJ2KDecoder(const Encoding& encoding)
    : MainConceptVideoDecoder(QStringLiteral("MainConceptJ2KDecoder"), encoding)
{}

MainConceptJ2KDecoder::~MainConceptJ2KDecoder() = default;

bufstream_tt* MainConceptJ2KDecoder::createKitStream()
{
    return createDecoderJ2K(callbacks().callbacks(), 0, 0);
}

} // namespace Media
