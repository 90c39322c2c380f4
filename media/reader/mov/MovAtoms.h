#pragma once

#include "core/binary/Reader.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

class QIODevice;

// The atom layer of the QuickTime and ISO base media (MP4) reader: atom types and places, the walk
// over the atoms of one byte range, and the movie header.
namespace Mov {

// Four bytes naming an atom. Any other length gives the null (empty) type with a warning.
class AtomType
{
public:
    AtomType() = default;
    AtomType(const char* text);
    explicit AtomType(const QByteArray& bytes);

    bool isNull() const { return m_bytes.isEmpty(); }
    const QByteArray& bytes() const { return m_bytes; }
    // The bytes as Latin-1 text; "[null]" for the null type.
    QString toString() const;

    bool operator==(const AtomType& other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const AtomType& other) const { return m_bytes != other.m_bytes; }
    // Bytewise, the key order of the user-data map.
    bool operator<(const AtomType& other) const { return m_bytes < other.m_bytes; }

private:
    QByteArray m_bytes;
};

// One atom: its type and the absolute place and length of its payload.
class Atom
{
public:
    Atom() = default;
    // A null type logs a warning and gives start and size 0.
    Atom(const AtomType& type, qint64 start, qint64 size, int headerSize = 8);

    bool isNull() const { return m_type.isNull(); }
    const AtomType& type() const { return m_type; }
    qint64 start() const { return m_start; }
    qint64 size() const { return m_size; }
    // Where the atom's header begins.
    qint64 headerStart() const { return m_start - m_headerSize; }

private:
    AtomType m_type;
    qint64 m_start = 0;
    qint64 m_size = 0;
    int m_headerSize = 0;
};

// Walks the atoms that lie one after another in a byte range: first(), then next() until the null
// atom. Only headers are read; payloads are reached through subReader().
class Parser
{
public:
    // The whole device, big-endian.
    explicit Parser(QIODevice* device);
    // The range of an existing reader, big-endian.
    explicit Parser(const Binary::Reader& reader);

    Atom first();
    Atom next();
    // A reader over the atom's payload, cut to this parser's range.
    Binary::Reader subReader(const Atom& atom) const;

private:
    Atom readAt();

    Binary::Reader m_reader;
    qint64 m_next = 0;
};

// The movie header ("mvhd"). Version 1 boxes carry 64-bit times and duration.
class MovieHeader
{
public:
    virtual ~MovieHeader();

    static std::optional<MovieHeader> read(Binary::Reader reader);

    QDateTime creationTime;
    QDateTime modificationTime;
    qint64 timeScale = 0;
    qint64 duration = 0;
};

// Seconds since 1904-01-01 00:00:00 UTC; null for 0.
QDateTime macTime(quint64 seconds);

// Reads the whole range of `reader` into memory: empty, with a warning naming `what`, when it is
// larger than a table may be. The range is already cut to its parent and the device.
QByteArray readWhole(Binary::Reader reader, const char* what);

// A big-endian cursor over bytes already in memory; reads past the end answer absent.
class ByteCursor
{
public:
    explicit ByteCursor(const QByteArray& bytes)
        : m_bytes(bytes)
    {}

    qint64 left() const { return m_bytes.size() - m_at; }
    bool skip(qint64 n);
    std::optional<quint8> u8();
    std::optional<quint16> u16();
    std::optional<quint32> u32();
    std::optional<quint64> u64();
    // Unchecked reads for loops whose whole extent left() has confirmed.
    quint32 u32Unchecked();
    quint64 u64Unchecked();

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

} // namespace Mov
