#pragma once

#include "core/mem/Block.h"
#include "core/mem/Section.h"
#include "media/reader/decoding/RunUpPlan.h"

#include <vector>

namespace Media {

// A seek's run-up through an H.264 stream, planned before any of it is decoded. `units` are its
// access units in stored order (Annex B), from the IDR picture it starts at, through `wanted`, the
// unit of the picture sought, and on up to the first unit shown after it where the caller had
// them. A reference picture among them that neither the picture sought nor any picture after it is
// decoded from gets a stand-in: one whole P slice of skipped macroblocks without the loop filter,
// with the picture's own number, order count and reference marking, so that the decoder keeps the
// same references at the cost of a copy instead of a decode. Where the units end with the first
// shown after the picture sought, and the sequence says how many pictures the decoder may hold
// back, that many fillers go before it: non-reference copies ordered just after the picture
// sought. Nothing is planned where the run-up does not start at an IDR picture, or has fields,
// slice groups, long-term references, ...; units past the picture sought that cannot be planned
// are left out of the plan.
RunUpPlan planH264RunUp(const std::vector<Mem::Section>& units, int wanted);

} // namespace Media
