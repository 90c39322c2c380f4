// The "fmt " chunk of RIFF WAVE files as the Multimedia Programming Interface and Data
// Specifications 1.0 and the WAVE_FORMAT_EXTENSIBLE note describe it: a format tag, or for tag
// 0xFFFE a sub-format GUID whose first two bytes are the tag.
#include "media/reader/wav/WavFormat.h"

#include "core/binary/Reader.h"
#include "media/reader/ReaderLogging.h"

#include <QtCore/QByteArray>

namespace Wav {

namespace {

constexpr int BasicFormatBytes = 16;
// The extension size, valid bits, channel mask and GUID: 2 + 2 + 4 + 16 = 24.
constexpr int ExtensionBytes = 24;

// The common tail of the KSDATAFORMAT_SUBTYPE GUIDs after their two tag bytes.
const char ExtensibleGuidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

Format::Kind kindForTag(quint16 tag)
{
    switch (tag) {
    case 1:
        return Format::IntegerPcm;
    case 3:
        return Format::IeeeFloat;
    case 6:
        return Format::ALaw;
    case 7:
        return Format::MuLaw;
    default:
        return Format::Unknown;
    }
}

} // namespace

// The members are set only at the very end, so each early return leaves the format at Unknown and
// zeros, never half filled.
Format::Format(Binary::Reader body)
{
    const qint64 start = body.position();
    std::optional<quint16> tag = body.readUInt16();
    const std::optional<quint16> channels = body.readUInt16();
    const std::optional<quint32> frequency = body.readUInt32();
    const std::optional<quint32> byteRate = body.readUInt32();
    // The byte rate and block alignment must be present but are not used further; the frame size
    // comes from bits and channels.
    const std::optional<quint16> blockAlign = body.readUInt16();
    const std::optional<quint16> bits = body.readUInt16();
    if (!tag || !channels || !frequency || !byteRate || !blockAlign || !bits) {
        qCWarning(Media::lcFileFormat) << "Wav::Format: \"fmt \" chunk shorter than" << BasicFormatBytes << "bytes in"
                                       << body.sourceName() << "at" << start;
        return;
    }
    // The extension is recognised by length, not by tag. A 40-byte body has 40 - 16 = 24 bytes
    // left and qualifies; an 18-byte one has 2 left and keeps its plain tag.
    if (body.bytesLeft() >= ExtensionBytes) {
        const std::optional<quint16> extensionSize = body.readUInt16();
        // The valid bits do not alter the bit depth: 24 valid bits in 32-bit samples stay 32, the
        // size that determines the frame length.
        const std::optional<quint16> validBits = body.readUInt16();
        const std::optional<quint32> channelMask = body.readUInt32();
        const QByteArray guid = body.readBytes(16);
        if (!extensionSize || !validBits || !channelMask || guid.size() != 16)
            return;
        // An all-zero GUID names no sub-format, so the tag from the head of the chunk stays in
        // force.
        if (guid.count('\0') == guid.size()) {
            qCDebug(Media::lcFileFormat) << "NULL subformat.  ignore extension atom";
        } else if (guid.mid(2) == QByteArray(ExtensibleGuidTail, sizeof ExtensibleGuidTail - 1)) {
            // The tag is stored low byte first: 03 00 gives 3 + 256 * 0 = 3, IEEE float. The
            // quint8 casts keep bytes from 0x80 up from counting as negative where char is signed.
            tag = quint16(quint8(guid.at(0)) + 256 * quint8(guid.at(1)));
        } else {
            qCDebug(Media::lcFileFormat) << "unknown subformat guid" << guid.toHex() << "in" << body.sourceName()
                                         << "at" << start;
            return;
        }
    }
    if (*bits < 1 || *bits > 200) {
        qCWarning(Media::lcFileFormat) << "Wav::Format: implausible bit depth" << *bits << "in" << body.sourceName()
                                       << "at" << start;
        return;
    }
    // The upper bound also ensures that the unsigned value fits the qint32 it is stored in.
    if (*frequency < 1000 || *frequency > 200000) {
        qCWarning(Media::lcFileFormat) << "Wav::Format: implausible frequency" << *frequency << "in"
                                       << body.sourceName() << "at" << start;
        return;
    }
    if (*channels < 1 || *channels > 100) {
        qCWarning(Media::lcFileFormat) << "Wav::Format: implausible channel count" << *channels << "in"
                                       << body.sourceName() << "at" << start;
        return;
    }
    // An unknown tag still keeps its bits, channels and frequency, so frames can be counted
    // although the kind is not playable.
    m_kind = kindForTag(*tag);
    if (m_kind == Unknown)
        qCDebug(Media::lcFileFormat) << "Wav::Format: unknown tag" << *tag;
    m_bits = *bits;
    m_channels = *channels;
    m_frequency = qint32(*frequency);
}

} // namespace Wav
