#pragma once

#include "archive/restore/VaulkJobEntry.h"
#include "core/settings/SettingsKey.h"

namespace Vaulk {

class VaulkJob;

// The restore feature's settings; reset with the others after a version change.
namespace RestoreSettings {
// Initial link-to-master flag of a new job (default true); saved when a job is started.
extern const Key linkToMaster;
// Initial target media space of a new job (default empty); saved when a job is started.
extern const Key preferredMediaSpace;
// Restore a clip's master clip instead of the clip (default false).
extern const Key preferRestoreMaster;
// Restore whole clips, ignoring in and out points (default false).
extern const Key preferRestoreWholeClip;
// Leave out sections already online (default false).
extern const Key pruneOnlineClips;
} // namespace RestoreSettings

// The clip's master (parent) clip, loaded now; the clip itself when it has none or it cannot be had.
Quarn::ClipPtr getMasterClip(const Quarn::ClipPtr& clip);

// Adds the sections to a new job in order, as the restore settings say: invalid clips skipped,
// masters preferred, online sections pruned, whole clips once each.
void fillJobFromRestoreEntries(VaulkJob& job, const VaulkRestoreEntryList& entries);

} // namespace Vaulk
