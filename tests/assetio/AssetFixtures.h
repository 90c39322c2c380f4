#pragma once

#include "records/assetio/ClipBundle.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QStringList>

namespace AssetFixtures {

// A file with an id, a hash, dates, a size and one location per media-space name.
Quarn::FileLocationData file(int fileID, const QString& path, const QStringList& mediaSpaces, qint64 sizeBytes = 1000);
// "A001" from 10:00:00:00 to 10:00:00:24 at 25 fps, 1920x1080, on two media spaces, with a comment,
// a custom value and (when audioTracks > 0) audio essences sharing the video file.
Quarn::ClipData clip(int audioTracks = 0, bool audioOwnFiles = false);
Quarn::ImageEssenceData image();

} // namespace AssetFixtures
