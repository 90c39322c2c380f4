#pragma once

// The stand-in of the codec kit's HEVC decoder: its creator, request codes and records. A real
// kit's header replaces this file; codes and layouts are the kit's own.

#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"

#include <cstddef>
#include <cstdint>

extern "C" {

// Requests of the HEVC decoder's auxinfo entry beside those of bufstream.h.
enum : uint32_t {
    HEVCVD_SET_MAX_TEMPORAL_LAYER = 0x1008D,
    HEVCVD_SET_PREVIEW_MODE = 0x1008F,
    HEVCVD_SET_ASYNC_INPUT_OUTPUT_MODE = 0x10084,
    HEVCVD_SET_DEINTERLACING_MODE = 0x10086,
    HEVCVD_HWACC_SET_ACC_MODE = 0x200001,
    HEVCVD_HWACC_GET_HW_CAPS = 0x200000,
    HEVCVD_HWACC_COPY_BACK = 0x200002,
    HEVCVD_SET_HW_ADAPTER = 0x10304,
    HEVCVD_SET_CPU_NUM = 0x101B5,
    HEVCVD_SET_SMP_MODE = 0x101B7,
    HEVCVD_OVERRIDE_NATIVE_COLORIMETRY = 0x300009,
    HEVCVD_SET_OUTPUT_COLORIMETRY = 0x300010,
    // 32-byte record: picture order count (int32) at 0, slice type (int32) at 8.
    HEVCVD_GET_PIC_INFO = 0x10006,
    // Stores the address of the picture parameters: field order (int32) at 56, progressive at 88.
    HEVCVD_GET_PIC_PARAMSET = 0x1000F,
    // 48-byte record: coded width (int32) at 0, height at 4.
    HEVCVD_GET_CODED_SIZE = 0x10014,
    // 4 bytes: the FourCC of the native output.
    HEVCVD_GET_NATIVE_FOURCC = 0x10305,
    // Stores the address of the sequence parameter set record (hevc_seq_par_set_size bytes).
    HEVCVD_GET_SEQ_PAR_SET = 0x10091,
    // 16-byte record: the SEI list.
    HEVCVD_GET_SEI_LIST = 0x101B6,
};

// Parse-state bits of the HEVC decoder.
enum : uint32_t {
    HEVCVD_PICTURE_AVAILABLE = 0x500000,
    HEVCVD_FIRST_PICTURE = 0x400001,
    HEVCVD_PICTURE_DECODED = 0x100000,
};

// Output layouts, as little-endian FourCC values.
enum : uint32_t {
    FOURCC_I420 = 0x30323449,
    FOURCC_I422 = 0x32323449,
    FOURCC_I444 = 0x34343449,
    FOURCC_X212 = 0x32313258,
};

constexpr uint32_t hevc_seq_par_set_size = 0x3060;
constexpr size_t hevc_luma_bit_depth_offset = 0x92;
constexpr size_t hevc_chroma_bit_depth_offset = 0x94;

struct hevc_create_params_tt
{
    int64_t node_set;
    uint8_t reserved[48];
};
static_assert(sizeof(hevc_create_params_tt) == 56, "the HEVC creation record is 56 bytes");

struct hevc_sei_entry_tt
{
    const uint8_t* payload;
    int32_t payload_type;
    int32_t payload_size;
};
static_assert(sizeof(hevc_sei_entry_tt) == 16, "an SEI entry is 16 bytes");

struct hevc_sei_list_tt
{
    const hevc_sei_entry_tt* entries;
    uint16_t count;
    uint8_t reserved[6];
};
static_assert(sizeof(hevc_sei_list_tt) == 16, "the SEI list is 16 bytes");

// (callback table, second 224-byte table, creation record); null when the decoder cannot be made.
bufstream_tt* createDecoderHEVC(void** callbacks, void** contextTable, const hevc_create_params_tt* params);

} // extern "C"
