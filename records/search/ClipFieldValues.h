#pragma once

#include "records/clip/ClipData.h"
#include "records/file/FileData.h"
#include "records/search/SearchFields.h"

struct LocationFilter;

// The value of a searchable field of a clip, from the clip record alone. Filters restrict the
// locations looked at when given and active.

// An invalid QVariant for a field without a value.
QVariant clipFieldValue(const Quarn::ClipData& clip, Search::Field field, const LocationFilter* filter = nullptr);
// The file names (or complete base names) at the clip's current and gone locations, each once.
QStringList clipFileNames(const Quarn::ClipData& clip, const LocationFilter* filter, bool completeBaseNames);
// The folders of the clip's current and gone locations, each once.
QStringList clipFileDirectories(const Quarn::ClipData& clip, const LocationFilter* filter);
// The media spaces where the clip's files are now, each once.
QStringList clipMediaSpaceNames(const Quarn::ClipData& clip, const LocationFilter* filter);
// The file of the first video essence, else of the first audio essence, else an empty record.
Quarn::FileData clipPrincipalFile(const Quarn::ClipData& clip);
