/*
 * Detects Dolby E by looking for a burst preamble spread over two mono streams, one word in each.
 * analyse() walks the container's streams pairwise and remembers the members of each pair found,
 * which contains() then answers from. The byte test works without a container.
 */
#include "media/reader/decoding/dolby/DolbyStreams.h"

#include "media/audio/AudioEncoding.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/Container.h"

namespace Media {

namespace {

// Bytes of each stream searched for a burst.
constexpr int dolbyEScanBytes = 1000;
constexpr quint32 dolbyEDataType = 28;

quint32 dolbyLe24(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16;
}

} // namespace

DolbyStreams::DolbyStreams(Container* container)
    : m_container(container)
{}

DolbyStreams::~DolbyStreams() = default;

bool DolbyStreams::analyse()
{
    m_members.clear();
    if (!m_container)
        return true;
    const int count = m_container->audioStreamCount();
    int i = 0;
    // A hit skips both streams, a miss only one: if 0 and 1 do not match, 1 and 2 are tried next.
    // With fewer than two streams the loop does not run.
    while (i < count - 1) {
        AudioStream* first = m_container->audioStream(i);
        AudioStream* second = m_container->audioStream(i + 1);
        if (first && second && carriesDolbyE(first, second)) {
            m_members << first << second;
            i += 2;
        } else {
            ++i;
        }
    }
    return true;
}

bool DolbyStreams::contains(const AudioStream* stream) const
{
    return m_members.contains(stream);
}

bool DolbyStreams::carriesDolbyE(AudioStream* first, AudioStream* second)
{
    if (first->channelCount() != 1 || second->channelCount() != 1)
        return false;
    const Mem::Section a = first->getData();
    const Mem::Section b = second->getData();
    if (a.length() <= 0 || b.length() <= 0)
        return false;
    if (first->audioEncoding() != AudioEncoding::pcm24le() || second->audioEncoding() != AudioEncoding::pcm24le())
        return false;
    return carriesDolbyE(a, b);
}

bool DolbyStreams::carriesDolbyE(const Mem::Section& first, const Mem::Section& second)
{
    const Mem::ReadAccess a = first.read();
    const Mem::ReadAccess b = second.read();
    if (!a || !b)
        return false;
    const int length = qMin(qMin(b.length(), dolbyEScanBytes), a.length());
    // Steps by whole 24-bit samples. Six bytes must remain, the preamble word and the word after
    // it, so with 1000 bytes the last position tried is 993.
    for (int i = 0; i <= length - 6; i += 3) {
        const quint32 x = dolbyLe24(a.constData() + i);
        const quint32 y = dolbyLe24(b.constData() + i);
        // The preamble words of 20-bit mode sit in the upper 20 bits; those of 24-bit mode fill them.
        const bool preamble = (x == 0x6F8720 && y == 0x54E1F0) || (x == 0x96F872 && y == 0xA54E1F);
        // The word after the preamble in the first stream holds the burst information in its upper
        // 16 bits. Byte i + 4 is the lower half of those, and its low five bits are the data type:
        // 0x3C & 0x1F is 0x1C, or 28.
        if (preamble && (a.constData()[i + 4] & 0x1F) == dolbyEDataType)
            return true;
    }
    return false;
}

} // namespace Media
