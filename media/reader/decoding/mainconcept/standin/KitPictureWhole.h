#pragma once

#include <cstdint>

namespace Media::Kit {

// The stand-in's own report of whether a decoded picture is whole (a real kit says so in records of
// its own): libavcodec marks as not yet whole the H.264 pictures decoded from a recovery point that
// come before its recovery, and those decoded without a reference that was never decoded. A caller
// asks with the code below after a GET_PIC that answered 0, pointing at an int32_t, set to 1 for a
// whole picture and 0 for one that is not; a kit without it answers 1, and the caller takes every
// picture for whole.
enum : uint32_t {
    KIT_GET_PICTURE_WHOLE = 0x7E000004,
};

} // namespace Media::Kit
