#include "media/reader/decoding/mainconcept/standin/KitH264Sps.h"

#include "core/binary/RbspBitReader.h"
#include "media/reader/decoding/H264Syntax.h"

#include <cstring>

namespace Media::Kit {

bool parseH264Sps(const uint8_t* nal, size_t size, h264_sps_tt* sps)
{
    if (size < 4 || h264NalUnitType(nal[0]) != H264NalUnitType::Sps)
        return false;
    Binary::RbspBitReader bits(nal + 1, qint64(size) - 1);
    std::memset(sps, 0, sizeof(*sps));
    const uint32_t profile = bits.bits(8);
    bits.skip(16); // constraint flags, level_idc
    bits.ue(); // seq_parameter_set_id
    sps->chroma_format_idc = 1;
    if (h264ProfileHasChromaFormat(profile)) {
        sps->chroma_format_idc = int32_t(bits.ue());
        if (sps->chroma_format_idc == 3)
            sps->separate_colour_plane_flag = int32_t(bits.bit());
        sps->bit_depth_luma_minus8 = int32_t(bits.ue());
        sps->bit_depth_chroma_minus8 = int32_t(bits.ue());
        bits.bit(); // qpprime_y_zero_transform_bypass_flag
        skipH264SeqScalingMatrix(bits, quint32(sps->chroma_format_idc));
    }
    bits.ue(); // log2_max_frame_num_minus4
    const uint32_t pocType = bits.ue();
    if (pocType == 0) {
        bits.ue();
    } else if (pocType == 1) {
        bits.bit();
        bits.se();
        bits.se();
        const uint32_t cycle = bits.ue();
        for (uint32_t i = 0; i < cycle && i < 256 && !bits.overrun(); ++i)
            bits.se();
    }
    bits.ue(); // max_num_ref_frames
    bits.bit(); // gaps_in_frame_num_value_allowed_flag
    sps->pic_width_in_mbs_minus1 = int32_t(bits.ue());
    sps->pic_height_in_map_units_minus1 = int32_t(bits.ue());
    sps->frame_mbs_only_flag = int32_t(bits.bit());
    if (!sps->frame_mbs_only_flag)
        sps->mb_adaptive_frame_field_flag = int32_t(bits.bit());
    sps->direct_8x8_inference_flag = int32_t(bits.bit());
    sps->frame_cropping_flag = int32_t(bits.bit());
    if (sps->frame_cropping_flag) {
        sps->frame_crop_left_offset = int32_t(bits.ue());
        sps->frame_crop_right_offset = int32_t(bits.ue());
        sps->frame_crop_top_offset = int32_t(bits.ue());
        sps->frame_crop_bottom_offset = int32_t(bits.ue());
    }
    sps->vui_parameters_present_flag = int32_t(bits.bit());
    if (sps->vui_parameters_present_flag) {
        if (bits.bit() && bits.bits(8) == 255) // aspect_ratio_idc Extended_SAR
            bits.skip(32);
        if (bits.bit()) // overscan_info_present_flag
            bits.bit();
        if (bits.bit()) { // video_signal_type_present_flag
            bits.skip(3);
            sps->video_full_range_flag = int32_t(bits.bit());
        }
    }
    return !bits.overrun() && sps->pic_width_in_mbs_minus1 < 1024 && sps->pic_height_in_map_units_minus1 < 1024;
}

namespace {

// The end of the NAL unit that starts at `start`: the next 00 00 00 or 00 00 01, or the end.
size_t h264NalEnd(const uint8_t* data, size_t size, size_t start)
{
    size_t end = start + 1;
    while (end + 2 < size && !(data[end] == 0 && data[end + 1] == 0 && data[end + 2] <= 1))
        ++end;
    return end + 2 < size ? end : size;
}

// The place of the header byte of the next NAL unit, from the start code found at or after `at` on
// (`at` is at least 2); `at` moves to it. `size` when there is none.
size_t nextH264NalHeader(const uint8_t* data, size_t size, size_t& at)
{
    // memchr finds the 01 of each start code far faster than a loop over every byte.
    while (at + 1 < size) {
        const auto* one = static_cast<const uint8_t*>(std::memchr(data + at, 1, size - 1 - at));
        if (!one)
            break;
        at = size_t(one - data) + 1;
        if (one[-2] == 0 && one[-1] == 0)
            return at;
    }
    return size;
}

} // namespace

const uint8_t* findH264Sps(const uint8_t* data, size_t size, size_t* nalSize)
{
    // Every packet of a picture is searched.
    for (size_t at = 2, start; (start = nextH264NalHeader(data, size, at)) < size;) {
        if (h264NalUnitType(data[start]) == H264NalUnitType::Sps) {
            *nalSize = h264NalEnd(data, size, start) - start;
            return data + start;
        }
    }
    return nullptr;
}

int h264FirstSliceType(const uint8_t* data, size_t size,
                       const std::function<void(const uint8_t* nal, size_t nalSize)>& parameterSet)
{
    for (size_t at = 2, start; (start = nextH264NalHeader(data, size, at)) < size;) {
        const H264NalUnitType type = h264NalUnitType(data[start]);
        if (isH264PrimarySlice(type))
            return int(type);
        if (type == H264NalUnitType::Sps || type == H264NalUnitType::Pps) {
            at = h264NalEnd(data, size, start);
            parameterSet(data + start, at - start);
        }
    }
    return 0;
}

} // namespace Media::Kit
