/*
 * Supplies the AAC steps to MainConceptAudioDecoder: opening the kit's stream on the callback
 * table from callbackTable(), sending PARSE_INIT, and sending the frame-parser record. The two
 * requests hand the kit's own result back to the caller as an int.
 */
#include "media/reader/decoding/mainconcept/MainConceptAacAudioDecoder.h"

#include "media/reader/decoding/mainconcept/MainConceptKitAudio.h"

#include <array>

namespace Media {

MainConceptAacAudioDecoder::MainConceptAacAudioDecoder(int frequency, int channels)
    : MainConceptAudioDecoder(QStringLiteral("MainConceptAacAudioDecoder"), frequency, channels)
{}

bufstream_tt* MainConceptAacAudioDecoder::createKitStream()
{
    return createDecoderAAC(callbackTable(), 0, 0);
}

int MainConceptAacAudioDecoder::parseInit(bufstream_tt* stream)
{
    return int(MainConceptKitAudio::request(stream, PARSE_INIT));
}

int MainConceptAacAudioDecoder::initFrameParser(bufstream_tt* stream)
{
    std::array<int32_t, 32> record;
    // Slots not set below go to the kit as -1. For 48000 Hz stereo, slots 2 and 3 hold 48000 and
    // 2.
    record.fill(-1);
    record[0] = 2;
    record[1] = 1;
    record[2] = outputSpec().frequency();
    record[3] = outputSpec().channels();
    record[17] = 2;
    record[18] = 1;
    static_assert(sizeof(record) == 128, "the AAC frame-parser record is 128 bytes");
    return int(MainConceptKitAudio::request(stream, INIT_FRAME_PARSER, record.data(), uint32_t(sizeof(record))));
}

} // namespace Media
