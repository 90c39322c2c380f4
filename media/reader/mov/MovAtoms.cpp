/*
 * Finds the atoms of a QuickTime or MP4 byte range and decodes big-endian values from their
 * payloads. Parser::first() and next() share one position, m_next, and hand each header to
 * readAt(), which returns a null atom at the end of the range or at a header it cannot use.
 * subReader() opens a payload, which can be given to another Parser to go one level down, to
 * MovieHeader::read(), or to readWhole() for bytes that a ByteCursor then steps through. Truncated
 * input shows up as absent or null results.
 */
#include "media/reader/mov/MovAtoms.h"

#include "media/reader/ReaderLogging.h"

#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

namespace Mov {

namespace MovAtomsLimits {
// A table payload beyond this is refused rather than read into memory: 64 million 32-bit entries.
constexpr qint64 maxTableBytes = qint64(256) << 20;
} // namespace MovAtomsLimits

AtomType::AtomType(const char* text)
    : AtomType(QByteArray(text))
{}

AtomType::AtomType(const QByteArray& bytes)
{
    if (bytes.size() == 4)
        m_bytes = bytes;
    else
        qCWarning(Media::lcFileFormat) << "Mov::AtomType: bad type" << bytes.toHex();
}

QString AtomType::toString() const
{
    return isNull() ? QStringLiteral("[null]") : QString::fromLatin1(m_bytes);
}

Atom::Atom(const AtomType& type, qint64 start, qint64 size, int headerSize)
    : m_type(type)
    , m_start(start)
    , m_size(size)
    , m_headerSize(headerSize)
{
    // Clearing the places too makes headerStart() 0 for a null atom instead of a leftover offset.
    if (m_type.isNull()) {
        qCWarning(Media::lcFileFormat) << "Mov::Atom: constructed with null type";
        m_start = 0;
        m_size = 0;
        m_headerSize = 0;
    }
}

Parser::Parser(QIODevice* device)
    : m_reader(device, Binary::ByteOrder::BigEndian)
{}

Parser::Parser(const Binary::Reader& reader)
    : m_reader(reader)
{
    m_reader.setByteOrder(Binary::ByteOrder::BigEndian);
}

Atom Parser::first()
{
    m_next = 0;
    if (m_reader.size() <= 0 || !m_reader.seek(0))
        return {};
    return readAt();
}

Atom Parser::next()
{
    if (m_next >= m_reader.size() || !m_reader.seek(m_next))
        return {};
    return readAt();
}

// Expects the reader to stand at m_next, the start of the header. On success m_next moves to the
// following atom. In a range of 100 bytes, an atom at 40 of size 20 has a payload of 12 and m_next
// becomes 60; with size 80 the payload is cut to 52 and m_next becomes 100.
Atom Parser::readAt()
{
    // Fewer than four bytes left is the end of the section, not an error to report.
    const auto readSize = [this]() { return m_reader.bytesLeft() >= 4 ? m_reader.readUInt32() : std::nullopt; };
    std::optional<quint32> size = readSize();
    // A zero word is filler (also the version and flags that open an ISO "meta").
    while (size && *size == 0) {
        // m_next has to follow the filler, because the end of the atom is counted from it below.
        m_next += 4;
        size = readSize();
    }
    if (!size)
        return {};
    // Size 1 announces a 64-bit size after the type; 2 to 7 cannot even hold the eight-byte
    // header.
    if (*size >= 2 && *size <= 7) {
        qCWarning(Media::lcFileFormat) << "Mov::Parser: bad size" << *size << m_reader.sourceName() << "at"
                                       << m_reader.position() - 4;
        return {};
    }
    const QByteArray type = m_reader.bytesLeft() >= 4 ? m_reader.readBytes(4) : QByteArray();
    if (type.size() < 4)
        return {};
    qint64 total = 0;
    if (*size == 1) {
        const std::optional<quint64> extended = m_reader.readUInt64();
        if (!extended)
            return {};
        // The size includes the 16 header bytes. The signed cast turns values from 2^63 up
        // negative, so they fail the same test.
        if (qint64(*extended) <= 16) {
            qCWarning(Media::lcFileFormat) << "Mov::Parser: bad extended size" << qint64(*extended)
                                           << m_reader.sourceName() << "at" << m_reader.position() - 16;
            return {};
        }
        total = qint64(*extended);
    } else {
        total = *size;
    }
    const qint64 header = *size == 1 ? 16 : 8;
    // The payload is clamped to the section here, so an oversized atom never reaches past its parent.
    const qint64 payload = qMin(total - header, m_reader.bytesLeft());
    const Atom atom(AtomType(type), m_reader.position(), payload, int(header));
    // Compared by subtraction, since adding a huge extended size to m_next could overflow.
    m_next = total > m_reader.size() - m_next ? m_reader.size() : m_next + total;
    return atom;
}

// The atom should come from this same parser, as its start is only meaningful for this reader.
Binary::Reader Parser::subReader(const Atom& atom) const
{
    return m_reader.createSubReader(atom.start(), atom.size());
}

MovieHeader::~MovieHeader() = default;

QDateTime macTime(quint64 seconds)
{
    if (seconds == 0)
        return {};
    QDateTime time(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    // Dates beyond a QDateTime's range are not worth keeping.
    if (seconds > quint64(1) << 40)
        return {};
    return time.addSecs(qint64(seconds));
}

// Any version other than 1 is read with the 32-bit layout. A single missing field refuses the
// whole header, but a time scale of 0 is passed on, so a caller has to check it before dividing.
std::optional<MovieHeader> MovieHeader::read(Binary::Reader reader)
{
    const std::optional<quint8> version = reader.readUInt8();
    if (!version || !reader.skipBytes(3))
        return std::nullopt;
    MovieHeader header;
    if (*version == 1) {
        const auto created = reader.readUInt64();
        const auto modified = reader.readUInt64();
        const auto scale = reader.readUInt32();
        const auto duration = reader.readUInt64();
        if (!created || !modified || !scale || !duration)
            return std::nullopt;
        header.creationTime = macTime(*created);
        header.modificationTime = macTime(*modified);
        header.timeScale = *scale;
        // The field is unsigned 64-bit, so a duration of all ones becomes the largest qint64
        // rather than -1.
        header.duration = qint64(qMin<quint64>(*duration, quint64(std::numeric_limits<qint64>::max())));
    } else {
        const auto created = reader.readUInt32();
        const auto modified = reader.readUInt32();
        const auto scale = reader.readUInt32();
        const auto duration = reader.readUInt32();
        if (!created || !modified || !scale || !duration)
            return std::nullopt;
        header.creationTime = macTime(*created);
        header.modificationTime = macTime(*modified);
        header.timeScale = *scale;
        header.duration = *duration;
    }
    return header;
}

QByteArray readWhole(Binary::Reader reader, const char* what)
{
    // The limit also keeps the size within an int for the read below.
    if (reader.size() > MovAtomsLimits::maxTableBytes) {
        qCWarning(Media::lcFileFormat) << "Mov: refusing" << what << "of" << reader.size() << "bytes"
                                       << reader.sourceName() << "at" << reader.position();
        return {};
    }
    if (!reader.seek(0))
        return {};
    return reader.readBytes(int(reader.size()));
}

bool ByteCursor::skip(qint64 n)
{
    // Comparing with left() avoids an overflowing sum. A refused skip leaves the cursor where it
    // was; skipping exactly left() bytes is allowed and ends at the end.
    if (n < 0 || n > left())
        return false;
    m_at += n;
    return true;
}

// Like the other checked reads, this moves the cursor only when it succeeds, so a failed read can
// be followed by a narrower one.
std::optional<quint8> ByteCursor::u8()
{
    if (left() < 1)
        return std::nullopt;
    return quint8(m_bytes.at(int(m_at++)));
}

std::optional<quint16> ByteCursor::u16()
{
    if (left() < 2)
        return std::nullopt;
    const quint16 value = qFromBigEndian<quint16>(m_bytes.constData() + m_at);
    m_at += 2;
    return value;
}

std::optional<quint32> ByteCursor::u32()
{
    if (left() < 4)
        return std::nullopt;
    return u32Unchecked();
}

std::optional<quint64> ByteCursor::u64()
{
    if (left() < 8)
        return std::nullopt;
    return u64Unchecked();
}

// The caller must have confirmed the bytes first: for n entries, left() has to be at least 4 * n,
// computed in 64 bits.
quint32 ByteCursor::u32Unchecked()
{
    const quint32 value = qFromBigEndian<quint32>(m_bytes.constData() + m_at);
    m_at += 4;
    return value;
}

quint64 ByteCursor::u64Unchecked()
{
    const quint64 value = qFromBigEndian<quint64>(m_bytes.constData() + m_at);
    m_at += 8;
    return value;
}

} // namespace Mov
