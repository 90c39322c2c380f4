#include "core/binary/RbspBitReader.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>

namespace Binary {

namespace {

// The 03 of 00 00 03 is inserted by the writer, not part of the payload.
bool isEmulationPrevention(const uchar* data, qint64 at)
{
    return data[at] == 3 && at >= 2 && data[at - 1] == 0 && data[at - 2] == 0;
}

} // namespace

RbspBitReader::RbspBitReader(const uchar* data, qint64 size)
    : m_data(data)
    , m_size(data ? qMax<qint64>(size, 0) : 0)
{}

bool RbspBitReader::loadByte()
{
    if (m_next < m_size && m_zeros >= 2 && m_data[m_next] == 3) {
        ++m_next;
        m_zeros = 0;
    }
    if (m_next >= m_size)
        return false;
    m_byte = m_data[m_next++];
    m_zeros = m_byte == 0 ? m_zeros + 1 : 0;
    m_left = 8;
    return true;
}

quint32 RbspBitReader::bit()
{
    if (m_overrun)
        return 0;
    if (m_left == 0 && !loadByte()) {
        m_overrun = true;
        return 0;
    }
    --m_left;
    return (m_byte >> m_left) & 1;
}

quint32 RbspBitReader::bits(int count)
{
    if (count < 0 || count > 32) {
        qCWarning(Core::lcBinary) << "Binary::RbspBitReader::bits: bit count out of range:" << count;
        m_overrun = true;
        return 0;
    }
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 1 | bit();
    return value;
}

void RbspBitReader::skip(qint64 count)
{
    for (qint64 i = 0; i < count && !m_overrun; ++i)
        bit();
}

quint32 RbspBitReader::ue()
{
    int zeros = 0;
    while (bit() == 0) {
        if (m_overrun)
            return 0;
        if (++zeros > 31) {
            m_overrun = true;
            return 0;
        }
    }
    const quint64 value = (quint64(1) << zeros) - 1 + bits(zeros);
    return m_overrun ? 0 : quint32(value);
}

qint32 RbspBitReader::se()
{
    const quint64 code = ue();
    return code & 1 ? qint32((code + 1) / 2) : -qint32(code / 2);
}

bool RbspBitReader::moreRbspData() const
{
    qint64 last = m_size - 1;
    while (last >= 0 && (m_data[last] == 0 || isEmulationPrevention(m_data, last)))
        --last;
    if (last < 0)
        return false;
    int stopBit = 0;
    while (((m_data[last] >> stopBit) & 1) == 0)
        ++stopBit;
    // The next bit to read: bit m_left - 1 of the byte before m_next, or the first of the byte at
    // m_next (an emulation prevention byte there is never `last`).
    if (m_left > 0)
        return m_next - 1 < last || (m_next - 1 == last && m_left - 1 > stopBit);
    return m_next < last || (m_next == last && 7 > stopBit);
}

} // namespace Binary
