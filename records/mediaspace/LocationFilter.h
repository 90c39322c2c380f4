#pragma once

#include "records/file/LocationData.h"
#include "records/mediaspace/MediaSpaceData.h"

// One share of a user's media space as the admin service lists it.
struct ShareEntry
{
    QString mediaSpaceName;
    QString name;
    QString path;

    bool isValid() const { return !mediaSpaceName.isEmpty() && !path.isEmpty(); }
    // The folder part of the path, with its trailing "/".
    QString directory() const;
};

// Restricts lists of file locations to chosen media spaces, or to chosen shares (which then
// decide alone).
struct LocationFilter
{
    QList<Quarn::MediaSpaceData> mediaSpaces;
    QList<ShareEntry> shares;

    // The first media space or the first share is valid.
    bool isActive() const;
    // With shares, the first share decides: its media space, and its path (byDirectory false) or
    // its folder (byDirectory true). Otherwise an invalid media space of the list admits every
    // location, and a valid one the locations in it.
    bool matches(const Quarn::LocationData& location, bool byDirectory) const;
};
