/*
 * Parses an MPEG-4 "esds" payload into its object type and, where they can be read, a sample rate
 * and channel count. read steps through the nested descriptors in their fixed order and passes the
 * same reader on to readAudioDecoderConfig. A problem up to the stream type gives null; one in the
 * audio configuration just leaves values unset.
 */
#include "media/reader/mov/EsDescriptor.h"

#include "media/reader/ReaderLogging.h"

namespace Mov {

namespace EsDescriptorReading {

// A descriptor length: up to four bytes, seven bits each, the top bit marking another.
bool skipDescriptorLength(Binary::Reader& reader)
{
    // The length itself is not kept, since the fields are read one by one. The bytes 80 80 80 22
    // and a single 22 (hex) both mean 34.
    for (int i = 0; i < 4; ++i) {
        const std::optional<quint8> byte = reader.readUInt8();
        if (!byte)
            return false;
        if (!(*byte & 0x80))
            return true;
    }
    return true;
}

void readAudioDecoderConfig(Binary::Reader& reader, EsDescriptor& descriptor)
{
    static const int rates[]
        = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    const std::optional<quint8> tag = reader.readUInt8();
    if (!tag)
        return;
    if (*tag != 5) {
        qCWarning(Media::lcFileFormat)
            << "EsDescriptor::readAudioDecoderConfig: expected decoder config descriptor tag";
        return;
    }
    if (!skipDescriptorLength(reader))
        return;
    const std::optional<quint16> a = reader.readUInt16();
    if (!a)
        return;
    // From the top, the word holds object type, frequency index and channel configuration. 0x1210
    // gives type 2, index 4 (44100) and 2 channels.
    const int objectType = (*a >> 11) & 15;
    if (objectType == 0 || objectType >= 7)
        return;
    const int frequencyIndex = (*a >> 7) & 15;
    // Indexes 13 to 15 lie past the table and leave the rate unset.
    if (frequencyIndex <= 12)
        descriptor.sampleRate = rates[frequencyIndex];
    const int channels = (*a >> 3) & 15;
    // Configuration 7 stands for eight channels; 0 leaves the count unset, so the track keeps its
    // own.
    if (channels == 7)
        descriptor.channelCount = 8;
    else if (channels != 0)
        descriptor.channelCount = channels;
}

} // namespace EsDescriptorReading

using namespace EsDescriptorReading;

std::unique_ptr<EsDescriptor> EsDescriptor::read(Binary::Reader reader)
{
    // Skips the atom's version and flags.
    if (!reader.skipBytes(4))
        return nullptr;
    std::optional<quint8> tag = reader.readUInt8();
    if (!tag)
        return nullptr;
    if (*tag != 3) {
        qCWarning(Media::lcFileFormat) << "Mov:EsDescriptor: expected ES descr tag" << reader.sourceName();
        return nullptr;
    }
    if (!skipDescriptorLength(reader) || !reader.skipBytes(2))
        return nullptr;
    const std::optional<quint8> flags = reader.readUInt8();
    if (!flags)
        return nullptr;
    // The top flag bit announces a two-byte id, which has to be skipped to reach the next tag.
    if ((*flags & 0x80) && !reader.skipBytes(2))
        return nullptr;
    if (*flags & 0x40) {
        qCWarning(Media::lcFileFormat) << "Mov::EsDescriptor: can't handle url in esds" << reader.sourceName();
        return nullptr;
    }
    tag = reader.readUInt8();
    if (!tag)
        return nullptr;
    if (*tag != 4) {
        qCWarning(Media::lcFileFormat) << "Mov::EsDescriptor: expected decoder config descriptor tag"
                                       << reader.sourceName();
        return nullptr;
    }
    if (!skipDescriptorLength(reader))
        return nullptr;
    const std::optional<quint8> objectType = reader.readUInt8();
    const std::optional<quint8> streamType = reader.readUInt8();
    if (!objectType || !streamType)
        return nullptr;
    // The stream type sits in the upper six bits: 0x10 to 0x13 are visual and 0x14 to 0x17 audio.
    if (*streamType < 0x10 || *streamType > 0x17) {
        qCWarning(Media::lcFileFormat) << "Mov::EsDescriptor: expected a visual or audio stream" << *streamType;
        return nullptr;
    }
    // Passes over the buffer size and the two bit rates, which are not used here.
    reader.skipBytes(3 + 4 + 4);
    auto descriptor = std::make_unique<EsDescriptor>();
    descriptor->objectTypeIndication = *objectType;
    // MPEG-1 and MPEG-2 audio carry no decoder-specific configuration: the SL config follows.
    if (*objectType != 0x69 && *objectType != 0x6B)
        readAudioDecoderConfig(reader, *descriptor);
    return descriptor;
}

} // namespace Mov
