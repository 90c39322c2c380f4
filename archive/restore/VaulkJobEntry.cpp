#include "archive/restore/VaulkJobEntry.h"

#include "archive/ArchiveLogging.h"
#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QFileInfo>

namespace Vaulk {

namespace {

bool validAsset(const Quarn::Asset* asset)
{
    return asset && asset->isValid();
}

const QList<Quarn::LocationData>& firstLocationList(const Quarn::FileLocationData& record)
{
    if (!record.locations().isEmpty())
        return record.locations();
    if (!record.goneLocations().isEmpty())
        return record.goneLocations();
    return record.archiveLocations();
}

} // namespace

VaulkJobEntry::VaulkJobEntry(int id)
    : m_id(id)
{}

VaulkJobEntry::VaulkJobEntry(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out)
    : m_clip(clip)
    , m_inPoint(in)
    , m_outPoint(out)
{
    if (!validAsset(clip.data()))
        return;
    const Media::TimecodePeriod period = clip->timecodePeriod();
    const Media::Timecode effectiveIn = inPoint();
    const Media::Timecode effectiveOut = outPoint();
    if (!period.contains(effectiveIn))
        qCWarning(lcArchiveRestore) << "invalid start time for an vaulk entry";
    if (!period.contains(effectiveOut) || effectiveOut == effectiveIn)
        qCWarning(lcArchiveRestore) << "invalid end time for an vaulk entry";
}

VaulkJobEntry::VaulkJobEntry(const Quarn::ImagePtr& image)
    : m_image(image)
{}

VaulkJobEntry::VaulkJobEntry(const Quarn::FilePtr& file)
    : m_file(file)
{}

QString VaulkJobEntry::name() const
{
    if (!m_name.isEmpty())
        return m_name;
    if (validAsset(m_clip.data()))
        return m_clip->name();
    if (validAsset(m_image.data()))
        return QFileInfo(m_image->location().path()).fileName();
    if (validAsset(m_file.data()))
        return QFileInfo(m_file->fileData().path()).fileName();
    return QString();
}

Media::Timecode VaulkJobEntry::inPoint() const
{
    if (!m_inPoint.isNull())
        return m_inPoint;
    return validAsset(m_clip.data()) ? m_clip->startTimecode() : Media::Timecode();
}

Media::Timecode VaulkJobEntry::outPoint() const
{
    if (!m_outPoint.isNull())
        return m_outPoint;
    return validAsset(m_clip.data()) ? m_clip->endTimecode() : Media::Timecode();
}

Media::TimecodePeriod VaulkJobEntry::period() const
{
    return Media::TimecodePeriod(inPoint(), outPoint());
}

bool VaulkJobEntry::isValid() const
{
    if (m_id == -1)
        return false;
    if (m_image)
        return m_image->isValid();
    if (m_clip)
        return m_clip->isValid();
    return validAsset(m_file.data());
}

QString VaulkJobEntry::fileExtension() const
{
    if (m_clip)
        return m_clip->fileExtension();
    if (m_image)
        return m_image->location().fileData().type().name();
    if (m_file)
        return m_file->fileData().fileData().type().name();
    return QString();
}

QList<Quarn::BackupLocationData> VaulkJobEntry::backupLocations() const
{
    if (m_clip)
        return m_clip->primaryFileLocation().backupLocations();
    if (m_image)
        return m_image->location().backupLocations();
    if (m_file)
        return m_file->fileData().backupLocations();
    return {};
}

Quarn::BackupLocationData VaulkJobEntry::backupLocation() const
{
    if (m_backupId <= 0)
        return Quarn::BackupLocationData();
    QList<QList<Quarn::BackupLocationData>> lists;
    if (m_clip)
        lists << m_clip->primaryFileLocation().backupLocations();
    if (m_image)
        lists << m_image->location().backupLocations();
    if (m_file)
        lists << m_file->fileData().backupLocations();
    for (const QList<Quarn::BackupLocationData>& list : lists)
        for (const Quarn::BackupLocationData& backup : list)
            if (backup.id() == m_backupId)
                return backup;
    return Quarn::BackupLocationData();
}

QString VaulkJobEntry::locationName() const
{
    QList<Quarn::FileLocationData> records;
    if (m_clip)
        records << m_clip->primaryFileLocation();
    if (m_image)
        records << m_image->location();
    if (m_file)
        records << m_file->fileData();
    for (const Quarn::FileLocationData& record : records) {
        const QList<Quarn::LocationData>& list = firstLocationList(record);
        if (!list.isEmpty())
            return list.first().mediaSpaceName();
    }
    return QString();
}

int VaulkJobEntry::statusFlags() const
{
    if (validAsset(m_clip.data()))
        return m_clip->statusFlags();
    if (validAsset(m_image.data()))
        return m_image->statusFlags();
    if (validAsset(m_file.data()))
        return m_file->statusFlags();
    return 0;
}

QImage VaulkJobEntry::thumbnail() const
{
    if (validAsset(m_clip.data()))
        return m_clip->thumbnail();
    if (validAsset(m_image.data()))
        return m_image->thumbnail();
    if (validAsset(m_file.data()))
        return m_file->thumbnail();
    return QImage();
}

} // namespace Vaulk
