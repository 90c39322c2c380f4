#include "archive/restore/VaulkJobTimeline.h"

namespace Vaulk {

VaulkJobTimeline::VaulkJobTimeline(const Vaulk::VaulkJobPtr& job, QObject* parent)
    : AbstractRestoreJobInterface(parent)
    , m_job(job)
{
    if (m_job)
        connect(m_job.data(), &VaulkJob::entryChanged, this,
                [this](const Vaulk::VaulkJobEntry& entry) { emit entryChanged(entry.id()); });
}

bool VaulkJobTimeline::isEntryValid(int entryId) const
{
    if (!m_job || entryId == -1)
        return false;
    const Quarn::ClipPtr clip = m_job->entryForId(entryId).clip();
    return clip && clip->isValid();
}

Quarn::ClipPtr VaulkJobTimeline::entryClip(int entryId) const
{
    return m_job ? m_job->entryForId(entryId).clip() : Quarn::ClipPtr();
}

Media::Timecode VaulkJobTimeline::entryInPoint(int entryId) const
{
    return m_job ? m_job->entryForId(entryId).inPoint() : Media::Timecode();
}

Media::Timecode VaulkJobTimeline::entryOutPoint(int entryId) const
{
    return m_job ? m_job->entryForId(entryId).outPoint() : Media::Timecode();
}

void VaulkJobTimeline::setEntryStart(int entryId, const Media::Timecode& timecode)
{
    if (m_job)
        m_job->setEntryStart(m_job->entryForId(entryId), timecode);
}

void VaulkJobTimeline::setEntryEnd(int entryId, const Media::Timecode& timecode)
{
    if (m_job)
        m_job->setEntryEnd(m_job->entryForId(entryId), timecode);
}

} // namespace Vaulk
