#pragma once

#include "media/reader/mov/Track.h"

namespace Mov {

// A closed-caption track ("c608" or "c708" samples in a "gmhd" or "nmhd" media).
class CaptionTrack : public Track
{
public:
    bool isCaption() const override { return true; }
    bool acceptsVariableDurations() const override { return format() == "c608"; }
    bool readSampleDescription(Binary::Reader) override { return format() == "c708" || format() == "c608"; }
};

} // namespace Mov
