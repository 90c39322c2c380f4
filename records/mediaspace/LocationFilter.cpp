/*
 * Tests file locations against chosen shares or media spaces, comparing a share's path with the
 * location's user path, either whole or cut to its folder by splitPath.
 */
#include "records/mediaspace/LocationFilter.h"

#include "core/files/Paths.h"

QString ShareEntry::directory() const
{
    return splitPath(path).folder;
}

bool LocationFilter::isActive() const
{
    return (!mediaSpaces.isEmpty() && mediaSpaces.first().isValid()) || (!shares.isEmpty() && shares.first().isValid());
}

// With both lists empty nothing matches, so an inactive filter does not admit everything.
bool LocationFilter::matches(const Quarn::LocationData& location, bool byDirectory) const
{
    if (!shares.isEmpty()) {
        const ShareEntry& share = shares.first();
        if (!share.isValid() || share.mediaSpaceName != location.mediaSpaceName())
            return false;
        return byDirectory ? share.directory() == location.userDirectory() : share.path == location.userPath();
    }
    for (const Quarn::MediaSpaceData& space : mediaSpaces) {
        if (!space.isValid() || space.uuid() == location.mediaSpaceUuid())
            return true;
    }
    return false;
}
