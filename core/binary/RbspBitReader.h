#pragma once

#include <QtCore/QtGlobal>

namespace Binary {

// Reads the payload of an H.264 or H.265 NAL unit (after its header) most significant bit first,
// taking out the emulation prevention bytes (the 03 of each 00 00 03) as it goes. Reading past the
// end, or an exponential-Golomb code longer than 32 bits, gives zero and sets the overrun flag;
// every read after it gives zero too, so a caller reads a structure through and checks overrun()
// once. The bytes are not copied and must outlive the reader.
class RbspBitReader
{
public:
    RbspBitReader(const uchar* data, qint64 size);

    quint32 bit();
    // count bits (0 to 32) as an unsigned value.
    quint32 bits(int count);
    void skip(qint64 count);
    // ue(v): up to 31 leading zeros, so values up to 2^32 - 2.
    quint32 ue();
    // se(v): 1, -1, 2, -2, … for the codes 1, 2, 3, 4, …
    qint32 se();
    // more_rbsp_data(): whether anything comes before the stop bit, the last 1 bit of the payload
    // (trailing zero bytes and a final emulation prevention byte after it do not count).
    bool moreRbspData() const;
    bool overrun() const { return m_overrun; }

private:
    bool loadByte();

    const uchar* m_data;
    qint64 m_size;
    // The place in m_data of the byte after the one being read.
    qint64 m_next = 0;
    // The zero bytes just before m_next, since the last emulation prevention byte.
    int m_zeros = 0;
    uint m_byte = 0;
    // Bits of m_byte not yet read.
    int m_left = 0;
    bool m_overrun = false;
};

} // namespace Binary
