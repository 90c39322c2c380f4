/*
 * Gives the shared audio decoder its MPEG audio parts, the kit stream and the request that
 * initialises it.
 */
#include "media/reader/decoding/mainconcept/MainConceptMpegAudioDecoder.h"

#include "media/reader/decoding/mainconcept/MainConceptKitAudio.h"

#include <array>

namespace Media {

MainConceptMpegAudioDecoder::MainConceptMpegAudioDecoder(int frequency, int channels)
    : MainConceptAudioDecoder(QStringLiteral("MainConceptMpegAudioDecoder"), frequency, channels)
{}

bufstream_tt* MainConceptMpegAudioDecoder::createKitStream()
{
    return createDecoderMPA(callbackTable(), 0, 0);
}

int MainConceptMpegAudioDecoder::parseInit(bufstream_tt* stream)
{
    // The size counts as much as the content: the stream refuses an MPEG audio record that is not
    // exactly 72 bytes long.
    std::array<uint8_t, 72> record{};
    return int(MainConceptKitAudio::request(stream, PARSE_INIT, record.data(), uint32_t(record.size())));
}

} // namespace Media
