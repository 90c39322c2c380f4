#include "media/reader/decoding/mainconcept/H264NalReader.h"

#include <functional>

namespace Media {

namespace {

bool isStartCodeAt(const uchar* bytes, int at, int length)
{
    if (at + 3 <= length && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1)
        return true;
    return at + 4 <= length && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 0 && bytes[at + 3] == 1;
}

// Bits of a NAL unit, most significant first; past the end they read as 0.
class NalBits
{
public:
    NalBits(const uchar* bytes, int length)
        : m_bytes(bytes)
        , m_length(length)
    {}

    quint32 bit()
    {
        const qint64 byte = m_position / 8;
        const quint32 value = byte < m_length ? (m_bytes[byte] >> (7 - m_position % 8)) & 1 : 0;
        ++m_position;
        return value;
    }
    quint32 bits(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 1 | bit();
        return value;
    }
    // Unsigned exponential-Golomb: at most 32 leading zeros, or up to the end of the data.
    quint64 ue()
    {
        int zeros = 0;
        while (zeros < 32 && m_position < qint64(m_length) * 8 && bit() == 0)
            ++zeros;
        return (quint64(1) << zeros) - 1 + bits(zeros);
    }

private:
    const uchar* m_bytes;
    int m_length;
    qint64 m_position = 0;
};

} // namespace

int nextNalUnit(Mem::Section& data, Mem::Section& nal)
{
    const Mem::ReadAccess access = data.read();
    const int length = access ? access.length() : 0;
    if (length < 4)
        return 0;
    const uchar* bytes = access.constData();
    int start = -1;
    for (int i = 0; i == 0 || i <= length - 5; ++i) {
        if (isStartCodeAt(bytes, i, length)) {
            start = i + (bytes[i + 2] == 1 ? 3 : 4);
            break;
        }
    }
    if (start < 0)
        return 0;
    int end = -1;
    for (int e = start; e <= length - 4; ++e) {
        if (bytes[e] == 0 && bytes[e + 1] == 0 && bytes[e + 2] <= 1) {
            end = e;
            break;
        }
    }
    if (end < 0) {
        nal = data.subSection(start, length - start);
        data = data.mid(length);
        return -1;
    }
    nal = data.subSection(start, end - start);
    data = data.mid(end);
    return end - start;
}

int readNalUnit(const Mem::Section& nal, int& nalRefIdc, int& nalUnitType, int& sliceType)
{
    const Mem::ReadAccess access = nal.read();
    if (!access || access.length() == 0)
        return 0;
    NalBits bits(access.constData(), access.length());
    bits.bit(); // forbidden_zero_bit
    nalRefIdc = int(bits.bits(2));
    nalUnitType = int(bits.bits(5));
    switch (nalUnitType) {
    case 1:
    case 5:
    case 19:
        bits.ue(); // first_mb_in_slice
        sliceType = int(bits.ue() & 0xFF);
        return 1;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return 1;
    default:
        return 0;
    }
}

namespace {

// Calls `visit` with the header byte of each NAL unit of the Annex B access unit in turn, -1 for one
// whose bytes cannot be read, until it returns false or the units end.
void forEachNalHeader(const Mem::Section& accessUnit, const std::function<bool(int header)>& visit)
{
    Mem::Section rest = accessUnit;
    Mem::Section nal;
    for (;;) {
        const int before = rest.length();
        const int length = nextNalUnit(rest, nal);
        if (rest.length() == before)
            return;
        if (length != 0) {
            const Mem::ReadAccess access = nal.read();
            if (!visit(access && access.length() > 0 ? int(uchar(access.constData()[0])) : -1))
                return;
        }
        if (length < 0)
            return;
    }
}

} // namespace

bool isDisposablePicture(const Mem::Section& accessUnit)
{
    bool slice = false;
    bool others = false;
    forEachNalHeader(accessUnit, [&](int header) {
        const int type = header & 0x1F;
        if (header >= 0 && type == 1 && ((header >> 5) & 3) == 0)
            slice = true;
        else if (header < 0 || (type != 9 && type != 12))
            others = true;
        return !others;
    });
    return slice && !others;
}

bool isReferencePicture(const Mem::Section& accessUnit)
{
    bool reference = false;
    forEachNalHeader(accessUnit, [&](int header) {
        const int type = header & 0x1F;
        if (header < 0 || type < 1 || type > 5)
            return true;
        reference = ((header >> 5) & 3) != 0;
        return false;
    });
    return reference;
}

bool containsSpsAndPps(const QByteArray& bytes)
{
    bool sps = false;
    bool pps = false;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const int length = bytes.size();
    for (int i = 0; i + 3 < length && !(sps && pps); ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const int type = data[i + 3] & 0x1F;
        sps = sps || type == 7;
        pps = pps || type == 8;
    }
    return sps && pps;
}

QByteArray parameterSetPrefix(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const int length = bytes.size();
    for (int i = 0; i + 3 < length; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const int type = data[i + 3] & 0x1F;
        if (type != 7 && type != 8 && type != 9 && type != 12)
            return bytes.left(i > 0 && data[i - 1] == 0 ? i - 1 : i);
    }
    return bytes;
}

} // namespace Media
