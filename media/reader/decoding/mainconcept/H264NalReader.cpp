/*
 * Splits Annex B data at its start codes and classifies pictures by the header byte after each.
 * nextNalUnit consumes a section from the front, one unit per call, and forEachNalHeader repeats
 * it for the two picture tests, which can end the walk early. The two QByteArray functions scan
 * for themselves, looking at start codes and header bytes without measuring units.
 */
#include "media/reader/decoding/mainconcept/H264NalReader.h"

#include "core/binary/RbspBitReader.h"
#include "media/reader/decoding/H264Syntax.h"

#include <functional>

namespace Media {

namespace {

bool isStartCodeAt(const uchar* bytes, int at, int length)
{
    if (at + 3 <= length && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1)
        return true;
    return at + 4 <= length && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 0 && bytes[at + 3] == 1;
}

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
        // Three zeros end a unit as 00 00 01 does, which keeps the first zero of a four-byte code
        // out of it: in 00 00 00 01 67 42 00 00 00 01 68 the unit is 67 42, and `data` then starts
        // at the second code.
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
    const uint header = access.constData()[0];
    // Set before the type is judged, so a unit that returns 0 for its type still reports both; an
    // empty one sets neither.
    nalRefIdc = h264NalRefIdc(header);
    nalUnitType = int(h264NalUnitType(header));
    switch (h264NalUnitType(header)) {
    case H264NalUnitType::Slice:
    case H264NalUnitType::IdrSlice:
    case H264NalUnitType::AuxiliarySlice: {
        Binary::RbspBitReader bits(access.constData() + 1, access.length() - 1);
        bits.ue(); // first_mb_in_slice
        const quint32 type = bits.ue();
        if (!bits.overrun())
            sliceType = int(type & 0xFF);
        return 1;
    }
    case H264NalUnitType::Sei:
    case H264NalUnitType::Sps:
    case H264NalUnitType::Pps:
    case H264NalUnitType::AccessUnitDelimiter:
    case H264NalUnitType::EndOfSequence:
    case H264NalUnitType::EndOfStream:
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
        // A length of 0 has two meanings: adjacent start codes still move `rest` on, while a
        // missing start code leaves it as it was, and that ends the walk.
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
        const H264NalUnitType type = h264NalUnitType(uint(header));
        // A slice with another nal_ref_idc falls to the next test: header 0x41 is type 1 with
        // nal_ref_idc 2, so it sets `others` and ends the walk.
        if (header >= 0 && type == H264NalUnitType::Slice && h264NalRefIdc(uint(header)) == 0)
            slice = true;
        else if (header < 0 || (type != H264NalUnitType::AccessUnitDelimiter && type != H264NalUnitType::Filler))
            others = true;
        return !others;
    });
    return slice && !others;
}

bool isReferencePicture(const Mem::Section& accessUnit)
{
    bool reference = false;
    forEachNalHeader(accessUnit, [&](int header) {
        if (header < 0 || !isH264PrimarySlice(h264NalUnitType(uint(header))))
            return true;
        // The first primary slice decides, since H.264 has nal_ref_idc 0 in all slices of a
        // picture or in none.
        reference = h264NalRefIdc(uint(header)) != 0;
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
        // The three-byte pattern also finds four-byte codes, one position later, and the loop
        // bound keeps the header byte at i + 3 inside the data.
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const H264NalUnitType type = h264NalUnitType(data[i + 3]);
        sps = sps || type == H264NalUnitType::Sps;
        pps = pps || type == H264NalUnitType::Pps;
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
        switch (h264NalUnitType(data[i + 3])) {
        case H264NalUnitType::Sps:
        case H264NalUnitType::Pps:
        case H264NalUnitType::AccessUnitDelimiter:
        case H264NalUnitType::Filler:
            continue;
        default:
            // A zero before the match is cut with it, as part of a four-byte code: in 00 00 00 01
            // 09 F0 00 00 00 01 65 the match is at 7 and the first 6 bytes are kept.
            return bytes.left(i > 0 && data[i - 1] == 0 ? i - 1 : i);
        }
    }
    return bytes;
}

} // namespace Media
