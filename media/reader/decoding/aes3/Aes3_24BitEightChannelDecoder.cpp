/*
 * Shifts the 4 low bits off each word, masks off the 4 high ones and splits the rest into raw
 * bytes.
 */
#include "media/reader/decoding/aes3/Aes3_24BitEightChannelDecoder.h"

namespace Media {

Aes3_24BitEightChannelDecoder::Aes3_24BitEightChannelDecoder(int frequency, int channels)
    : Aes3EightChannelDecoder("Aes3_24BitEightChannelDecoder", frequency, channels)
{}

AudioSpec Aes3_24BitEightChannelDecoder::inputSpec()
{
    return AudioSpec(AudioPacking(24, 0, 24, 0), frequency(), channelCount());
}

qint16 Aes3_24BitEightChannelDecoder::convertWord(const uchar* word, uchar* raw)
{
    // Bytes 60 45 23 01 join to 0x01234560, so the sample is 0x123456, stored as 56 34 12 and
    // returned as 0x1234.
    const quint32 value = quint32(word[0]) | quint32(word[1]) << 8 | quint32(word[2]) << 16 | quint32(word[3]) << 24;
    const quint32 sample = (value >> 4) & 0xFFFFFF;
    raw[0] = uchar(sample);
    raw[1] = uchar(sample >> 8);
    raw[2] = uchar(sample >> 16);
    return qint16(quint16(sample >> 8));
}

} // namespace Media
