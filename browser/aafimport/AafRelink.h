#pragma once

#include "browser/aafimport/AafSummary.h"

namespace Metadata {
class JSONClient;
}

namespace AafImport {

// The relink pass over the mobs of a parse result, in list order: each mob gets the clip of the
// system that holds its media (by the tape mob's files, the clip's capture, its parent clip or its
// clip name), or an empty record. Without relinking every record is empty and carries the mob's name.
// Mob ids come from the file and are only ever bound into queries.
RelinkResult relinkClips(const AafQuarnData& data, bool relink, bool onClipName, Metadata::JSONClient& client);

} // namespace AafImport
