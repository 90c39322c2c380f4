#pragma once

// The stand-in of the codec kit's buffer stream: the record of entry points through which the kit's
// demultiplexer and decoders exchange bytes with their callers. A real kit's header replaces this
// file; its layout, entry order and codes are the kit's own.

#include <cstddef>
#include <cstdint>

extern "C" {

struct bufstream_tt;

// Entries in the kit's order; every entry takes the stream first.
struct bufstream_tt
{
    uint32_t (*usable_bytes)(bufstream_tt* bs);
    uint8_t* (*request)(bufstream_tt* bs, uint32_t numbytes);
    uint32_t (*confirm)(bufstream_tt* bs, uint32_t numbytes);
    // (nullptr, 0) asks the stream to flush; a non-zero answer then means output is still pending.
    uint32_t (*copybytes)(bufstream_tt* bs, uint8_t* ptr, uint32_t numbytes);
    uint32_t (*chunksize)(bufstream_tt* bs);
    // Answers 0 on success, or a state word.
    uint32_t (*auxinfo)(bufstream_tt* bs, uint32_t offs, uint32_t info_ID, void* info_ptr, uint32_t info_size);
    uint32_t (*split)(bufstream_tt* bs);
    void (*done)(bufstream_tt* bs, int32_t abort);
    void (*free)(bufstream_tt* bs);
    void* drive_ptr;
    // The caller's own cell: the kit never looks into it.
    void* Buf_IO_struct;
    uint64_t flags;
    uint64_t reserved1;
    uint64_t reserved2;
};

static_assert(sizeof(bufstream_tt) == 112, "the kit's buffer-stream record is 112 bytes");

// Codes of the auxinfo entry.
enum : uint32_t {
    PARSE_INIT = 0x10000,
    PARSE_FRAMES = 0x10001,
    PARSE_OPTIONS = 0x10002,
    // The state after a flush step.
    FLUSH_STATE = 0x10003,
    // Copy the next picture into the planes of a frame descriptor (88 bytes).
    GET_PIC = 0x10007,
    // Let the next picture go unwritten (no data): the caller would only throw it away.
    SKIP_PIC = 0x7E001,
    // After a seek (no data): throw away, undecoded, whatever the decoder holds; parameter sets stay.
    DISCARD_PICTURES = 0x7E002,
    // The kit stores the address of its sequence information (160 bytes) in the pointer given.
    GET_SEQ_INFO = 0x1000F,
    // The state word.
    CLEAN_PARSE_STATE = 0x10010,
    // The address of the current H.264 sequence parameter set record (8 bytes).
    GET_SPS_POINTER = 0x10091,
    PARSE_SEQ_HDR = 0x101B3,
    // Per-sample information the demultiplexer attaches to the bytes it wrote: sample size (u32,
    // byte 8), flags (u32, byte 12), time (64-bit, byte 32).
    ID_SAMPLE_INFO = 0xd1000,
};

// Bits of the state word.
enum : uint32_t {
    PARSE_ERR_FLAG = 0x1000000,
    // Set after a flush step, an error too.
    PARSE_FLUSH_ERR_FLAG = 0x10000000,
    // All three set: a picture is complete.
    PIC_FULL_MASK = 0x700000,
    SEQ_HDR_FLAG = 0x100,
};

} // extern "C"
