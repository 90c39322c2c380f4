#pragma once

#include "records/mediaspace/MediaSpaceData.h"

namespace Storage {

// A media space and whether its share is mounted on this workstation.
class MediaSpaceWithState : public Quarn::MediaSpaceData
{
public:
    MediaSpaceWithState() = default;
    explicit MediaSpaceWithState(const Quarn::MediaSpaceData& space, bool mounted = false)
        : Quarn::MediaSpaceData(space)
        , mounted(mounted)
    {}

    bool mounted = false;
};

} // namespace Storage
