#pragma once

#include "core/binary/Reader.h"

#include <QtCore/QByteArray>

namespace Binary {

// A four-character code as the number its bytes form in file order ("RIFF" is 0x52494646).
constexpr quint32 fourCC(const char (&code)[5])
{
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 | quint32(quint8(code[2])) << 8
        | quint32(quint8(code[3]));
}
QByteArray fourCCText(quint32 code);

class IffContainer;

// One chunk: its ID and a reader over exactly its body.
class IffChunk
{
public:
    IffChunk() = default;
    IffChunk(quint32 id, const Reader& body, bool zeroSizeToEnd);

    bool isNull() const { return m_null; }
    quint32 id() const { return m_id; }
    QByteArray idText() const { return fourCCText(m_id); }
    Reader reader() const { return m_body; }

    // The body read as a container: a 4-byte type followed by sub-chunks. Null when the type is missing.
    IffContainer asContainer() const;

private:
    quint32 m_id = 0;
    Reader m_body;
    bool m_zeroSizeToEnd = false;
    bool m_null = true;
};

// The sub-chunks of a container, handed out in file order by next().
class IffContainer
{
public:
    IffContainer() = default;
    // `chunks` covers the sub-chunks; with `zeroSizeToEnd` a chunk of size 0 reaches to the end of
    // its parent.
    IffContainer(quint32 type, const Reader& chunks, bool zeroSizeToEnd);

    bool isNull() const { return m_null; }
    quint32 type() const { return m_type; }
    QByteArray typeText() const { return fourCCText(m_type); }

    // The next sub-chunk; a null chunk when there are no more, or when a chunk's size passes the end
    // of the container (which ends the walk).
    IffChunk next();

private:
    quint32 m_type = 0;
    Reader m_chunks;
    bool m_zeroSizeToEnd = false;
    bool m_null = true;
};

// A chunk file whose top level holds one container chunk of a fixed ID. Chunk sizes are 32 bits in
// the format's own byte order.
class IffBase
{
public:
    IffBase(const Reader& reader, quint32 containerId, ByteOrder order);

    // The first top-level chunk as a container; null when there is none or its ID is not the
    // expected one.
    IffContainer topLevel(bool zeroSizeToEnd = false) const;

private:
    Reader m_reader;
    quint32 m_containerId;
};

// Big-endian "FORM" files (AIFF).
class Iff : public IffBase
{
public:
    explicit Iff(const Reader& reader)
        : IffBase(reader, fourCC("FORM"), ByteOrder::BigEndian)
    {}
};

// Little-endian "RIFF" files (WAV, AVI).
class Riff : public IffBase
{
public:
    explicit Riff(const Reader& reader)
        : IffBase(reader, fourCC("RIFF"), ByteOrder::LittleEndian)
    {}
};

} // namespace Binary
