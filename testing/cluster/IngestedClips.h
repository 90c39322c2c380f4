#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace Testing {

class DemoRowsConnection;

// A file-ingest job's clip as the cluster's ingest server stores it once the clip is in, each step false
// when a statement failed (the connection's error says so) or the library has no such clip.
namespace IngestedClips {

// The metadata the job's output carried: the clip name the channel's template made and the scene and
// take into the clip's metadata row, the project and tape into its capture's chain, the comment into
// its asset. A value the job left empty keeps what the clip held.
bool writeMetadata(DemoRowsConnection& db, int clipId, const QVariantMap& output);

// The copies the server fetched of the job source's files into the media space (its folder and its row):
// each becomes a place of the clip's file it copies, the picture file first and then the sound files in
// their channels' order, as the source's client paths list them. A copy that is not there is no place.
bool placeCopies(DemoRowsConnection& db, int clipId, const QVariantMap& source, const QString& spaceFolder,
                 int spaceRow);

} // namespace IngestedClips

} // namespace Testing
