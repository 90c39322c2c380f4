#include "media/reader/decoding/mainconcept/H264RunUpPlan.h"

#include "core/binary/RbspBitReader.h"
#include "media/reader/decoding/H264Syntax.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace Media {

// Named, so that a unity build does not mix these with other files' helpers.
namespace H264RunUpPlanning {

constexpr int maxParameterSets = 256;

// Bits of a NAL unit's payload written most significant first; nalUnit() adds the trailing bits,
// the emulation prevention bytes and a start code.
class RbspWriter
{
public:
    void bit(quint32 value)
    {
        m_current = uchar(m_current << 1 | (value & 1));
        if (++m_used == 8) {
            m_bytes.push_back(m_current);
            m_current = 0;
            m_used = 0;
        }
    }
    void bits(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bit(value >> i);
    }
    void ue(quint32 value)
    {
        const quint64 coded = quint64(value) + 1;
        int length = 0;
        while ((coded >> (length + 1)) != 0)
            ++length;
        bits(0, length);
        for (int i = length; i >= 0; --i)
            bit(quint32(coded >> i));
    }
    void se(qint32 value) { ue(value > 0 ? quint32(2 * qint64(value) - 1) : quint32(-2 * qint64(value))); }

    QByteArray nalUnit(uchar header)
    {
        bit(1);
        while (m_used != 0)
            bit(0);
        QByteArray out("\0\0\0\1", 4);
        out.append(char(header));
        int zeros = 0;
        for (const uchar byte : m_bytes) {
            if (zeros >= 2 && byte <= 3) {
                out.append(char(3));
                zeros = 0;
            }
            out.append(char(byte));
            zeros = byte == 0 ? zeros + 1 : 0;
        }
        return out;
    }

private:
    std::vector<uchar> m_bytes;
    uchar m_current = 0;
    int m_used = 0;
};

struct Sps
{
    bool valid = false;
    // Fields, frame-field macroblock pairs, separate colour planes, order counts of type 1: left to
    // the decoder as they come.
    bool plannable = false;
    int chromaArrayType = 1;
    int log2MaxFrameNum = 4;
    int pocType = 0;
    int log2MaxPocLsb = 4;
    int maxNumRefFrames = 0;
    bool frameMbsOnly = true;
    int widthInMbs = 0;
    int heightInMapUnits = 0;
    // How many pictures at most come before any picture in decoding order and after it in output
    // order, where the sequence says; -1 where it does not.
    int maxNumReorderFrames = -1;
};

struct Pps
{
    bool valid = false;
    int spsId = 0;
    bool bottomFieldPicOrderPresent = false;
    bool sliceGroups = false;
    int numRefIdxDefault[2] = {1, 1};
    bool weightedPred = false;
    int weightedBipredIdc = 0;
    bool redundantPicCntPresent = false;
};

void skipHrdParameters(Binary::RbspBitReader& bits)
{
    const quint32 count = bits.ue() + 1; // cpb_cnt_minus1
    bits.skip(8); // bit_rate_scale, cpb_size_scale
    for (quint32 i = 0; i < count && i < 32 && !bits.overrun(); ++i) {
        bits.ue(); // bit_rate_value_minus1
        bits.ue(); // cpb_size_value_minus1
        bits.bit(); // cbr_flag
    }
    bits.skip(20); // the four delay and offset lengths
}

// A sequence's video usability information up to its reorder depth: -1 where it has none.
int readReorderDepth(Binary::RbspBitReader& bits)
{
    if (bits.bit() && bits.bits(8) == 255) // aspect_ratio_info_present_flag, aspect_ratio_idc
        bits.skip(32); // sar_width, sar_height
    if (bits.bit()) // overscan_info_present_flag
        bits.bit();
    if (bits.bit()) { // video_signal_type_present_flag
        bits.skip(4); // video_format, video_full_range_flag
        if (bits.bit())
            bits.skip(24); // colour description
    }
    if (bits.bit()) { // chroma_loc_info_present_flag
        bits.ue();
        bits.ue();
    }
    if (bits.bit()) { // timing_info_present_flag
        bits.skip(32);
        bits.skip(32);
        bits.bit();
    }
    const bool nalHrd = bits.bit() != 0;
    if (nalHrd)
        skipHrdParameters(bits);
    const bool vclHrd = bits.bit() != 0;
    if (vclHrd)
        skipHrdParameters(bits);
    if (nalHrd || vclHrd)
        bits.bit(); // low_delay_hrd_flag
    bits.bit(); // pic_struct_present_flag
    if (!bits.bit()) // bitstream_restriction_flag
        return -1;
    bits.bit(); // motion_vectors_over_pic_boundaries_flag
    for (int i = 0; i < 4; ++i)
        bits.ue(); // the byte, bit and motion vector bounds
    const quint32 reorder = bits.ue();
    bits.ue(); // max_dec_frame_buffering
    return bits.overrun() || reorder > 16 ? -1 : int(reorder);
}

std::optional<int> readSps(Binary::RbspBitReader& bits, Sps& sps)
{
    const quint32 profile = bits.bits(8);
    bits.skip(16); // constraint flags, level_idc
    const quint32 id = bits.ue();
    if (id > 31)
        return std::nullopt;
    sps = Sps();
    bool separatePlanes = false;
    if (h264ProfileHasChromaFormat(profile)) {
        const quint32 chroma = bits.ue();
        if (chroma > 3)
            return std::nullopt;
        if (chroma == 3)
            separatePlanes = bits.bit() != 0;
        sps.chromaArrayType = separatePlanes ? 0 : int(chroma);
        bits.ue(); // bit_depth_luma_minus8
        bits.ue(); // bit_depth_chroma_minus8
        bits.bit(); // qpprime_y_zero_transform_bypass_flag
        skipH264SeqScalingMatrix(bits, chroma);
    }
    const quint32 log2MaxFrameNum = bits.ue() + 4;
    sps.pocType = int(bits.ue());
    quint32 log2MaxPocLsb = 4;
    if (sps.pocType == 0) {
        log2MaxPocLsb = bits.ue() + 4;
    } else if (sps.pocType == 1) {
        bits.bit();
        bits.se();
        bits.se();
        const quint32 cycle = bits.ue();
        for (quint32 i = 0; i < cycle && i < 256 && !bits.overrun(); ++i)
            bits.se();
    }
    sps.maxNumRefFrames = int(qMin<quint32>(bits.ue(), 64));
    bits.bit(); // gaps_in_frame_num_value_allowed_flag: a gap is left alone either way
    sps.widthInMbs = int(qMin<quint32>(bits.ue(), 4096)) + 1;
    sps.heightInMapUnits = int(qMin<quint32>(bits.ue(), 4096)) + 1;
    sps.frameMbsOnly = bits.bit() != 0;
    const bool mbaff = !sps.frameMbsOnly && bits.bit() != 0;
    if (bits.overrun() || log2MaxFrameNum > 16 || log2MaxPocLsb > 16 || sps.pocType > 2)
        return std::nullopt;
    bits.bit(); // direct_8x8_inference_flag
    if (bits.bit()) {
        for (int i = 0; i < 4; ++i)
            bits.ue(); // frame_crop_*_offset
    }
    if (bits.bit())
        sps.maxNumReorderFrames = readReorderDepth(bits);
    sps.log2MaxFrameNum = int(log2MaxFrameNum);
    sps.log2MaxPocLsb = int(log2MaxPocLsb);
    sps.valid = true;
    sps.plannable = sps.frameMbsOnly && !mbaff && !separatePlanes && sps.pocType != 1;
    return int(id);
}

std::optional<int> readPps(Binary::RbspBitReader& bits, Pps& pps)
{
    const quint32 id = bits.ue();
    const quint32 spsId = bits.ue();
    if (id >= quint32(maxParameterSets) || spsId > 31)
        return std::nullopt;
    pps = Pps();
    pps.spsId = int(spsId);
    bits.bit(); // entropy_coding_mode_flag: the header reads the same either way
    pps.bottomFieldPicOrderPresent = bits.bit() != 0;
    pps.sliceGroups = bits.ue() != 0;
    if (pps.sliceGroups)
        return int(id); // left unplanned; the rest is not needed
    const quint32 l0 = bits.ue();
    const quint32 l1 = bits.ue();
    if (l0 > 31 || l1 > 31)
        return std::nullopt;
    pps.numRefIdxDefault[0] = int(l0) + 1;
    pps.numRefIdxDefault[1] = int(l1) + 1;
    pps.weightedPred = bits.bit() != 0;
    pps.weightedBipredIdc = int(bits.bits(2));
    bits.se(); // pic_init_qp_minus26
    bits.se(); // pic_init_qs_minus26
    bits.se(); // chroma_qp_index_offset
    bits.bit(); // deblocking_filter_control_present_flag
    bits.bit(); // constrained_intra_pred_flag
    pps.redundantPicCntPresent = bits.bit() != 0;
    if (bits.overrun())
        return std::nullopt;
    pps.valid = true;
    return int(id);
}

enum class SliceKind { P, B, I, Other };

struct Mmco
{
    quint32 operation = 0;
    quint32 differenceOfPicNumsMinus1 = 0;
};

struct Modification
{
    quint32 idc = 0;
    quint32 value = 0;
};

struct SliceHeader
{
    quint32 firstMb = 0;
    SliceKind kind = SliceKind::Other;
    int ppsId = 0;
    int frameNum = 0;
    int pocLsb = 0;
    qint32 deltaPocBottom = 0;
    int numRefIdxActive[2] = {0, 0};
    std::vector<Modification> modifications[2];
    bool adaptiveMarking = false;
    std::vector<Mmco> mmcos;
};

bool skipPredWeightTable(Binary::RbspBitReader& bits, const SliceHeader& header, int chromaArrayType)
{
    if (bits.ue() > 7) // luma_log2_weight_denom
        return false;
    if (chromaArrayType != 0 && bits.ue() > 7)
        return false;
    const int lists = header.kind == SliceKind::B ? 2 : 1;
    for (int list = 0; list < lists; ++list) {
        for (int i = 0; i < header.numRefIdxActive[list] && !bits.overrun(); ++i) {
            if (bits.bit()) {
                bits.se();
                bits.se();
            }
            if (chromaArrayType != 0 && bits.bit()) {
                for (int j = 0; j < 4; ++j)
                    bits.se();
            }
        }
    }
    return !bits.overrun();
}

// Reads a slice header up to its reference marking: false for what the plan leaves alone.
bool readSliceHeader(Binary::RbspBitReader& bits, bool idr, int nalRefIdc, const std::array<Sps, 32>& spss,
                     const std::array<Pps, maxParameterSets>& ppss, SliceHeader& header)
{
    header.firstMb = bits.ue();
    const quint32 sliceType = bits.ue();
    const quint32 ppsId = bits.ue();
    if (sliceType > 9 || ppsId >= quint32(maxParameterSets) || !ppss[ppsId].valid)
        return false;
    const Pps& pps = ppss[ppsId];
    const Sps& sps = spss[size_t(pps.spsId)];
    if (!sps.valid || !sps.plannable || pps.sliceGroups)
        return false;
    switch (sliceType % 5) {
    case 0:
        header.kind = SliceKind::P;
        break;
    case 1:
        header.kind = SliceKind::B;
        break;
    case 2:
        header.kind = SliceKind::I;
        break;
    default:
        return false; // switching slices
    }
    header.ppsId = int(ppsId);
    header.frameNum = int(bits.bits(sps.log2MaxFrameNum));
    if (idr)
        bits.ue(); // idr_pic_id
    if (sps.pocType == 0) {
        header.pocLsb = int(bits.bits(sps.log2MaxPocLsb));
        if (pps.bottomFieldPicOrderPresent)
            header.deltaPocBottom = bits.se();
    }
    if (pps.redundantPicCntPresent && bits.ue() != 0)
        return false; // a redundant picture
    if (header.kind == SliceKind::B)
        bits.bit(); // direct_spatial_mv_pred_flag
    if (header.kind != SliceKind::I) {
        header.numRefIdxActive[0] = pps.numRefIdxDefault[0];
        header.numRefIdxActive[1] = header.kind == SliceKind::B ? pps.numRefIdxDefault[1] : 0;
        if (bits.bit()) {
            header.numRefIdxActive[0] = int(bits.ue()) + 1;
            if (header.kind == SliceKind::B)
                header.numRefIdxActive[1] = int(bits.ue()) + 1;
        }
        if (header.numRefIdxActive[0] > 32 || header.numRefIdxActive[1] > 32)
            return false;
        const int lists = header.kind == SliceKind::B ? 2 : 1;
        for (int list = 0; list < lists; ++list) {
            if (!bits.bit())
                continue;
            for (int i = 0; i <= 32; ++i) {
                Modification modification;
                modification.idc = bits.ue();
                if (modification.idc == 3)
                    break;
                if (modification.idc > 1 || i == 32 || bits.overrun())
                    return false; // long-term references, or no end
                modification.value = bits.ue();
                header.modifications[list].push_back(modification);
            }
        }
        const bool weights = (pps.weightedPred && header.kind == SliceKind::P)
            || (pps.weightedBipredIdc == 1 && header.kind == SliceKind::B);
        if (weights && !skipPredWeightTable(bits, header, sps.chromaArrayType))
            return false;
    }
    if (nalRefIdc != 0) {
        if (idr) {
            bits.bit(); // no_output_of_prior_pics_flag
            if (bits.bit())
                return false; // a long-term IDR
        } else {
            header.adaptiveMarking = bits.bit() != 0;
            for (int i = 0; header.adaptiveMarking; ++i) {
                Mmco mmco;
                mmco.operation = bits.ue();
                if (mmco.operation == 0)
                    break;
                if (mmco.operation != 1 || i == 66 || bits.overrun())
                    return false; // long-term marking or a reset
                mmco.differenceOfPicNumsMinus1 = bits.ue();
                header.mmcos.push_back(mmco);
            }
        }
    }
    return !bits.overrun();
}

struct NalUnit
{
    int start = 0;
    int length = 0;
};

// The NAL units of an Annex B access unit, each from its header byte to the next start code.
std::vector<NalUnit> nalUnits(const uchar* data, int size)
{
    std::vector<NalUnit> units;
    int at = 0;
    int start = -1;
    while (at + 2 < size) {
        const auto* one = static_cast<const uchar*>(std::memchr(data + at + 2, 1, size_t(size - at - 2)));
        if (!one)
            break;
        const int position = int(one - data);
        if (data[position - 1] == 0 && data[position - 2] == 0) {
            if (start >= 0) {
                int end = position - 2;
                while (end > start && data[end - 1] == 0)
                    --end;
                units.push_back({start, end - start});
            }
            start = position + 1;
        }
        at = position - 1;
    }
    if (start >= 0 && start < size) {
        int end = size;
        while (end > start && data[end - 1] == 0)
            --end;
        units.push_back({start, end - start});
    }
    return units;
}

struct CodedPicture
{
    bool idr = false;
    int nalRefIdc = 0;
    int frameNum = 0;
    qint64 poc = 0;
    // P or B where every slice is of that kind.
    SliceKind kind = SliceKind::Other;
    std::vector<SliceHeader> slices;
    // Byte ranges of the unit's NAL units that are not slices, kept in a stand-in.
    std::vector<NalUnit> others;
    int spsId = 0;
    int ppsId = 0;
    // Units this one may be decoded from.
    std::vector<int> uses;
};

struct Reference
{
    int unit = 0;
    int frameNum = 0;
    qint64 poc = 0;
};

// The short-term references of a frame-only stream, as the decoder marks them.
class ReferenceFrames
{
public:
    explicit ReferenceFrames(const Sps& sps)
        : m_maxFrameNum(1 << sps.log2MaxFrameNum)
        , m_maxRefs(qMax(sps.maxNumRefFrames, 1))
    {}

    const std::vector<Reference>& frames() const { return m_frames; }

    int picNum(const Reference& frame, int currentFrameNum) const
    {
        return frame.frameNum > currentFrameNum ? frame.frameNum - m_maxFrameNum : frame.frameNum;
    }

    // The references each slice's lists name, added to `uses`; false where the lists cannot be
    // made (a reference that is not there).
    bool collectUses(const CodedPicture& picture, std::vector<int>& uses) const
    {
        for (const SliceHeader& slice : picture.slices) {
            if (slice.kind == SliceKind::I)
                continue;
            const int lists = slice.kind == SliceKind::B ? 2 : 1;
            for (int list = 0; list < lists; ++list) {
                std::vector<Reference> entries = initialList(picture, slice.kind, list);
                if (!modify(entries, slice.modifications[list], slice.numRefIdxActive[list], picture.frameNum))
                    return false;
                const size_t active = std::min(entries.size(), size_t(slice.numRefIdxActive[list]));
                for (size_t i = 0; i < active; ++i)
                    uses.push_back(entries[i].unit);
            }
        }
        return true;
    }

    // Marks the picture once decoded: false for what the plan leaves alone.
    bool mark(const CodedPicture& picture, int unit)
    {
        if (picture.nalRefIdc == 0)
            return true;
        if (picture.idr) {
            m_frames.clear();
        } else {
            const SliceHeader& first = picture.slices.front();
            if (first.adaptiveMarking) {
                for (const Mmco& mmco : first.mmcos) {
                    const qint64 wanted = qint64(picture.frameNum) - qint64(mmco.differenceOfPicNumsMinus1) - 1;
                    const auto found = std::find_if(m_frames.begin(), m_frames.end(), [&](const Reference& frame) {
                        return picNum(frame, picture.frameNum) == wanted;
                    });
                    if (found == m_frames.end())
                        return false;
                    m_frames.erase(found);
                }
            } else if (int(m_frames.size()) >= m_maxRefs) {
                const auto oldest
                    = std::min_element(m_frames.begin(), m_frames.end(), [&](const Reference& a, const Reference& b) {
                          return picNum(a, picture.frameNum) < picNum(b, picture.frameNum);
                      });
                m_frames.erase(oldest);
            }
        }
        if (int(m_frames.size()) >= m_maxRefs)
            return false;
        m_frames.push_back({unit, picture.frameNum, picture.poc});
        return true;
    }

private:
    std::vector<Reference> initialList(const CodedPicture& picture, SliceKind kind, int list) const
    {
        std::vector<Reference> entries = m_frames;
        if (kind == SliceKind::P) {
            std::sort(entries.begin(), entries.end(), [&](const Reference& a, const Reference& b) {
                return picNum(a, picture.frameNum) > picNum(b, picture.frameNum);
            });
            return entries;
        }
        std::vector<Reference> before;
        std::vector<Reference> after;
        for (const Reference& entry : entries)
            (entry.poc < picture.poc ? before : after).push_back(entry);
        std::sort(before.begin(), before.end(), [](const Reference& a, const Reference& b) { return a.poc > b.poc; });
        std::sort(after.begin(), after.end(), [](const Reference& a, const Reference& b) { return a.poc < b.poc; });
        std::vector<Reference> zero = before;
        zero.insert(zero.end(), after.begin(), after.end());
        std::vector<Reference> one = after;
        one.insert(one.end(), before.begin(), before.end());
        if (one.size() > 1
            && std::equal(one.begin(), one.end(), zero.begin(), zero.end(),
                          [](const Reference& a, const Reference& b) { return a.unit == b.unit; }))
            std::swap(one[0], one[1]);
        return list == 0 ? zero : one;
    }

    bool modify(std::vector<Reference>& entries, const std::vector<Modification>& modifications, int active,
                int frameNum) const
    {
        if (modifications.empty())
            return true;
        if (int(entries.size()) > active)
            entries.resize(size_t(active));
        std::vector<std::optional<Reference>> list(entries.begin(), entries.end());
        list.resize(size_t(active) + 1);
        qint64 predicted = frameNum;
        int refIdx = 0;
        for (const Modification& modification : modifications) {
            if (refIdx >= active)
                return false;
            const qint64 difference = qint64(modification.value) + 1;
            if (difference > m_maxFrameNum)
                return false;
            qint64 noWrap = modification.idc == 0 ? predicted - difference : predicted + difference;
            if (noWrap < 0)
                noWrap += m_maxFrameNum;
            else if (noWrap >= m_maxFrameNum)
                noWrap -= m_maxFrameNum;
            predicted = noWrap;
            const qint64 wanted = noWrap > frameNum ? noWrap - m_maxFrameNum : noWrap;
            const auto found = std::find_if(m_frames.begin(), m_frames.end(),
                                            [&](const Reference& frame) { return picNum(frame, frameNum) == wanted; });
            if (found == m_frames.end())
                return false;
            for (int c = active; c > refIdx; --c)
                list[size_t(c)] = list[size_t(c) - 1];
            list[size_t(refIdx++)] = *found;
            int next = refIdx;
            for (int c = refIdx; c <= active; ++c) {
                if (!list[size_t(c)] || picNum(*list[size_t(c)], frameNum) != wanted)
                    list[size_t(next++)] = list[size_t(c)];
            }
        }
        entries.clear();
        for (int i = 0; i < active; ++i) {
            if (list[size_t(i)])
                entries.push_back(*list[size_t(i)]);
            else
                break;
        }
        return true;
    }

    int m_maxFrameNum;
    int m_maxRefs;
    std::vector<Reference> m_frames;
};

// Order counts as the decoder derives them, for frames.
class OrderCounts
{
public:
    explicit OrderCounts(const Sps& sps)
        : m_sps(sps)
    {}

    qint64 next(const CodedPicture& picture, const SliceHeader& slice)
    {
        if (m_sps.pocType == 2) {
            const qint64 maxFrameNum = qint64(1) << m_sps.log2MaxFrameNum;
            if (picture.idr)
                m_frameNumOffset = 0;
            else if (m_prevFrameNum > picture.frameNum)
                m_frameNumOffset += maxFrameNum;
            m_prevFrameNum = picture.frameNum;
            if (picture.idr)
                return 0;
            const qint64 absolute = m_frameNumOffset + picture.frameNum;
            return picture.nalRefIdc == 0 ? 2 * absolute - 1 : 2 * absolute;
        }
        const qint64 maxLsb = qint64(1) << m_sps.log2MaxPocLsb;
        if (picture.idr) {
            m_prevMsb = 0;
            m_prevLsb = 0;
        }
        qint64 msb = m_prevMsb;
        if (slice.pocLsb < m_prevLsb && m_prevLsb - slice.pocLsb >= maxLsb / 2)
            msb = m_prevMsb + maxLsb;
        else if (slice.pocLsb > m_prevLsb && slice.pocLsb - m_prevLsb > maxLsb / 2)
            msb = m_prevMsb - maxLsb;
        if (picture.nalRefIdc != 0) {
            m_prevMsb = msb;
            m_prevLsb = slice.pocLsb;
        }
        const qint64 top = msb + slice.pocLsb;
        return qMin(top, top + slice.deltaPocBottom);
    }

    // The order count lsb that gives the next frame, a non-reference one, the order count `poc`,
    // where one can.
    std::optional<int> nonReferenceLsb(qint64 poc) const
    {
        if (m_sps.pocType != 0)
            return std::nullopt;
        const qint64 maxLsb = qint64(1) << m_sps.log2MaxPocLsb;
        const int lsb = int(((poc % maxLsb) + maxLsb) % maxLsb);
        CodedPicture picture;
        SliceHeader slice;
        slice.pocLsb = lsb;
        OrderCounts copy(*this);
        if (copy.next(picture, slice) != poc)
            return std::nullopt;
        return lsb;
    }

private:
    const Sps& m_sps;
    qint64 m_prevMsb = 0;
    qint64 m_prevLsb = 0;
    qint64 m_frameNumOffset = 0;
    int m_prevFrameNum = 0;
};

// A picture parameter set for the stand-ins: CAVLC, one reference in each list, no weights, the
// loop filter's control in the slice header, the picture's own order count fields.
QByteArray standInPps(int id, int spsId, bool bottomFieldPicOrderPresent)
{
    RbspWriter pps;
    pps.ue(quint32(id));
    pps.ue(quint32(spsId));
    pps.bit(0); // entropy_coding_mode_flag
    pps.bit(bottomFieldPicOrderPresent);
    pps.ue(0); // num_slice_groups_minus1
    pps.ue(0); // num_ref_idx_l0_default_active_minus1
    pps.ue(0); // num_ref_idx_l1_default_active_minus1
    pps.bit(0); // weighted_pred_flag
    pps.bits(0, 2); // weighted_bipred_idc
    pps.se(0); // pic_init_qp_minus26
    pps.se(0); // pic_init_qs_minus26
    pps.se(0); // chroma_qp_index_offset
    pps.bit(1); // deblocking_filter_control_present_flag
    pps.bit(0); // constrained_intra_pred_flag
    pps.bit(0); // redundant_pic_cnt_present_flag
    return pps.nalUnit(uchar(3 << 5 | int(H264NalUnitType::Pps)));
}

// One P slice of skipped macroblocks over the whole picture, without the loop filter: a copy of
// the first reference, with the given number, order count and, for a reference, marking.
QByteArray skippedSlice(const Sps& sps, const Pps& pps, int ppsId, int nalRefIdc, int frameNum,
                        const SliceHeader& header)
{
    RbspWriter slice;
    slice.ue(0); // first_mb_in_slice
    slice.ue(5); // slice_type: P, all slices
    slice.ue(quint32(ppsId));
    slice.bits(quint32(frameNum), sps.log2MaxFrameNum);
    if (sps.pocType == 0) {
        slice.bits(quint32(header.pocLsb), sps.log2MaxPocLsb);
        if (pps.bottomFieldPicOrderPresent)
            slice.se(header.deltaPocBottom);
    }
    slice.bit(0); // num_ref_idx_active_override_flag
    slice.bit(0); // ref_pic_list_modification_flag_l0
    if (nalRefIdc != 0) {
        slice.bit(header.adaptiveMarking);
        if (header.adaptiveMarking) {
            for (const Mmco& mmco : header.mmcos) {
                slice.ue(mmco.operation);
                slice.ue(mmco.differenceOfPicNumsMinus1);
            }
            slice.ue(0);
        }
    }
    slice.se(0); // slice_qp_delta
    slice.ue(1); // disable_deblocking_filter_idc
    slice.ue(quint32(sps.widthInMbs * sps.heightInMapUnits)); // mb_skip_run
    return slice.nalUnit(uchar(nalRefIdc << 5 | int(H264NalUnitType::Slice)));
}

// The stand-in of a picture, with its number, order count and marking. A B picture gets a P slice
// too: the kind changes no reference or order, and skipped B macroblocks are predicted from two
// pictures and the motion of a third, several copies' time.
QByteArray standInSlice(const CodedPicture& picture, const Sps& sps, const Pps& pps, int ppsId)
{
    return skippedSlice(sps, pps, ppsId, picture.nalRefIdc, picture.frameNum, picture.slices.front());
}

struct Parsed
{
    std::vector<CodedPicture> pictures;
    std::array<Sps, 32> spss;
    std::array<Pps, maxParameterSets> ppss;
    std::array<bool, maxParameterSets> ppsSeen{};
};

// Reads the parameter sets and slice headers of the first `count` units; false for a run-up the
// plan leaves alone.
bool parse(const std::vector<Mem::ReadAccess>& bytes, int count, Parsed& parsed)
{
    for (int i = 0; i < count; ++i) {
        const Mem::ReadAccess& unit = bytes[size_t(i)];
        CodedPicture picture;
        bool first = true;
        for (const NalUnit& nal : nalUnits(unit.constData(), unit.length())) {
            if (nal.length < 1)
                continue;
            const uchar* data = unit.constData() + nal.start;
            const uint header = data[0];
            const H264NalUnitType type = h264NalUnitType(header);
            if (header & 0x80)
                return false;
            Binary::RbspBitReader bits(data + 1, nal.length - 1);
            if (type != H264NalUnitType::Slice && type != H264NalUnitType::IdrSlice) {
                if (isH264PrimarySlice(type))
                    return false; // data partitions
                if (type >= H264NalUnitType::EndOfSequence && type != H264NalUnitType::Filler)
                    return false; // ends of sequence or stream, extensions
                picture.others.push_back(nal);
                if (type == H264NalUnitType::Sps) {
                    Sps sps;
                    const std::optional<int> id = readSps(bits, sps);
                    if (!id)
                        return false;
                    parsed.spss[size_t(*id)] = sps;
                } else if (type == H264NalUnitType::Pps) {
                    Pps pps;
                    const std::optional<int> id = readPps(bits, pps);
                    if (!id)
                        return false;
                    parsed.ppss[size_t(*id)] = pps;
                    parsed.ppsSeen[size_t(*id)] = true;
                }
                continue;
            }
            const bool idr = type == H264NalUnitType::IdrSlice;
            const int nalRefIdc = h264NalRefIdc(header);
            SliceHeader slice;
            if (!readSliceHeader(bits, idr, nalRefIdc, parsed.spss, parsed.ppss, slice))
                return false;
            if (first) {
                picture.idr = idr;
                picture.nalRefIdc = nalRefIdc;
                picture.frameNum = slice.frameNum;
                picture.ppsId = slice.ppsId;
                picture.spsId = parsed.ppss[size_t(slice.ppsId)].spsId;
                picture.kind = slice.kind;
                first = false;
            } else if (slice.firstMb == 0 || idr != picture.idr || (nalRefIdc != 0) != (picture.nalRefIdc != 0)
                       || slice.frameNum != picture.frameNum
                       || parsed.ppss[size_t(slice.ppsId)].spsId != picture.spsId) {
                return false;
            } else if (slice.kind != picture.kind) {
                picture.kind = SliceKind::Other;
            }
            picture.slices.push_back(std::move(slice));
        }
        if (picture.slices.empty())
            return false;
        parsed.pictures.push_back(std::move(picture));
    }
    return !parsed.pictures.empty() && parsed.pictures.front().idr;
}

} // namespace H264RunUpPlanning

namespace H264RunUpPlanning {

// The plan of the first `count` units, or none where they cannot be planned.
std::optional<RunUpPlan> planUnits(const std::vector<Mem::ReadAccess>& bytes, int count, int wanted)
{
    Parsed parsed;
    if (!parse(bytes, count, parsed))
        return std::nullopt;
    std::vector<CodedPicture>& pictures = parsed.pictures;
    const int spsId = pictures.front().spsId;
    const Sps& sps = parsed.spss[size_t(spsId)];
    // One sequence throughout: a new one would start with an IDR picture of its own.
    for (const CodedPicture& picture : pictures) {
        if (picture.spsId != spsId || (picture.idr && &picture != &pictures.front()))
            return std::nullopt;
    }

    const int last = count - 1;
    OrderCounts counts(sps);
    ReferenceFrames references(sps);
    int previousReferenceFrameNum = 0;
    const int maxFrameNum = 1 << sps.log2MaxFrameNum;
    // The order counts and the reference number where the fillers go, before the last unit.
    std::optional<OrderCounts> countsBeforeLast;
    int frameNumBeforeLast = 0;
    for (int i = 0; i < count; ++i) {
        CodedPicture& picture = pictures[size_t(i)];
        if (i == last) {
            countsBeforeLast.emplace(counts);
            frameNumBeforeLast = (previousReferenceFrameNum + 1) % maxFrameNum;
        }
        if (!picture.idr) {
            // A gap in the numbers makes the decoder invent frames: left alone.
            if (picture.frameNum != (previousReferenceFrameNum + 1) % maxFrameNum)
                return std::nullopt;
        }
        picture.poc = counts.next(picture, picture.slices.front());
        if (!references.collectUses(picture, picture.uses) || !references.mark(picture, i))
            return std::nullopt;
        if (picture.nalRefIdc != 0)
            previousReferenceFrameNum = picture.frameNum;
    }

    // What the picture sought and every later one may be decoded from: the picture itself, those
    // shown after it, the references still held once the last unit is decoded, and what they are
    // decoded from.
    const qint64 wantedPoc = pictures[size_t(wanted)].poc;
    std::vector<bool> needed(pictures.size(), false);
    needed[size_t(wanted)] = true;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i].poc > wantedPoc)
            needed[i] = true;
    }
    for (const Reference& reference : references.frames())
        needed[size_t(reference.unit)] = true;
    for (int i = last; i >= 0; --i) {
        if (!needed[size_t(i)])
            continue;
        for (const int used : pictures[size_t(i)].uses)
            needed[size_t(used)] = true;
    }

    int standInId = -1;
    for (int id = maxParameterSets - 1; id >= 0 && standInId < 0; --id) {
        if (!parsed.ppsSeen[size_t(id)])
            standInId = id;
    }
    if (standInId < 0)
        return RunUpPlan();
    RunUpPlan plan;
    plan.standIns.resize(pictures.size());
    bool any = false;
    for (int i = 1; i < count; ++i) {
        const CodedPicture& picture = pictures[size_t(i)];
        if (needed[size_t(i)] || picture.nalRefIdc == 0
            || (picture.kind != SliceKind::P && picture.kind != SliceKind::B))
            continue;
        const Pps& pps = parsed.ppss[size_t(picture.ppsId)];
        QByteArray out;
        const uchar* data = bytes[size_t(i)].constData();
        for (const NalUnit& nal : picture.others)
            out.append("\0\0\0\1", 4).append(reinterpret_cast<const char*>(data + nal.start), nal.length);
        out += standInPps(standInId, spsId, pps.bottomFieldPicOrderPresent);
        out += standInSlice(picture, sps, pps, standInId);
        plan.standIns[size_t(i)] = Mem::Block::create(out);
        any = true;
    }
    if (!any)
        plan.standIns.clear();

    // The fillers go where every unit before is the picture sought or one shown before it, and the
    // last is the first shown after it. Each is a non-reference copy ordered just after the picture
    // sought, so that they come out next, in the order fed, whatever follows; as many as the
    // sequence lets the decoder hold pictures back to order them.
    if (last <= wanted || !countsBeforeLast || sps.maxNumReorderFrames < 1 || sps.maxNumReorderFrames > 4)
        return plan;
    for (int i = wanted + 1; i < last; ++i) {
        if (pictures[size_t(i)].poc >= wantedPoc)
            return plan;
    }
    for (const CodedPicture& picture : pictures) {
        if (picture.poc == wantedPoc + 1)
            return plan;
    }
    if (pictures[size_t(last)].poc <= wantedPoc + 1)
        return plan;
    const std::optional<int> lsb = countsBeforeLast->nonReferenceLsb(wantedPoc + 1);
    if (!lsb)
        return plan;
    const Pps& pps = parsed.ppss[size_t(pictures[size_t(wanted)].ppsId)];
    SliceHeader header;
    header.pocLsb = *lsb;
    const QByteArray filler = standInPps(standInId, spsId, pps.bottomFieldPicOrderPresent)
        + skippedSlice(sps, pps, standInId, 0, frameNumBeforeLast, header);
    for (int i = 0; i < sps.maxNumReorderFrames; ++i)
        plan.fillers.push_back(Mem::Block::create(filler));
    plan.fillersBefore = last;
    return plan;
}

} // namespace H264RunUpPlanning

RunUpPlan planH264RunUp(const std::vector<Mem::Section>& units, int wanted)
{
    using namespace H264RunUpPlanning;
    if (wanted < 1 || wanted >= int(units.size()))
        return {};
    std::vector<Mem::ReadAccess> bytes;
    bytes.reserve(units.size());
    for (const Mem::Section& unit : units) {
        bytes.push_back(unit.read());
        if (!bytes.back())
            return {};
    }
    // The units past the picture sought are planned with it where they can be, else left out.
    std::optional<RunUpPlan> plan = planUnits(bytes, int(units.size()), wanted);
    if (!plan && int(units.size()) > wanted + 1)
        plan = planUnits(bytes, wanted + 1, wanted);
    if (!plan)
        return {};
    if (!plan->standIns.empty())
        plan->standIns.resize(units.size());
    return *plan;
}

} // namespace Media
