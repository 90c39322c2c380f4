/*
 * Decodes one ancillary data packet by taking its fields strictly in the order they lie in the
 * data: line number, wrapping byte, sample coding, sample count, then the payload's array header
 * and bytes. The result is filled in only after every check has passed, so each early return gives
 * a default packet with `valid` false. The reader is not moved back on failure; it stays where the
 * failing check left it.
 */
#include "media/reader/mxf/AncPacket.h"

#include "core/binary/Reader.h"
#include "media/reader/ReaderLogging.h"

#include <iterator>

namespace Media::AncPacketCodings {

// What one coding value says about the samples, in the same numbering as the AncPacket fields of
// the same names.
struct SampleCoding
{
    int components;
    int bitDepth;
    bool parityError;
};

// The payload sample codings 4 to 12 of SMPTE 436, which carry whole bytes or 10-bit words; the
// 1-bit codings and anything else are not read.
constexpr int firstCoding = 4;
constexpr SampleCoding codings[] = {
    {1, 1, false}, {2, 1, false}, {3, 1, false}, // 8-bit luma, colour difference, both
    {1, 2, false}, {2, 2, false}, {3, 2, false}, // 10-bit
    {1, 1, true},  {2, 1, true},  {3, 1, true}, // 8-bit with parity errors
};

// Looks the value up in the table, whose first row stands for coding 4. Coding 7 gives index 3,
// which is 10-bit luma; 3 gives -1 and 13 gives 9, one past the last row, so both are refused.
// `coding` is left untouched when the result is false.
bool sampleCoding(quint8 value, SampleCoding& coding)
{
    const int index = int(value) - firstCoding;
    if (index < 0 || index >= int(std::size(codings)))
        return false;
    coding = codings[index];
    return true;
}

} // namespace Media::AncPacketCodings

AncPacket AncPacket::read(Binary::Reader& reader)
{
    const std::optional<quint16> line = reader.readUInt16();
    const std::optional<quint8> wrapping = reader.readUInt8();
    if (!line || !wrapping)
        return {};
    // The byte holds two values: 0x12 gives space 1 (horizontal) and field type 2 (field 1).
    const int space = *wrapping >> 4;
    const int field = *wrapping & 0x0f;
    if (space > 1 || field < 1 || field > 4) {
        // The byte has already been read, hence the position less 1.
        qCWarning(Media::lcReader) << "Media::AncPacket::read: unexpected wrapping type" << int(*wrapping) << "in"
                                   << reader.sourceName() << "at" << reader.position() - 1;
        return {};
    }
    const std::optional<quint8> codingValue = reader.readUInt8();
    Media::AncPacketCodings::SampleCoding coding{};
    if (!codingValue)
        return {};
    if (!Media::AncPacketCodings::sampleCoding(*codingValue, coding)) {
        qCWarning(Media::lcReader) << "Media::AncPacket::read: unexpected sample coding" << int(*codingValue) << "in"
                                   << reader.sourceName() << "at" << reader.position() - 1;
        return {};
    }
    const std::optional<quint16> samples = reader.readUInt16();
    const std::optional<quint32> arrayCount = reader.readUInt32();
    const std::optional<quint32> elementSize = reader.readUInt32();
    if (!samples || !arrayCount || !elementSize)
        return {};
    // With one-byte elements the count is also the payload's length in bytes, which the checks and
    // the read below rely on.
    if (*elementSize != 1) {
        qCWarning(Media::lcReader) << "Media::AncPacket::read: expected a byte array, not elements of" << *elementSize
                                   << "bytes, in" << reader.sourceName() << "at" << reader.position() - 4;
        return {};
    }
    // The count comes from the file: compared with what is there before anything is read.
    if (qint64(*arrayCount) > reader.bytesLeft()) {
        qCWarning(Media::lcReader) << "Media::AncPacket::read: not enough bytes found in array" << *arrayCount << "left"
                                   << reader.bytesLeft() << "in" << reader.sourceName() << "at" << reader.position();
        return {};
    }
    AncPacket packet;
    packet.payload = reader.readBytes(int(*arrayCount));
    // Bytes counted as left may still fail to arrive, so the length is checked again before the
    // packet becomes valid.
    if (packet.payload.size() != int(*arrayCount)) {
        qCWarning(Media::lcReader) << "Media::AncPacket::read: not enough bytes found in array" << *arrayCount << "in"
                                   << reader.sourceName() << "at" << reader.position();
        return {};
    }
    packet.valid = true;
    packet.lineNumber = *line;
    packet.vertical = space == 0;
    packet.fieldType = field;
    packet.components = coding.components;
    packet.bitDepth = coding.bitDepth;
    packet.parityError = coding.parityError;
    // Taken as the data states it; it is not compared with the payload's size.
    packet.sampleCount = *samples;
    return packet;
}
