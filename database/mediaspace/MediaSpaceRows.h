#pragma once

#include "records/file/LocationData.h"
#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>
#include <QtCore/QVariantList>

// Media spaces as the admin service keeps them in corvanel.media_spaces, and the rows that tie files to
// media-space locations: online (files_in_media_spaces), gone (gone_file_locations) and archived
// (archive_file_locations) links, the locations themselves (media_space_locations) and their locks
// (locked_locations). Media-space uuids are stored and looked up in their braced text form.
namespace SQL::MediaSpace {

// A default (invalid) record on failure. By id the site holds only its id; by uuid it is read whole.
Quarn::MediaSpaceData getMediaSpace(int mediaSpaceID);
Quarn::MediaSpaceData getMediaSpace(const QUuid& uuid);
// The record of the 27 columns that getMediaSpace reads, without marks.
Quarn::MediaSpaceData spaceFromRow(const QVariantList& row);
// Replaces the space's site record, which holds only an id, by the site's row.
void loadSite(Quarn::MediaSpaceData& space);
// The structure type of the space with that uuid; 0 for a uuid that names no space.
int contentType(const QUuid& uuid);

// A link that is not there counts as removed.
bool removeFileLink(const Quarn::LocationData& location);
bool removeGoneFileLink(const Quarn::LocationData& location);
bool removeArchiveFileLink(const Quarn::LocationData& location);
// The three above in order, up to the first failure.
bool removeFileLinks(const Quarn::LocationData& location);
// Every online, gone and archive link of the file.
bool removeAllFileLinks(int fileID);

} // namespace SQL::MediaSpace

namespace Quarn::MediaSpace {

// Any space of that name (the first of several), with its site; a default record when none.
Quarn::MediaSpaceData namedSpace(const QString& name);
// The same among the spaces that are not removed.
Quarn::MediaSpaceData onlineNamedSpace(const QString& name);

} // namespace Quarn::MediaSpace

namespace SQL::Location {

bool deleteLocation(int mediaSpaceLocationID);
// Whether any online, gone or archive link uses the location. A failed count counts as none, and
// sets the flag behind failed when it is given.
bool hasFiles(int mediaSpaceLocationID, bool* failed = nullptr);
// Whether any link uses the location; a count that fails counts as in use, so the location stays.
bool isLocationInUse(int mediaSpaceLocationID);
// Whether a retention lock is recorded for the location, its end (UTC) going to until. A lookup that
// fails counts as locked, with a warning, and leaves until null: only a lookup that finds no row means
// no lock.
bool lockedUntil(int mediaSpaceLocationID, QDateTime* until);
// Whether the location is locked; with until, the end of the lock (UTC) is written there.
bool isLocked(int mediaSpaceLocationID, QDateTime* until = nullptr);

} // namespace SQL::Location
