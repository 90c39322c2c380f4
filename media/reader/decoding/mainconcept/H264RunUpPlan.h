#pragma once

#include "core/mem/Block.h"
#include "core/mem/Section.h"

#include <vector>

namespace Media {

// A seek's run-up through an H.264 stream, planned before any of it is decoded. `units` are its
// access units in stored order (Annex B), from the IDR picture it starts at to `wanted`, the unit
// of the picture sought. A reference picture among them that neither the picture sought nor any
// picture after it is decoded from gets a stand-in: one whole P slice of skipped macroblocks without
// the loop filter, with the picture's own number, order count and reference marking, so that the
// decoder keeps the same references at the cost of a copy instead of a decode. The stand-in's
// bytes, for each unit, or null where the unit goes as stored; empty when nothing is planned (the
// run-up does not start at an IDR picture, fields, slice groups, long-term references, ...).
std::vector<Mem::BlockPtr> planH264RunUp(const std::vector<Mem::Section>& units, int wanted);

} // namespace Media
