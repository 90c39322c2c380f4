#pragma once

// The stand-in of the DNxHR SDK: the calls and records the DNx decoder uses, bound by name. A real
// SDK's header replaces this file; the record layouts and sizes are the SDK's own.

#include "media/reader/decoding/mainconcept/standin/KitPictureColour.h"

#include <cstddef>
#include <cstdint>

extern "C" {

// Frame information of a compressed frame, and the compressed side of a decoder (28 bytes).
struct DNX_CompressedParams_t
{
    uint32_t structSize;
    uint32_t reserved;
    uint32_t compressionID;
    uint32_t width;
    uint32_t height;
    uint32_t infoWord;
    uint32_t bitDepth;
};
static_assert(sizeof(DNX_CompressedParams_t) == 28, "the SDK's compressed parameters are 28 bytes");

// The uncompressed side of a decoder (38 bytes, packed).
#pragma pack(push, 2)
struct DNX_UncompressedParams_t
{
    uint32_t structSize;
    uint32_t reserved;
    uint32_t one;
    // 64: RGB, 3 bytes a pixel; 1: packed Y U Y V, 2 bytes a pixel.
    uint32_t componentOrder;
    // 64: progressive; 1: interlaced.
    uint32_t scan;
    uint32_t colorVolume;
    uint64_t reserved2;
    uint16_t blackPoint;
    uint16_t whitePoint;
    uint16_t chromaExcursion;
};
#pragma pack(pop)
static_assert(sizeof(DNX_UncompressedParams_t) == 38, "the SDK's uncompressed parameters are 38 bytes");
static_assert(offsetof(DNX_UncompressedParams_t, blackPoint) == 32, "uncompressed parameter layout");

struct DNX_DecodeOperationParams_t
{
    uint32_t structSize;
    uint32_t reserved;
    uint32_t numThreads;
    uint32_t one;
};
static_assert(sizeof(DNX_DecodeOperationParams_t) == 16, "the SDK's operation parameters are 16 bytes");

using DNX_Decoder = void*;

enum : uint32_t {
    DNX_COMPONENT_ORDER_YUYV = 1,
    DNX_COMPONENT_ORDER_RGB = 64,
};

// The SDK's error codes: 0 success, negative failures.
enum : int32_t {
    DNX_NO_ERROR = 0,
    DNX_INVALID_ARGUMENT = -1,
    DNX_NOT_INITIALIZED = -2,
    DNX_OUT_OF_MEMORY = -3,
    DNX_INVALID_FRAME = -4,
    DNX_BUFFER_TOO_SMALL = -5,
    DNX_UNSUPPORTED_COMPRESSION = -6,
    DNX_DECODE_FAILED = -7,
    // The frame is of another compression than the decoder was made for.
    DNX_COMPRESSION_MISMATCH = -8,
};

int32_t DNX_Initialize();
int32_t DNX_Finalize();
// A decoder for the compression of `compressed`, writing the layout of `uncompressed`.
int32_t DNX_CreateDecoder(const DNX_CompressedParams_t* compressed, const DNX_UncompressedParams_t* uncompressed,
                          const DNX_DecodeOperationParams_t* operation, DNX_Decoder* decoder);
int32_t DNX_DecodeFrame(DNX_Decoder decoder, const void* compressedFrame, void* output, uint32_t compressedSize,
                        uint32_t outputSize);
// Reads a frame header: `info` receives compression, size, bit depth and info word, `frameBytes`
// the frame's compressed size and `frameType` 2 for a progressive frame, 1 for an interlaced one.
int32_t DNX_GetInfoFromCompressedFrame(const void* compressedFrame, uint32_t size, DNX_CompressedParams_t* info,
                                       uint32_t* frameBytes, uint32_t* frameType);
int32_t DNX_DeleteDecoder(DNX_Decoder decoder);
// The stand-in's own: the colour description of the frame the last DNX_DecodeFrame decoded, as
// KIT_GET_PICTURE_COLOUR gives it; DNX_NO_ERROR once a frame was decoded. A real SDK, which has no such
// call, leaves the caller with what the container states.
int32_t DNX_KitGetPictureColour(DNX_Decoder decoder, Media::Kit::KitPictureColour* colour);
// The text of an error code, at most 255 characters and a terminating zero, into `text`.
void DNX_GetErrorString(int32_t code, char* text);

} // extern "C"
