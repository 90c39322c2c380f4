/*
 * Supplies the MPEG-2 parts of the shared kit video decoder: the stream that initialize() asks
 * for, and a picture type read from the packet's bytes alone, with no use of the kit stream.
 */
#include "media/reader/decoding/mainconcept/MainConceptMpeg2Decoder.h"

#include "media/reader/decoding/Mpeg2PictureInfo.h"

namespace Media {

MainConceptMpeg2Decoder::MainConceptMpeg2Decoder(const Encoding& encoding)
    : MainConceptVideoDecoder(QStringLiteral("MainConceptMpeg2Decoder"), encoding)
{}

MainConceptMpeg2Decoder::~MainConceptMpeg2Decoder() = default;

int MainConceptMpeg2Decoder::frameType(const Mem::Section& packet)
{
    const Mpeg2::PictureInfo info = Mpeg2::frameType(packet);
    return info.valid ? info.frameType : NoFrameType;
}

bufstream_tt* MainConceptMpeg2Decoder::createKitStream()
{
    return createDecoderMPEG2Video(callbacks().callbacks(), threadCount(), 0);
}

} // namespace Media
