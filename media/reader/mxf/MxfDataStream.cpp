/*
 * Turns the ancillary data elements of an MXF file into lists of frame data, one element per call.
 * readFrameData copies the stream's current bytes, consumes them and passes the copy to
 * parseAncElement, which is static and needs no stream. Packets are read in sequence from a
 * buffer, so the position left by one is where the next begins.
 */
#include "media/reader/mxf/MxfDataStream.h"

#include "core/binary/Reader.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/AncPacket.h"

#include <QtCore/QBuffer>

namespace Media {

MxfDataStream::MxfDataStream(Mxf::PacketReader* reader, int component)
    : IndexedMxfStream(reader, component)
{
    setDataKind(mxfDataKind);
}

FrameDataList MxfDataStream::readFrameData()
{
    const Mem::Section bytes = data();
    const Mem::ReadAccess access = bytes.read();
    if (!access || access.length() <= 0)
        return {};
    const QByteArray element(reinterpret_cast<const char*>(access.constData()), access.length());
    // The whole element is consumed before it is parsed, so a bad packet inside it doesn't hold
    // the stream back. The byte array above is a deep copy and doesn't depend on the section.
    consume(access.length());
    return parseAncElement(element);
}

FrameDataList MxfDataStream::parseAncElement(const QByteArray& element)
{
    QByteArray copy = element;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Binary::Reader reader(&buffer);
    QList<FrameData> frameData;
    const std::optional<quint16> count = reader.readUInt16();
    // Without a readable count the loop never runs and the result is an empty list that still
    // carries the data kind.
    for (int i = 0; count && i < *count; ++i) {
        const AncPacket packet = AncPacket::read(reader);
        if (!packet.valid)
            break;
        // The packet is already read in full here, so passing over it leaves the reader at the
        // next one.
        if (packet.bitDepth != 1) {
            qCWarning(lcReader) << "Media::MxfDataStream::parseAncElement: 10-bit anc packet ignored at"
                                << reader.position() << "of its element";
            continue;
        }
        // DID, SDID and the data count come first; the user data is the rest of the sample count,
        // which the file states apart from the array's length.
        if (packet.sampleCount < 3 || packet.sampleCount > packet.payload.size()) {
            qCWarning(lcReader)
                << "Media::MxfDataStream::parseAncElement: anc packet sample count does not fit its payload"
                << packet.sampleCount << packet.payload.size() << "at" << reader.position() << "of its element";
            continue;
        }
        // Byte 2, the data count, is skipped without being compared. With a sample count of 11 and
        // a payload of 16 bytes, the user data is bytes 3 to 10; a sample count of 3 gives empty
        // user data.
        frameData.append(FrameData(packet.lineNumber, packet.vertical ? 1 : 0, packet.fieldType, packet.components,
                                   packet.bitDepth, packet.parityError ? 1 : 0, quint8(packet.payload.at(0)),
                                   quint8(packet.payload.at(1)), packet.payload.mid(3, packet.sampleCount - 3)));
    }
    return FrameDataList(frameData, mxfDataKind);
}

} // namespace Media
