#pragma once

#include "core/mem/Block.h"

#include <cstdint>

struct AVCodecContext;
struct AVFrame;

namespace Media::Kit {

// The stand-in's own way past GET_PIC's copy. Its libavcodec video decoders decode 8-bit 4:2:2
// planar pictures (and H.264 8-bit 4:2:0 ones, laid out as 4:2:2) into blocks of the picture pool
// (libavcodec's buffer callback), and GET_PIC may hand such a block over instead of writing the
// descriptor's planes. A caller asks for that with the first code below; a kit without it answers 1
// to both codes and goes on copying.
enum : uint32_t {
    // Turns the hand-over on (no pointer, size 0); 0 when the stream can hand pictures over.
    KIT_HAND_OVER_PICTURES = 0x7E000001,
    // After a GET_PIC that answered 0: 0 and the picture in a HandedOverPicture when GET_PIC handed
    // it over instead of writing the descriptor's planes; 1 when it wrote them.
    KIT_TAKE_HANDED_OVER_PICTURE = 0x7E000002,
};

// A picture of the descriptor's size and layout (three planes of 8-bit 4:2:2) in a pooled block.
// The decoder may keep reading it as a reference, but never writes it again.
struct HandedOverPicture
{
    Mem::BlockPtr block;
    uint8_t* planes[3] = {};
    int32_t strides[3] = {};
};

// libavcodec's get_buffer2 for the stand-in's video decoders: 8-bit 4:2:2 planar pictures of a
// decoder that takes outside buffers, and H.264's 8-bit 4:2:0 ones, get one pooled block for their
// planes, anything else libavcodec's own buffers. Thread-safe, as frame threads call it.
int getPooledPictureBuffer(AVCodecContext* context, AVFrame* picture, int flags);
// The pooled block that holds the planes of a picture from getPooledPictureBuffer, else null.
Mem::BlockPtr pooledPictureBlock(const AVFrame* picture);
// A decoded picture from getPooledPictureBuffer as 8-bit 4:2:2 planes in its block: a 4:2:2
// picture as it is, an H.264 4:2:0 one with its chroma lines repeated first. False for any other.
bool handOverPooledPicture(const AVFrame* picture, HandedOverPicture* handedOver);

} // namespace Media::Kit
