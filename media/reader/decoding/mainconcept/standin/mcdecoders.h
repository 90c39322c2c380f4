#pragma once

// The stand-in of the codec kit's decoders: the stream creators and the records the decoders
// exchange through auxinfo. A real kit's headers replace this file; the record layouts and sizes
// are the kit's own.

#include "media/reader/decoding/mainconcept/standin/bufstream.h"

#include <cstddef>
#include <cstdint>

extern "C" {

// The frame descriptor of GET_PIC: the kit writes the next picture into these planes.
struct frame_tt
{
    uint32_t width;
    uint32_t height;
    uint32_t four_cc;
    uint32_t reserved0;
    uint8_t* plane[4];
    int32_t stride[4];
    uint8_t reserved1[24];
};
static_assert(sizeof(frame_tt) == 88, "the kit's frame descriptor is 88 bytes");

// The output layouts the video decoders write, as little-endian FourCC values.
enum : uint32_t {
    FOURCC_YV16 = 0x36315659,
    FOURCC_V210 = 0x30313276,
    FOURCC_W412 = 0x32313457,
    FOURCC_YUYV = 0x56595559,
};

// The parsed H.264 sequence parameter set whose address GET_SPS_POINTER gives.
struct h264_sps_tt
{
    uint8_t reserved0[124];
    int32_t chroma_format_idc;
    int32_t separate_colour_plane_flag;
    int32_t bit_depth_luma_minus8;
    int32_t bit_depth_chroma_minus8;
    uint8_t reserved1[2184 - 140];
    int32_t pic_width_in_mbs_minus1;
    int32_t pic_height_in_map_units_minus1;
    int32_t frame_mbs_only_flag;
    int32_t mb_adaptive_frame_field_flag;
    int32_t direct_8x8_inference_flag;
    int32_t frame_cropping_flag;
    int32_t frame_crop_left_offset;
    int32_t frame_crop_right_offset;
    int32_t frame_crop_top_offset;
    int32_t frame_crop_bottom_offset;
    int32_t vui_parameters_present_flag;
    uint8_t reserved2[2260 - 2228];
    int32_t video_full_range_flag;
    int32_t reserved3;
};
static_assert(offsetof(h264_sps_tt, chroma_format_idc) == 124, "SPS record layout");
static_assert(offsetof(h264_sps_tt, pic_width_in_mbs_minus1) == 2184, "SPS record layout");
static_assert(offsetof(h264_sps_tt, frame_cropping_flag) == 2204, "SPS record layout");
static_assert(offsetof(h264_sps_tt, vui_parameters_present_flag) == 2224, "SPS record layout");
static_assert(offsetof(h264_sps_tt, video_full_range_flag) == 2260, "SPS record layout");

// The sequence information whose address GET_SEQ_INFO gives (160 bytes).
struct seq_info_tt
{
    uint8_t reserved0[56];
    // 1: the top field comes first.
    int32_t top_field_first;
    uint8_t reserved1[88 - 60];
    // Non-zero: progressive frames.
    int32_t progressive_sequence;
    uint8_t reserved2[160 - 92];
};
static_assert(sizeof(seq_info_tt) == 160, "the kit's sequence information is 160 bytes");
static_assert(offsetof(seq_info_tt, progressive_sequence) == 88, "sequence information layout");

// Stream creators: (callback table, threads, 0), threads 0 for one per core; null when the decoder
// cannot be made.
bufstream_tt* createDecoderAVC(void** callbacks, long threads, long reserved);
bufstream_tt* createDecoderMPEG2Video(void** callbacks, long threads, long reserved);
bufstream_tt* createDecoderJ2K(void** callbacks, long threads, long reserved);

} // extern "C"
