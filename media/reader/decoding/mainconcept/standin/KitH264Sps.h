#pragma once

#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Media::Kit {

// Reads an H.264 sequence parameter set NAL unit (header byte first, emulation prevention bytes
// still in) into the kit's record; false when it ends before the fields the record holds.
bool parseH264Sps(const uint8_t* nal, size_t size, h264_sps_tt* sps);

// The first sequence parameter set NAL unit of an Annex B byte stream: its start and size
// (up to the next start code or the end); null when there is none.
const uint8_t* findH264Sps(const uint8_t* data, size_t size, size_t* nalSize);

// The NAL unit type of the first slice of an Annex B access unit (1 to 5), 0 when it has none. Each
// sequence or picture parameter set NAL unit before that slice goes to `parameterSet` (its start at
// the header byte, its size up to the next start code); nothing after the slice is looked at.
int h264FirstSliceType(const uint8_t* data, size_t size,
                       const std::function<void(const uint8_t* nal, size_t nalSize)>& parameterSet);

} // namespace Media::Kit
