#pragma once

#include "archive/restore/VaulkJob.h"
#include "widgets/timeline/AbstractRestoreJobInterface.h"

namespace Vaulk {

// A restore job as the timeline sees it: the player panel hands one of these to the timeline
// controller when it shows a restore entry, so the entry's in and out points follow trims dragged on
// the slider and the slider follows edits made elsewhere.
class VaulkJobTimeline : public AbstractRestoreJobInterface
{
    Q_OBJECT

public:
    explicit VaulkJobTimeline(const Vaulk::VaulkJobPtr& job, QObject* parent = nullptr);

    const Vaulk::VaulkJobPtr& job() const { return m_job; }

    bool isEntryValid(int entryId) const override;
    Quarn::ClipPtr entryClip(int entryId) const override;
    Media::Timecode entryInPoint(int entryId) const override;
    Media::Timecode entryOutPoint(int entryId) const override;
    void setEntryStart(int entryId, const Media::Timecode& timecode) override;
    void setEntryEnd(int entryId, const Media::Timecode& timecode) override;

private:
    Vaulk::VaulkJobPtr m_job;
};

} // namespace Vaulk
