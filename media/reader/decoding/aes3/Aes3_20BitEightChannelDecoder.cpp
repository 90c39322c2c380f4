/*
 * Keeps bits 8 to 27 of each word as raw bytes and returns their top 16 bits.
 */
#include "media/reader/decoding/aes3/Aes3_20BitEightChannelDecoder.h"

namespace Media {

Aes3_20BitEightChannelDecoder::Aes3_20BitEightChannelDecoder(int frequency, int channels)
    : Aes3EightChannelDecoder("Aes3_20BitEightChannelDecoder", frequency, channels)
{}

AudioSpec Aes3_20BitEightChannelDecoder::inputSpec()
{
    return AudioSpec(AudioPacking(24, 0, 24, 0), frequency(), channelCount());
}

qint16 Aes3_20BitEightChannelDecoder::convertWord(const uchar* word, uchar* raw)
{
    // Bytes 00 45 23 01 give raw bytes 45 23 01 and the 16-bit sample 0x1234.
    raw[0] = word[1];
    raw[1] = word[2];
    raw[2] = word[3] & 0x0F;
    return qint16(quint16((word[3] & 0x0F) << 12 | word[2] << 4 | word[1] >> 4));
}

} // namespace Media
