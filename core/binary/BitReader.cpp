/*
 * Reads a section's bytes as a stream of bits, highest bit of each byte first, with `m_bit` as the
 * position from the start. A call that fails leaves the position where it was.
 */
#include "core/binary/BitReader.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>

#include <algorithm>

namespace Binary {

BitReader::BitReader(const Mem::SectionBase& section)
    : m_bytes(section.read())
{}

std::optional<quint64> BitReader::readBits(int n)
{
    if (n < 0 || n > 64) {
        qCWarning(Core::lcBinary) << "Binary::BitReader::readBits: bit count out of range:" << n;
        return std::nullopt;
    }
    if (n > bitsLeft())
        return std::nullopt;
    const uchar* bytes = m_bytes.constData();
    quint64 value = 0;
    int remaining = n;
    while (remaining > 0) {
        const int inByte = 8 - int(m_bit % 8);
        const int take = std::min(inByte, remaining);
        // Takes the next `take` bits of the current byte. At bit 6, reading 4 bits takes the two
        // lowest of byte 0, then the two highest of byte 1.
        const quint64 bits = (bytes[m_bit / 8] >> (inByte - take)) & ((1u << take) - 1);
        // Two shifts: shifting a 64-bit value by 64 is undefined.
        value = ((value << (take - 1)) << 1) | bits;
        m_bit += take;
        remaining -= take;
    }
    return value;
}

bool BitReader::skipBits(qint64 n)
{
    if (n < 0 || n > bitsLeft())
        return false;
    m_bit += n;
    return true;
}

bool BitReader::findPattern(const QByteArray& pattern)
{
    if (pattern.isEmpty() || m_bytes.isNull())
        return false;
    const uchar* begin = m_bytes.constData();
    const uchar* end = begin + m_bytes.length();
    // The search runs on whole bytes, so the position is rounded up: bit 9 starts at byte 2, bit 8
    // at byte 1.
    const uchar* from = begin + (m_bit + 7) / 8;
    if (from > end)
        return false;
    const auto* first = reinterpret_cast<const uchar*>(pattern.constData());
    const uchar* found = std::search(from, end, first, first + pattern.size());
    if (found == end)
        return false;
    // Stops behind the pattern: 3 bytes found at byte 4 give bit 56.
    m_bit = qint64(found - begin + pattern.size()) * 8;
    return true;
}

} // namespace Binary
