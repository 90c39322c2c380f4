// The IFF/RIFF chunk walker and the binary readers over a file's bytes (WAV, AVI, AIFF headers).
#include "FuzzSupport.h"
#include "core/binary/BitReader.h"
#include "core/binary/Iff.h"
#include "core/mem/Block.h"
#include "core/mem/Section.h"

#include <QtCore/QBuffer>

namespace {

constexpr int MaximumDepth = 6;

// Reads the chunk's first values the way header parsers do, then its sub-chunks.
void walk(Binary::IffContainer container, int depth)
{
    if (container.isNull() || depth > MaximumDepth)
        return;
    container.typeText();
    for (Binary::IffChunk chunk = container.next(); !chunk.isNull(); chunk = container.next()) {
        chunk.idText();
        Binary::Reader reader = chunk.reader();
        reader.readUInt16();
        reader.readUInt32();
        reader.readUInt64();
        reader.readDouble64();
        reader.readBytes(int(qMin<qint64>(reader.bytesLeft(), 64)));
        reader.skipBytes(-4);
        reader.seek(reader.size() / 2);
        reader.subReaderToEnd().readUInt8();
        walk(chunk.asContainer(), depth + 1);
    }
}

void readBits(Fuzz::Input& input, const QByteArray& bytes)
{
    const Mem::BlockPtr block = Mem::Block::create(bytes);
    Binary::BitReader bits{Mem::Section(block)};
    while (bits.bitsLeft() > 0 && !input.atEnd()) {
        const int step = input.choice(3);
        if (step == 0 && !bits.readBits(input.choice(65)))
            break;
        if (step == 1 && !bits.skipBits(input.choice(65)))
            break;
        if (step == 2 && !bits.findPattern(QByteArray::fromHex("000001")))
            break;
    }
}

} // namespace

FUZZ_TARGET(binary)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int mode = input.byte();
    QByteArray bytes = input.rest();
    if (mode & 0x80) {
        // The steps of the bit reader come from the front of the input, the bits from the rest.
        Fuzz::Input steps(data, size);
        steps.byte();
        readBits(steps, bytes);
        return 0;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const Binary::Reader reader(&buffer, mode & 1 ? Binary::ByteOrder::LittleEndian : Binary::ByteOrder::BigEndian);
    const bool zeroSizeToEnd = mode & 2;
    if (mode & 4)
        walk(Binary::Riff(reader).topLevel(zeroSizeToEnd), 0);
    else
        walk(Binary::Iff(reader).topLevel(zeroSizeToEnd), 0);
    Binary::Reader sub = reader.createSubReader(qint64(qint8(mode)), qint64(bytes.size()) - mode);
    sub.readUInt32();
    return 0;
}
