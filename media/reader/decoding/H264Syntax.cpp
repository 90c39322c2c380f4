/*
 * Moves a bit reader past a sequence parameter set's scaling matrix, decoding just enough to find
 * where it ends.
 */
#include "media/reader/decoding/H264Syntax.h"

#include "core/binary/RbspBitReader.h"

namespace Media {

namespace {

void skipScalingList(Binary::RbspBitReader& bits, int size)
{
    // The deltas must be summed although the values are dropped: once next reaches 0, the list's
    // remaining entries take no bits.
    int last = 8;
    int next = 8;
    for (int i = 0; i < size && !bits.overrun(); ++i) {
        if (next != 0)
            next = (last + bits.se() + 256) % 256;
        last = next == 0 ? last : next;
    }
}

} // namespace

bool h264ProfileHasChromaFormat(quint32 profileIdc)
{
    switch (profileIdc) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
    case 139:
    case 134:
    case 135:
        return true;
    default:
        return false;
    }
}

void skipH264SeqScalingMatrix(Binary::RbspBitReader& bits, quint32 chromaFormatIdc)
{
    if (!bits.bit())
        return;
    // The first six lists have 16 entries, the others 64; chroma_format_idc 3 adds four of these.
    const int lists = chromaFormatIdc == 3 ? 12 : 8;
    for (int i = 0; i < lists && !bits.overrun(); ++i) {
        if (bits.bit())
            skipScalingList(bits, i < 6 ? 16 : 64);
    }
}

} // namespace Media
