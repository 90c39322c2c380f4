#include "media/reader/mov/MovAudioStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mov/AudioTrack.h"

#include <limits>
#include <utility>

namespace Media {

MovAudioStream::MovAudioStream(QIODevice* device, Mov::AudioTrack* track)
    : MovStream(device, track)
{}

Mov::AudioTrack* MovAudioStream::audioTrack() const
{
    return static_cast<Mov::AudioTrack*>(track());
}

void MovAudioStream::takeChannelsFromFirstFrame()
{
    if (audioTrack()->format() != "mp4a")
        return;
    const AudioEncoding encoding = audioEncoding();
    if (encoding != AudioEncoding::mp1() && encoding != AudioEncoding::mp2() && encoding != AudioEncoding::mp3())
        return;
    const QByteArray header = peekBytes(audioTrack()->sampleTable().location(0), 4);
    if (header.size() == 4)
        audioTrack()->setChannelCounts((uchar(header.at(3)) >> 6) == 3 ? 1 : 2);
}

int MovAudioStream::channelCount()
{
    return audioTrack()->channelCount();
}

int MovAudioStream::channelCountInStream()
{
    return audioTrack()->streamChannelCount();
}

void MovAudioStream::setChannelCountInStream(int count)
{
    audioTrack()->setStreamChannelCount(count);
}

int MovAudioStream::frequency()
{
    const int rate = audioTrack()->sampleRate();
    return rate == 0 ? 48000 : rate;
}

namespace {

// What a coding needs decoded before a packet for that packet to decode as it does in order.
struct MovAudioPreroll
{
    // Packets whose transform windows overlap the next one's (AAC's, AC-3's, MP3's granules):
    // without them a packet lacks the half its first samples are added to.
    int packets = 0;
    // Bytes before those packets that their data may still draw on: MP3's bit reservoir reaches
    // back up to 511 bytes of main data.
    qint64 reservoirBytes = 0;
};

// Each MP3 frame's header, check word and side information at their largest, which hold no main
// data: counting without them reaches back at least as far as the reservoir can.
constexpr qint64 movMp3FrameOverheadBytes = 4 + 2 + 32;
// More than the reservoir needs at the lowest MP3 rate, so that a table of empty packets cannot
// make a seek walk the whole file.
constexpr int movMaxPrerollPackets = 32;

MovAudioPreroll movAudioPrerollOf(const AudioEncoding& encoding)
{
    // ALAC's and PCM's packets decode on their own.
    if (encoding == AudioEncoding::mp3())
        return {1, 511};
    if (encoding == AudioEncoding::aac() || encoding == AudioEncoding::ac3() || encoding == AudioEncoding::eac3()
        || encoding == AudioEncoding::mp2() || encoding == AudioEncoding::mp1())
        return {1, 0};
    return {};
}

// The layer of MPEG audio from the header of its first frame: the object type of "mp4a" names only
// MPEG-1 or MPEG-2 audio (ISO/IEC 11172-3, 13818-3).
AudioEncoding movMpegAudioLayer(const QByteArray& header)
{
    if (header.size() < 4 || uchar(header.at(0)) != 0xFF || (uchar(header.at(1)) & 0xE0) != 0xE0)
        return AudioEncoding::unknown();
    switch ((uchar(header.at(1)) >> 1) & 3) {
    case 1:
        return AudioEncoding::mp3();
    case 2:
        return AudioEncoding::mp2();
    case 3:
        return AudioEncoding::mp1();
    }
    return AudioEncoding::unknown();
}

} // namespace

bool MovAudioStream::seek(qint64 index)
{
    m_positioned = true;
    m_samplesBeforeSeekPoint = 0;
    const Mov::AudioTrack* track = audioTrack();
    if (!track->isCompressed() || index < 0 || index >= indexCount())
        return seekIndex(index, true);
    // Packets are read whole, so reading starts at the start of the one holding the point, or
    // earlier by the packets its coding decodes from; the reader drops what comes before the point.
    const std::optional<qint64> start = track->packetStart(index);
    if (!start)
        return seekIndex(index, true);
    const MovAudioPreroll preroll = movAudioPrerollOf(audioEncoding());
    qint64 from = *start;
    int packets = 0;
    qint64 reservoir = 0;
    while ((packets < preroll.packets || reservoir < preroll.reservoirBytes) && packets < movMaxPrerollPackets) {
        const std::optional<qint64> before = track->packetStart(from - 1);
        if (!before)
            break;
        if (packets >= preroll.packets)
            reservoir += qMax<qint64>(0, track->sampleLocationForPosition(*before).length() - movMp3FrameOverheadBytes);
        from = *before;
        ++packets;
    }
    if (!seekIndex(from, true))
        return false;
    m_samplesBeforeSeekPoint = index - from;
    return true;
}

bool MovAudioStream::seekInMovie(qint64 sample)
{
    const qint64 index = sample - qMax(m_movieLead, std::numeric_limits<qint64>::min() / 2);
    const bool ok = seek(qBound<qint64>(0, index, indexCount()));
    m_silenceBeforeSeekPoint = index < 0 ? -index : 0;
    return ok;
}

Mem::Section MovAudioStream::getData()
{
    if (!m_positioned)
        seekInMovie(0);
    return fetchData();
}

qint64 MovAudioStream::takeSamplesBeforeSeekPoint()
{
    if (!m_positioned)
        seekInMovie(0);
    return std::exchange(m_samplesBeforeSeekPoint, 0);
}

qint64 MovAudioStream::takeSilenceBeforeSeekPoint()
{
    if (!m_positioned)
        seekInMovie(0);
    return std::exchange(m_silenceBeforeSeekPoint, 0);
}

qint64 MovAudioStream::firstIndex()
{
    return audioTrack()->firstPacketPosition();
}

qint64 MovAudioStream::indexCount()
{
    return audioTrack()->sampleFrameCount();
}

Binary::Section MovAudioStream::sampleRange(qint64 index, qint64* count)
{
    const Mov::AudioTrack* track = audioTrack();
    if (!track->isCompressed())
        return track->sampleRunLocation(index, maxFramesPerPacket, count);
    const Binary::Section range = track->sampleLocationForPosition(index);
    if (range.isNull())
        *count = 0;
    else if (track->hasVariableDurations())
        *count = track->packetDurationAt(index);
    else
        *count = track->samplesPerPacket();
    return range;
}

QByteArray MovAudioStream::decoderConfig()
{
    return audioTrack()->alacConfig();
}

AudioEncoding MovAudioStream::audioEncoding()
{
    const Mov::AudioTrack* track = audioTrack();
    const QByteArray format = track->format();
    const bool bigEndian = track->bigEndian().value_or(false);
    // Both name 16-bit samples first; a description that says 8, 24 or 32 bits is taken at its word.
    if (format == "sowt" || format == "twos") {
        const bool big = format == "twos";
        switch (track->bytesPerSample().value_or(2)) {
        case 1:
            return AudioEncoding::pcm8s();
        case 3:
            return big ? AudioEncoding::pcm24be() : AudioEncoding::pcm24le();
        case 4:
            return big ? AudioEncoding::pcm32be() : AudioEncoding::pcm32le();
        default:
            return big ? AudioEncoding::pcm16be() : AudioEncoding::pcm16le();
        }
    }
    if (format == "raw ")
        return AudioEncoding::pcm8u();
    if (format == "in24")
        return bigEndian ? AudioEncoding::pcm24be() : AudioEncoding::pcm24le();
    if (format == "s24b")
        return AudioEncoding::pcm24be();
    if (format == "in32")
        return bigEndian ? AudioEncoding::pcm32be() : AudioEncoding::pcm32le();
    if (format == "fl32" || format == "f32l")
        return bigEndian ? AudioEncoding::pcmf32be() : AudioEncoding::pcmf32le();
    if (format == "f32b")
        return AudioEncoding::pcmf32be();
    if (format == "lpcm") {
        const bool big = bigEndian || track->bigEndianFlag().value_or(false);
        switch (track->bytesPerSample().value_or(0)) {
        case 2:
            return big ? AudioEncoding::pcm16be() : AudioEncoding::pcm16le();
        case 3:
            return big ? AudioEncoding::pcm24be() : AudioEncoding::pcm24le();
        case 4:
            if (track->floatFlag().value_or(false))
                return big ? AudioEncoding::pcmf32be() : AudioEncoding::pcmf32le();
            return big ? AudioEncoding::pcm32be() : AudioEncoding::pcm32le();
        }
        qCWarning(lcReader) << "Media::MovAudioStream:"
                            << "lpcm with unhandled bytes per sample"
                            << (track->bytesPerSample() ? QString::number(*track->bytesPerSample())
                                                        : QStringLiteral("[not present]"));
        return AudioEncoding::unknown();
    }
    if (format == ".mp3")
        return AudioEncoding::mp3();
    if (format == "mp4a") {
        const std::optional<quint8> objectType = track->objectTypeIndication();
        if (!objectType) {
            qCWarning(lcReader) << "MovAudioStream: mp4a without profile indication";
            return AudioEncoding::unknown();
        }
        // MPEG-4 audio first; then the other object types of the codings this reader decodes: MPEG-2
        // AAC's three profiles, MPEG-1 and MPEG-2 audio (whose frames name their layer), AC-3, E-AC-3.
        switch (*objectType) {
        case 0x40:
        case 0x66:
        case 0x67:
        case 0x68:
            return AudioEncoding::aac();
        case 0x69:
        case 0x6B: {
            const AudioEncoding layer = movMpegAudioLayer(peekBytes(track->sampleTable().location(0), 4));
            if (layer == AudioEncoding::unknown())
                qCWarning(lcReader) << "MovAudioStream: mp4a of MPEG audio without a frame header at its start";
            return layer;
        }
        case 0xA5:
            return AudioEncoding::ac3();
        case 0xA6:
            return AudioEncoding::eac3();
        }
        qCWarning(lcReader) << "MovAudioStream: mp4a of unhandled object type" << *objectType;
        return AudioEncoding::unknown();
    }
    if (format == "alac") {
        if (track->alacBits() == 0) {
            qCWarning(lcReader) << "MovAudioStream: alac without a usable alac atom";
            return AudioEncoding::unknown();
        }
        return AudioEncoding::alac(track->alacBits());
    }
    if (format == "ac-3")
        return AudioEncoding::ac3();
    if (format == "ec-3")
        return AudioEncoding::eac3();
    qCWarning(lcReader) << "Media::MovAudioStream: unhandled audio" << format;
    return AudioEncoding::unknown();
}

} // namespace Media
