#pragma once

// The stand-in of the kit's DV decoder library: four plain functions, no buffer stream. A real
// kit's header replaces this file; the record layouts and sizes are the kit's own.

#include <cstddef>
#include <cstdint>

extern "C" {

// The stream information DVGetInfoEx fills; `size` is set to 72 by the caller.
struct dv_stream_info_tt
{
    int32_t size;
    int32_t reserved0[2];
    // Display aspect ratio.
    int32_t aspect_numerator;
    int32_t aspect_denominator;
    int32_t reserved1[2];
    // 37: 25 frames per second systems, 48: 29.97, 80: 720 lines at 50, 96: 720 lines at 59.94.
    int32_t frame_rate_code;
    int32_t reserved2[6];
    // 1: progressive frames; 0: interlaced or not known.
    int32_t progressive;
    int32_t reserved3[2];
    // 1 consumer DV, 2 DVCPRO, 3 DVCPRO50, 4 DVCPRO HD 720, 5 DVCPRO HD 1080.
    int32_t family_code;
};
static_assert(sizeof(dv_stream_info_tt) == 72, "the kit's DV stream information is 72 bytes");
static_assert(offsetof(dv_stream_info_tt, frame_rate_code) == 28, "DV stream information layout");
static_assert(offsetof(dv_stream_info_tt, progressive) == 56, "DV stream information layout");
static_assert(offsetof(dv_stream_info_tt, family_code) == 68, "DV stream information layout");

constexpr int32_t dvExtraInfoBytes = 316;

// A decoder for `owner`; null when it cannot be made.
void* DVNewDec(void* owner);
// Describes the DV frame at `data`: 0 on success, non-zero when the bytes are no DV frame. `info`
// and `extra` begin with their sizes (72 and 316); `reserved` is left alone.
int32_t DVGetInfoEx(const uint8_t* data, uint32_t size, dv_stream_info_tt* info, void* extra, int32_t* reserved);
// Decodes one frame into `width` x `height` pixels of the layout `fourCc` (FOURCC_YUYV) at `output`,
// lines `stride` bytes apart: 1 on success, else an error code.
int32_t DVDecompressBuffer(void* decoder, const uint8_t* data, uint32_t size, uint8_t* output, int32_t stride,
                           int32_t width, int32_t height, int32_t reserved0, uint32_t fourCc, int32_t reserved1,
                           int32_t reserved2);
void DVDoneDec(void* decoder);

} // extern "C"
