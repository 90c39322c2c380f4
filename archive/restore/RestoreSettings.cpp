/*
 * Turns a list of clip sections into entries of a restore job, as stored on/off settings direct.
 * For each section in turn, fillJobFromRestoreEntries may swap in the master clip, may drop the
 * section as already online, and then adds the whole clip or just the section. The order matters,
 * because the later steps work on the swapped clip.
 */
#include "archive/restore/RestoreSettings.h"

#include "archive/ArchiveLogging.h"
#include "archive/restore/VaulkJob.h"
#include "assets/clip/Clip.h"
#include "core/settings/Settings.h"
#include "records/clip/ClipData.h"

namespace Vaulk {

namespace RestoreSettings {
const Key linkToMaster = registerSettingsKey("vaulk/link-to-master");
const Key preferredMediaSpace = registerSettingsKey("vaulk/preferred-media-space");
const Key preferRestoreMaster = registerSettingsKey("vaulk/prefer-restore-master");
const Key preferRestoreWholeClip = registerSettingsKey("vaulk/prefer-restore-whole-clip");
const Key pruneOnlineClips = registerSettingsKey("vaulk/prune-online-clips-from-restore");
} // namespace RestoreSettings

namespace {

bool restoreFlag(Key key)
{
    return Settings::instance()->value(key, false).toBool();
}

} // namespace

// Falls back to the clip it was given whenever there is no usable master, so for a clip that is
// not null the result is not null either.
Quarn::ClipPtr getMasterClip(const Quarn::ClipPtr& clip)
{
    if (!clip)
        return clip;
    const int parentId = clip->parentClipId();
    if (parentId <= 0)
        return clip;
    const Quarn::ClipPtr master = Quarn::Clip::clipForId(parentId, Quarn::Load::Now);
    if (master && master->isValid()) {
        qCDebug(lcArchiveRestore) << "getMasterClip: returning" << master->name() << master->videoCodecName()
                                  << "for original clip" << clip->name() << clip->videoCodecName();
        return master;
    }
    qCWarning(lcArchiveRestore) << "getMasterClip: failed to retrieve master clip:" << parentId;
    return clip;
}

void fillJobFromRestoreEntries(VaulkJob& job, const VaulkRestoreEntryList& entries)
{
    for (const VaulkRestoreEntry& entry : entries) {
        if (!entry.clip || !entry.clip->isValid())
            continue;
        Quarn::ClipPtr clip = entry.clip;
        if (restoreFlag(RestoreSettings::preferRestoreMaster))
            clip = getMasterClip(clip);
        // The test is made on the clip chosen above: with masters preferred, the master has to
        // contain the period, not the clip that was asked for.
        if (restoreFlag(RestoreSettings::pruneOnlineClips)
            && clip->containsPeriod(Media::TimecodePeriod(entry.inPoint, entry.outPoint))) {
            qCDebug(lcArchiveRestore) << "skipping online section for restore:" << clip->name()
                                      << entry.inPoint.toString() << entry.outPoint.toString();
            continue;
        }
        if (restoreFlag(RestoreSettings::preferRestoreWholeClip)) {
            // Several sections can lead to one clip. If two sections of different clips share a
            // master and masters are preferred, the first adds the master from start to end and
            // the second adds nothing.
            if (!job.containsClip(clip))
                job.addEntry(clip, clip->startTimecode(), clip->endTimecode(), -1);
            continue;
        }
        const int id = job.addEntry(clip, entry.inPoint, entry.outPoint, -1);
        if (!entry.name.isEmpty())
            job.setEntryName(VaulkJobEntry(id), entry.name);
    }
}

} // namespace Vaulk
