/*
 * Keeps bits 12 to 27 of each word as both the decoded and the raw sample.
 */
#include "media/reader/decoding/aes3/Aes3_16BitEightChannelDecoder.h"

namespace Media {

Aes3_16BitEightChannelDecoder::Aes3_16BitEightChannelDecoder(int frequency, int channels)
    : Aes3EightChannelDecoder("Aes3_16BitEightChannelDecoder", frequency, channels)
{}

AudioSpec Aes3_16BitEightChannelDecoder::inputSpec()
{
    return AudioSpec(AudioPacking(16, 0, 16, 0), frequency(), channelCount());
}

qint16 Aes3_16BitEightChannelDecoder::convertWord(const uchar* word, uchar* raw)
{
    // Bytes 00 40 23 01 give 0x1000 | 0x230 | 0x4 = 0x1234; the mask drops the word's top 4 bits.
    const quint16 value = quint16((word[3] & 0x0F) << 12 | word[2] << 4 | word[1] >> 4);
    raw[0] = uchar(value);
    raw[1] = uchar(value >> 8);
    return qint16(value);
}

} // namespace Media
