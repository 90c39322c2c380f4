/*
 * Builds the bytes of a counting-video file from a layout, and reads packet headers back. The
 * layout is first turned into a list of packets in decode order; the writer then emits a
 * fixed-size header, a table with one entry per packet, and the packets themselves. Numbers are
 * little-endian throughout, and the parser undoes what the writer did for a single packet.
 */
#include "testing/media/CountingVideo.h"

#include <QtCore/QFile>
#include <QtCore/QtEndian>

namespace Testing::CountingVideo {

namespace {

// Writes the low byte first and drops what does not fit: 0x1234 in 2 bytes becomes 34 12.
void appendLe(QByteArray& bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i)));
}

bool isAnchor(const Layout& layout, int frame)
{
    if (frame < layout.cutFrames)
        return true;
    const int inGop = (frame - layout.cutFrames) % layout.gopLength;
    const bool lastOfFile = frame == layout.frameCount - 1;
    const bool lastOfGop = inGop == layout.gopLength - 1;
    return inGop % (layout.bFrames + 1) == 0 || lastOfFile || (!layout.openGops && lastOfGop);
}

} // namespace

// Each anchor goes out before the B pictures it closes. The default layout gives 0, 3, 1, 2, 6, 4,
// 5, 9, 7, 8, 11, 10, 12 and so on. As the last frame is an anchor, each frame appears exactly
// once.
QList<PacketEntry> packets(const Layout& layout)
{
    QList<PacketEntry> order;
    int previousAnchor = -1;
    for (int frame = 0; frame < layout.frameCount; ++frame) {
        if (!isAnchor(layout, frame))
            continue;
        PacketEntry anchor;
        anchor.frame = frame;
        const bool intra = frame >= layout.cutFrames && (frame - layout.cutFrames) % layout.gopLength == 0;
        anchor.type = intra ? Intra : Predicted;
        anchor.flags = intra ? (KeyFlag | (layout.sequenceHeaders ? SequenceHeaderFlag : 0)) : 0;
        order.append(anchor);
        for (int b = previousAnchor + 1; b < frame; ++b)
            order.append(PacketEntry{b, Bidirectional, 0});
        previousAnchor = frame;
    }
    return order;
}

QByteArray fileBytes(const Layout& layout)
{
    const QList<PacketEntry> entries = packets(layout);
    QByteArray header;
    header.append("RZCV");
    appendLe(header, quint32(layout.encodingId), 4);
    appendLe(header, quint32(layout.width), 2);
    appendLe(header, quint32(layout.height), 2);
    appendLe(header, quint32(layout.rate.numerator()), 4);
    appendLe(header, quint32(layout.rate.denominator()), 4);
    appendLe(header, quint32(qMax(layout.averageRate.numerator(), 0)), 4);
    appendLe(header, quint32(qMax(layout.averageRate.denominator(), 0)), 4);
    appendLe(header, quint32(layout.frameCount), 4);
    appendLe(header, quint32(entries.size()), 4);
    appendLe(header, quint32(layout.audioFrequency), 4);
    appendLe(header, quint32(layout.audioChannels), 2);
    // The fields above take 42 bytes; zeros fill the header up to its fixed 48.
    header.append(HeaderBytes - header.size(), '\0');

    QByteArray table;
    QByteArray body;
    // Table offsets count from the start of the file, so the body's start has to be known first:
    // 30 packets give 48 + 16 * 30 = 528.
    const int bodyStart = HeaderBytes + TableEntryBytes * entries.size();
    for (const PacketEntry& entry : entries) {
        QByteArray packet("PK");
        packet.append(char(entry.type));
        packet.append(char(entry.flags));
        appendLe(packet, quint32(entry.frame), 4);
        appendLe(packet, quint32(layout.width), 2);
        appendLe(packet, quint32(layout.height), 2);
        if (entry.flags & SequenceHeaderFlag) {
            const Media::Timecode& tc = layout.timecode;
            for (int field : {tc.hours(), tc.minutes(), tc.seconds(), tc.frames()})
                packet.append(char(field));
            appendLe(packet, quint32(tc.frameRate().numerator()), 2);
            appendLe(packet, quint32(tc.frameRate().denominator()), 2);
        }
        // Packets of different sizes, as encoded pictures are.
        packet.append(entry.frame % 5 + (entry.type == Intra ? 8 : 0), char(entry.frame));
        // With the default layout frame 0 takes 12 + 8 + 8 = 28 bytes at offset 528, and the next
        // packet, frame 3, takes 12 + 3 = 15 bytes at 556.
        appendLe(table, quint32(entry.frame), 4);
        table.append(char(entry.type));
        table.append(char(entry.flags));
        // Two zero bytes bring the entry to its fixed 16.
        appendLe(table, 0, 2);
        appendLe(table, quint32(bodyStart + body.size()), 4);
        appendLe(table, quint32(packet.size()), 4);
        body.append(packet);
    }
    return header + table + body;
}

bool write(const QString& path, const Layout& layout)
{
    const QByteArray bytes = fileBytes(layout);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

quint32 littleEndianAt(const QByteArray& bytes, int at, int size)
{
    // Starts from the highest byte, so 34 12 reads back as 0x1234.
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

std::optional<PacketHeader> parsePacket(const QByteArray& bytes)
{
    if (bytes.size() < PacketHeaderBytes || !bytes.startsWith("PK"))
        return std::nullopt;
    PacketHeader header;
    header.type = quint8(bytes.at(2));
    header.flags = quint8(bytes.at(3));
    header.frame = int(littleEndianAt(bytes, 4, 4));
    header.width = int(littleEndianAt(bytes, 8, 2));
    header.height = int(littleEndianAt(bytes, 10, 2));
    // A frame number with its top bit set turns negative in the conversion to int and is refused
    // here.
    if (header.type < Intra || header.type > Predicted || header.frame < 0)
        return std::nullopt;
    if (header.flags & SequenceHeaderFlag) {
        // The flag promises 8 more bytes; a packet too short for them is refused before they are
        // read.
        if (bytes.size() < PacketHeaderBytes + SequenceHeaderBytes)
            return std::nullopt;
        const auto field = [&](int i) { return int(quint8(bytes.at(PacketHeaderBytes + i))); };
        const Media::FrameRate rate(qint32(littleEndianAt(bytes, PacketHeaderBytes + 4, 2)),
                                    qint32(littleEndianAt(bytes, PacketHeaderBytes + 6, 2)), false);
        header.timecode = Media::Timecode(field(0), field(1), field(2), field(3), rate);
    }
    return header;
}

} // namespace Testing::CountingVideo
