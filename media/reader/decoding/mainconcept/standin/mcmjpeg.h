#pragma once

// The stand-in of the kit's Motion JPEG library: one plain function. A real kit's header replaces
// this file.

#include <cstdint>

extern "C" {

// Decodes one JPEG frame into `width` x `height` pixels of the layout `fourCc` (FOURCC_YUYV) at
// `output`, lines `stride` bytes apart: 1 on success, else an error code.
int32_t DecompressBuffer_MJPG(const uint8_t* data, uint32_t size, uint8_t* output, int32_t stride, int32_t width,
                              int32_t height, int32_t reserved0, uint32_t fourCc, int32_t reserved1,
                              intptr_t reserved2);

} // extern "C"
