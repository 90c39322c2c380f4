/*
 * Reads sound descriptions and maps audio positions to samples of the track's table.
 * readSampleDescription comes first: it sets channels, rate and packing from the versioned fields,
 * lets the child atoms override them, and for PCM gives the table its constant sample size. The
 * position lookups then go through packetAtPosition, which divides by a fixed packet length or,
 * with variable durations, searches the table by time.
 */
#include "media/reader/mov/AudioTrack.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mov/MovAtoms.h"

#include <QtCore/QtEndian>

#include <cmath>
#include <limits>

namespace Mov {

double AudioTrack::nominalFrameDuration() const
{
    // With constant durations the first sample speaks for them all.
    if (!hasVariableDurations())
        return double(sampleTable().sampleDuration(0));
    const qint64 count = sampleTable().sampleCount();
    if (count <= 0)
        return 0.0;
    // Fragmented files leave the media header's duration at 0; their samples carry it.
    const qint64 total = mediaHeader().duration > 0 ? mediaHeader().duration : sampleTable().totalDuration();
    // The mean sample duration: 10 samples with a total of 10000 give 1000.
    return double(total) / double(count);
}

double AudioTrack::nominalDuration() const
{
    if (!hasVariableDurations())
        return Track::nominalDuration();
    const qint64 last = sampleTable().sampleCount() - 1;
    if (last < 0)
        return 0;
    // The end of the last sample: one that starts at 9216 and lasts 500 gives 9716.
    return double(sampleTable().decodeTime(last) + sampleTable().sampleDuration(last));
}

// Reads the fields that versions 0 and 1 share. The reader comes by reference, so version 1 goes
// on with its four extra words right after them.
bool AudioTrack::readVersion0Fields(Binary::Reader& reader)
{
    if (!reader.skipBytes(2 + 4))
        return false;
    const std::optional<quint16> channels = reader.readUInt16();
    const std::optional<quint16> sampleSize = reader.readUInt16();
    const std::optional<quint16> compressionId = reader.readUInt16();
    const std::optional<quint16> packetSize = reader.readUInt16();
    const std::optional<quint32> rate = reader.readUInt32();
    if (!channels || !sampleSize || !compressionId || !packetSize || !rate)
        return false;
    // The id is a signed field: 0xFFFE in the file reads as -2, QuickTime's mark for compressed
    // sound.
    m_compressed = qint16(*compressionId) == -2;
    m_channelCount = m_streamChannelCount = qint16(*channels);
    m_sampleSize = qint16(*sampleSize);
    // The rate is 16.16 fixed point, so 0xBB800000 gives 48000 and any fraction is dropped.
    m_sampleRate = int(*rate / 65536);
    // Version 1 divides by this count, so 0 must not get through. A stored value above 32767 has
    // turned negative in the qint16 cast and is refused as well.
    if (m_channelCount <= 0) {
        qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: bad channel count" << m_channelCount;
        return false;
    }
    return true;
}

// Sets the width that the format code implies. For "lpcm" it comes from m_sampleSize, which the
// caller must have set before. Samples per packet are cleared, as they describe compressed
// packets.
bool AudioTrack::bytesPerSampleFromFormat()
{
    const QByteArray f = format();
    m_samplesPerPacket.reset();
    if (f == "lpcm")
        m_bytesPerSample = m_sampleSize / 8;
    else if (f == "sowt" || f == "twos")
        m_bytesPerSample = 2;
    else if (f == "in24" || f == "s24b")
        m_bytesPerSample = 3;
    else if (f == "fl32" || f == "f32l" || f == "f32b" || f == "in32")
        m_bytesPerSample = 4;
    else {
        qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: don't know uncompressed format" << f;
        return false;
    }
    return true;
}

namespace {

// The formats of QuickTime's uncompressed sound, which version-0 descriptions carry.
bool movFormatNamesPcm(const QByteArray& format)
{
    // The codes are compared as four characters, so the space in "raw " is part of the name.
    static const char* const formats[]
        = {"raw ", "NONE", "twos", "sowt", "in24", "in32", "s24b", "fl32", "fl64", "f32l", "f32b", "lpcm"};
    for (const char* pcm : formats) {
        if (format == pcm)
            return true;
    }
    return false;
}

} // namespace

bool AudioTrack::readSampleDescription(Binary::Reader reader)
{
    const std::optional<quint16> version = reader.readUInt16();
    if (!version)
        return false;
    const QByteArray f = format();
    // The ISO form of "alac" leaves the QuickTime compression id at 0, as the ISO sample entries of
    // codings this reader does not decode ("Opus", "fLaC") do: those are compressed audio, not PCM,
    // and their stream names them as codings it does not read.
    if (*version == 0 && (f == "mp4a" || f == "ac-3" || f == "ec-3" || f == "alac" || !movFormatNamesPcm(f))) {
        if (!reader.skipBytes(2 + 4))
            return false;
        const std::optional<quint16> channels = reader.readUInt16();
        const std::optional<quint16> sampleSize = reader.readUInt16();
        // The four bytes skipped here are the compression id and packet size; in this branch the
        // format code alone decides that the audio is compressed.
        if (!channels || !sampleSize || !reader.skipBytes(2 + 2))
            return false;
        const std::optional<quint32> rate = reader.readUInt32();
        if (!rate)
            return false;
        m_sampleRate = int(*rate / 65536);
        // A provisional count: an "esds", "alac", "dac3" or "dec3" atom read at the end may
        // replace it, and "esds" may replace the rate too.
        m_channelCount = m_streamChannelCount = qint16(*channels);
        m_sampleSize = qint16(*sampleSize);
        m_compressed = true;
        // Each packet's own length reaches the decoder; a short last packet is how the sound ends.
        if (hasIrregularDurations())
            qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: samples have different durations";
        // The duration of the first sample, which in fragmented files arrives with the fragments.
        m_samplesPerPacketFromTable = true;
    } else if (*version == 0) {
        if (!readVersion0Fields(reader))
            return false;
        if (m_compressed) {
            qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: version 0 audio but compressed";
            return false;
        }
        // 16 bits give 2 bytes per sample.
        m_bytesPerSample = m_sampleSize / 8;
    } else if (*version == 1) {
        if (!readVersion0Fields(reader))
            return false;
        const std::optional<quint32> samplesPerPacket = reader.readUInt32();
        const std::optional<quint32> bytesPerPacket = reader.readUInt32();
        const std::optional<quint32> bytesPerFrame = reader.readUInt32();
        const std::optional<quint32> bytesPerSample = reader.readUInt32();
        if (!samplesPerPacket || !bytesPerPacket || !bytesPerFrame || !bytesPerSample)
            return false;
        if (m_compressed) {
            m_bytesPerSample.reset();
            // Clamped so that a large word cannot turn negative as an int: 0xFFFFFFFF becomes
            // 2147483647.
            m_samplesPerPacket = int(qMin<quint32>(*samplesPerPacket, std::numeric_limits<int>::max()));
            // qtmux leaves the four words 0 for AC-3: the sample durations are what each packet holds.
            if (*samplesPerPacket == 0)
                m_samplesPerPacketFromTable = true;
        } else {
            // Big-endian is the starting value for version 1 PCM. It has to be set before the
            // extension atoms are read, since an "enda" atom there may change it.
            m_bigEndian = true;
            // Bytes per packet cover one channel, so 3 gives 24 bits. The cap keeps the product at
            // 8388608 or less, within an int. This line must precede bytesPerSampleFromFormat,
            // which reads m_sampleSize for "lpcm".
            m_sampleSize = int(qMin<quint32>(*bytesPerPacket, 1 << 20) * 8);
            if (!bytesPerSampleFromFormat())
                return false;
            // This check and the ones after it log a mismatch but still accept the description.
            if (*samplesPerPacket != 1)
                qCWarning(Media::lcFileFormat)
                    << "Mov::AudioTrack: bad samples per packet for uncompressed" << *samplesPerPacket;
            // The divisor is at least 1, because readVersion0Fields refuses smaller counts.
            if (*bytesPerFrame % quint32(m_channelCount) != 0)
                qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: bytes per frame" << *bytesPerFrame
                                               << "not divisible by channel count" << m_channelCount;
            else if (qint64(*bytesPerFrame / quint32(m_channelCount)) != *m_bytesPerSample)
                qCWarning(Media::lcFileFormat)
                    << "Mov::AudioTrack: calculated bytes per sample" << *bytesPerFrame / quint32(m_channelCount)
                    << "doesn't match expected value from fourcc" << f;
            if (qint64(*bytesPerPacket) != *m_bytesPerSample) {
                // "sowt" and "twos" name a byte order more than a width: qtmux, among others, keeps 8-,
                // 24- and 32-bit samples under them, in a description whose own sizes agree on the width.
                const bool widthFromDescription = (f == "sowt" || f == "twos") && *bytesPerPacket >= 1
                    && *bytesPerPacket <= 4 && *bytesPerFrame == *bytesPerPacket * quint32(m_channelCount);
                // Stereo "sowt" with 3 bytes per packet and 6 per frame passes, as 6 = 3 * 2, and
                // its width becomes 3 instead of the 2 set from the format code.
                if (widthFromDescription)
                    m_bytesPerSample = int(*bytesPerPacket);
                else
                    qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: bytes per packet" << *bytesPerPacket
                                                   << "doesn't match expected from fourcc" << f;
            }
        }
    } else if (*version == 2) {
        // Version 2 keeps these 22 bytes in the old layout; the rate and channel count that matter
        // follow in wider types.
        if (!reader.skipBytes(2 + 4 + 2 + 2 + 2 + 2 + 4 + 4))
            return false;
        const std::optional<double> rate = reader.readDouble64();
        const std::optional<quint32> channels = reader.readUInt32();
        if (!rate || !channels || !reader.skipBytes(4))
            return false;
        const std::optional<quint32> bits = reader.readUInt32();
        const std::optional<quint32> flags = reader.readUInt32();
        const std::optional<quint32> bytesPerPacket = reader.readUInt32();
        const std::optional<quint32> framesPerPacket = reader.readUInt32();
        if (!bits || !flags || !bytesPerPacket || !framesPerPacket)
            return false;
        // Checked before the cast, because converting NaN or an out-of-range double to int is
        // undefined. Such rates become 0, while 44099.6 rounds to 44100.
        m_sampleRate = std::isfinite(*rate) && *rate > 0 && *rate < 1e9 ? int(std::floor(*rate + 0.5)) : 0;
        // Counts above 2147483647 turn negative here and are refused below.
        m_channelCount = m_streamChannelCount = qint32(*channels);
        if (m_channelCount <= 0) {
            qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: bad channel count" << m_channelCount;
            return false;
        }
        m_compressed = f != "lpcm";
        // Bit 1 marks big-endian and bit 0 floating point, so flags of 3 mean big-endian floats.
        // They are stored apart from m_bigEndian, which version 1 and "enda" set.
        m_bigEndianFlag = (*flags & 2) != 0;
        m_floatFlag = (*flags & 1) != 0;
        m_sampleSize = int(qMin<quint32>(*bits, 1024));
        if (m_compressed) {
            m_samplesPerPacket = int(qMin<quint32>(*framesPerPacket, std::numeric_limits<int>::max()));
            m_bytesPerSample.reset();
        } else {
            m_samplesPerPacket.reset();
            m_bytesPerSample = m_sampleSize / 8;
        }
    } else {
        qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: unknown sample desc version" << *version;
        return false;
    }
    // Comes after the versioned fields, so that values from the atoms win, and before the constant
    // size below, which depends on the channel count.
    readExtensionAtoms(reader.subReaderToEnd());
    // One table sample of PCM is a frame across all channels: 2 bytes in stereo make 4.
    if (!m_compressed)
        mutableSampleTable().setConstantSampleSize(qint64(m_bytesPerSample.value_or(0)) * m_channelCount);
    return true;
}

// Walks the atoms in file order, so a later one overrides an earlier one. "wave" is a container
// that can hold the same atoms, hence the recursion.
void AudioTrack::readExtensionAtoms(const Binary::Reader& reader)
{
    Parser parser(reader);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        const AtomType& type = atom.type();
        Binary::Reader payload = parser.subReader(atom);
        if (type == "wave") {
            readExtensionAtoms(payload);
        } else if (type == "esds") {
            std::unique_ptr<EsDescriptor> descriptor = EsDescriptor::read(payload);
            if (descriptor && descriptor->sampleRate)
                m_sampleRate = *descriptor->sampleRate;
            if (descriptor && descriptor->channelCount)
                m_channelCount = m_streamChannelCount = *descriptor->channelCount;
            // The move comes last because the lines above still read the descriptor. A null one is
            // passed on too.
            setEsDescriptor(std::move(descriptor));
        } else if (type == "alac") {
            readAlacConfig(payload);
        } else if (type == "dac3" || type == "dec3") {
            readDolbyConfig(payload, type == "dec3");
        } else if (type == "enda") {
            const std::optional<quint16> value = payload.readUInt16();
            // A low byte of 0 means big-endian, and any other value, such as 1, little-endian.
            if (value)
                m_bigEndian = (*value & 0xFF) == 0;
        }
    }
}

void AudioTrack::readAlacConfig(Binary::Reader payload)
{
    // Version and flags, then the 24-byte ALACSpecificConfig: frame length, compatible version,
    // bit depth, three tuning bytes, channels, ...
    constexpr int configBytes = 4 + 24;
    // An "alac" atom under another format is passed over silently; under "alac" a wrong size is
    // logged. Every early return leaves m_alacConfig and the channel counts as they were.
    if (format() != "alac" || payload.size() < configBytes || payload.size() > 1024) {
        if (format() == "alac")
            qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: alac atom of" << payload.size() << "bytes ignored";
        return;
    }
    const QByteArray config = payload.readBytes(int(payload.size()));
    if (config.size() < configBytes)
        return;
    // Index 9: 4 bytes of version and flags, 4 of frame length and 1 of compatible version come
    // before the bit depth. The channel count is four bytes further, at 13.
    const int bits = quint8(config.at(4 + 4 + 1));
    const int channels = quint8(config.at(4 + 4 + 5));
    if (bits != 16 && bits != 20 && bits != 24 && bits != 32) {
        qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: alac with unhandled sample size" << bits;
        return;
    }
    if (channels <= 0 || channels > 8) {
        qCWarning(Media::lcFileFormat) << "Mov::AudioTrack: alac with bad channel count" << channels;
        return;
    }
    // Rebuilds the header that the payload lacks: a big-endian size that counts its own 8 bytes,
    // then the type. A 28-byte payload gives a size of 36.
    QByteArray atom(8, '\0');
    qToBigEndian(quint32(8 + config.size()), atom.data());
    atom.replace(4, 4, "alac");
    m_alacConfig = atom + config;
    m_alacBits = bits;
    m_channelCount = m_streamChannelCount = channels;
}

void AudioTrack::readDolbyConfig(Binary::Reader payload, bool enhanced)
{
    // The sample entry's channel count is a template 2 in MP4; the coding's own configuration
    // ("dac3": fscod(2) bsid(5) bsmod(3) acmod(3) lfeon(1); "dec3": data_rate(13) num_ind_sub(3), then
    // the first independent substream's fscod(2) bsid(5) reserved(1) asvc(1) bsmod(3) acmod(3)
    // lfeon(1)) says what the stream holds, as ffprobe reads it.
    const QByteArray bytes = payload.readBytes(int(qMin<qint64>(payload.size(), 64)));
    // The bit offset of acmod: 2 + 5 + 3 = 10 for "dac3", and 16 + 2 + 5 + 1 + 1 + 3 = 28 for
    // "dec3".
    const int first = enhanced ? 16 + 12 : 10;
    // Needs acmod's three bits and the lfeon bit after them; a shorter payload keeps the count
    // read so far.
    if (bytes.size() * 8 < first + 4)
        return;
    // Reads bits from the top of each byte down: bit 10 is in byte 1, shifted right by 5.
    auto bits = [&bytes](int at, int count) {
        int value = 0;
        for (int i = at; i < at + count; ++i)
            value = value << 1 | ((uchar(bytes.at(i / 8)) >> (7 - i % 8)) & 1);
        return value;
    };
    static const int acmodChannels[] = {2, 1, 2, 3, 3, 4, 4, 5};
    // Three bits index at most entry 7, the last one. acmod 7 with lfeon 1 gives 5 + 1 = 6
    // channels.
    m_channelCount = m_streamChannelCount = acmodChannels[bits(first, 3)] + bits(first + 3, 1);
}

int AudioTrack::samplesPerPacket() const
{
    // Looked up on each call and not stored, because the table may still be without samples when
    // the description is read.
    if (m_samplesPerPacketFromTable)
        return int(qMin<qint64>(sampleTable().sampleDuration(0), std::numeric_limits<int>::max()));
    return m_samplesPerPacket.value_or(0);
}

qint64 AudioTrack::sampleFrameCount() const
{
    if (!m_compressed)
        return frameCount();
    // With constant durations this is packets times their length; otherwise the track's duration
    // serves as the count.
    const qint64 packets = !hasVariableDurations() ? frameCount() * samplesPerPacket() : qint64(nominalDuration());
    // Compressed audio keeps whole packets, the encoder's priming among them; its length is the
    // edit's, as players give it.
    const qint64 edited = editedDuration();
    if (edited > 0 && mediaTimeScale() > 0 && m_sampleRate > 0) {
        // Converts media time to sample frames, rounded: 96000 at a time scale of 48000 and a rate
        // of 44100 gives 88200. The smaller value wins, so an edit cannot promise more than the
        // packets hold.
        const qint64 frames = qint64(double(edited) * m_sampleRate / double(mediaTimeScale()) + 0.5);
        return qMin(packets, frames);
    }
    return packets;
}

namespace {

qint64 audioFloorDivide(qint64 value, qint64 divisor)
{
    // C++ division rounds towards zero, which would put position -1 in packet 0. With a divisor of
    // 1024 this gives -1 for both -1 and -1024, so priming packets keep their own numbers.
    const qint64 quotient = value / divisor;
    return value % divisor != 0 && value < 0 ? quotient - 1 : quotient;
}

} // namespace

std::optional<qint64> AudioTrack::positionOrigin() const
{
    // Reading starts with the whole packet that holds the edit's start.
    const qint64 edit = editedStart();
    if (edit <= 0)
        return 0;
    // An edit that starts at or after the end of the media has no packet to begin with.
    if (edit >= sampleTable().totalDuration())
        return std::nullopt;
    const std::optional<qint64> sample = sampleTable().sampleAtTime(edit);
    if (!sample)
        return std::nullopt;
    // With packets of 1024, an edit starting at 2112 falls in sample 2, so position 0 lies at
    // 2048.
    return sampleTable().decodeTime(*sample);
}

std::optional<qint64> AudioTrack::packetAtPosition(qint64 position) const
{
    if (!hasVariableDurations()) {
        // A description that gives no samples per packet names no sample.
        const int length = samplesPerPacket();
        if (length <= 0)
            return std::nullopt;
        // For a length of 1024, position 1500 is in frame 1 and -1 in frame -1, which exists if
        // the edit skips at least one packet.
        const qint64 frame = audioFloorDivide(position, length);
        if (frame >= frameCount())
            return std::nullopt;
        const qint64 time = timeOfFrame(frame);
        // A time below 0 lies before the table's first sample.
        if (time < 0 || time >= sampleTable().totalDuration())
            return std::nullopt;
        return sampleTable().sampleAtTime(time);
    }
    const std::optional<qint64> origin = positionOrigin();
    // The origin is moved to the other side of the comparison, so a huge position is refused
    // before the sum below could overflow. With an origin of 2048 the lowest position accepted is
    // -2048.
    if (!origin || position < -*origin || position >= sampleTable().totalDuration() - *origin)
        return std::nullopt;
    return sampleTable().sampleAtTime(position + *origin);
}

std::optional<qint64> AudioTrack::packetStart(qint64 position) const
{
    if (!hasVariableDurations()) {
        const int length = samplesPerPacket();
        if (length <= 0 || !packetAtPosition(position))
            return std::nullopt;
        // Rounds down to a packet boundary: for a length of 1024, 1500 gives 1024 and -1 gives
        // -1024.
        return audioFloorDivide(position, length) * length;
    }
    const std::optional<qint64> sample = packetAtPosition(position);
    if (!sample)
        return std::nullopt;
    // Turns table time back into a position. packetAtPosition has already found an origin here, so
    // the fallback of 0 does not come into play.
    return sampleTable().decodeTime(*sample) - positionOrigin().value_or(0);
}

qint64 AudioTrack::firstPacketPosition() const
{
    if (!m_compressed || sampleTable().sampleCount() <= 0)
        return 0;
    if (!hasVariableDurations()) {
        const int length = samplesPerPacket();
        const qint64 step = qint64(frameDuration());
        if (length <= 0 || step <= 0)
            return 0;
        // The packets before frame 0's, no more than the table holds (the edit's start comes from
        // the file).
        const qint64 packets = qMin(audioFloorDivide(timeOfFrame(0), step), sampleTable().sampleCount());
        // Two packets of 1024 before the edit give -2048. The cap on the packet count keeps the
        // product within a quarter of the qint64 range, whatever length the file gives.
        return -qMin(packets, std::numeric_limits<qint64>::max() / 4 / length) * length;
    }
    // The first sample is at media time 0, which is the negated origin when counted as a position.
    return -positionOrigin().value_or(0);
}

qint64 AudioTrack::packetDurationAt(qint64 position) const
{
    const std::optional<qint64> sample = packetAtPosition(position);
    return sample ? sampleTable().sampleDuration(*sample) : 0;
}

Binary::Section AudioTrack::sampleLocationForPosition(qint64 position) const
{
    const std::optional<qint64> sample = packetAtPosition(position);
    // A position without a packet gives a default Section.
    return sample ? sampleTable().location(*sample) : Binary::Section();
}

} // namespace Mov
