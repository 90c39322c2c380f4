#pragma once

#include "core/mem/Section.h"

#include <QtCore/QByteArray>

#include <optional>

namespace Binary {

// Reads a memory section most significant bit first. The section's block is held for the reader's
// lifetime, so the bytes stay valid while it reads.
class BitReader
{
public:
    explicit BitReader(const Mem::SectionBase& section);

    // n bits (0 to 64) as an unsigned value; absent, without moving, when fewer bits remain.
    std::optional<quint64> readBits(int n);
    // False, without moving, when fewer than n bits remain.
    bool skipBits(qint64 n);
    // Moves to just after the next occurrence of `pattern`, searching from the next whole byte;
    // false, without moving, when there is none.
    bool findPattern(const QByteArray& pattern);

    // The byte holding the next bit to read.
    int bytePosition() const { return int(m_bit / 8); }
    qint64 bitsLeft() const { return qint64(m_bytes.length()) * 8 - m_bit; }

private:
    Mem::ReadAccess m_bytes;
    qint64 m_bit = 0;
};

} // namespace Binary
