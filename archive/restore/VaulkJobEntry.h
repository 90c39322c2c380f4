#pragma once

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "media/time/Timecode.h"
#include "media/time/TimecodePeriod.h"
#include "records/file/BackupLocationData.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtGui/QImage>

namespace Vaulk {

// One thing a restore job brings back: a clip (with optional in and out points), an image or a
// plain file, with the backup chosen to restore from and what the archive server last reported
// for it. A value; two entries are equal when their ids are.
class VaulkJobEntry
{
public:
    VaulkJobEntry() = default;
    explicit VaulkJobEntry(int id);
    // Warns about points outside the clip's period (or an end on the start); keeps them anyway.
    VaulkJobEntry(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out);
    explicit VaulkJobEntry(const Quarn::ImagePtr& image);
    explicit VaulkJobEntry(const Quarn::FilePtr& file);

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    const Quarn::ClipPtr& clip() const { return m_clip; }
    const Quarn::ImagePtr& image() const { return m_image; }
    const Quarn::FilePtr& file() const { return m_file; }

    // The own name, else the clip's, else the file-name part of the image's or file's path.
    QString name() const;
    const QString& ownName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // The own points, else the clip's start and end; null without a valid clip.
    Media::Timecode inPoint() const;
    Media::Timecode outPoint() const;
    const Media::Timecode& ownInPoint() const { return m_inPoint; }
    const Media::Timecode& ownOutPoint() const { return m_outPoint; }
    void setInPoint(const Media::Timecode& tc) { m_inPoint = tc; }
    void setOutPoint(const Media::Timecode& tc) { m_outPoint = tc; }
    Media::TimecodePeriod period() const;
    // The id is given and the image, else the clip, else the file is set and valid.
    bool isValid() const;
    QString fileExtension() const;
    QList<Quarn::BackupLocationData> backupLocations() const;
    bool hasBackups() const { return !backupLocations().isEmpty(); }
    // The chosen backup; empty when none is chosen or it is not among the asset's.
    Quarn::BackupLocationData backupLocation() const;
    // The media space of the first online, gone or archive location of the asset.
    QString locationName() const;
    int statusFlags() const;
    QImage thumbnail() const;

    int backupId() const { return m_backupId; }
    void setBackupId(int id) { m_backupId = id; }
    const QUuid& restoreItemId() const { return m_restoreItemId; }
    void setRestoreItemId(const QUuid& id) { m_restoreItemId = id; }
    int restoreState() const { return m_restoreState; }
    void setRestoreState(int state) { m_restoreState = state; }
    int progress() const { return m_progress; }
    void setProgress(int percent) { m_progress = percent; }

    bool operator==(const VaulkJobEntry& other) const { return m_id == other.m_id; }
    bool operator!=(const VaulkJobEntry& other) const { return m_id != other.m_id; }

private:
    Quarn::ClipPtr m_clip;
    Quarn::ImagePtr m_image;
    Quarn::FilePtr m_file;
    int m_id = -1;
    QString m_name;
    Media::Timecode m_inPoint;
    Media::Timecode m_outPoint;
    int m_backupId = -1;
    QUuid m_restoreItemId;
    int m_restoreState = 0;
    int m_progress = -1;
};

// A clip section chosen for a new restore job; an empty name means the clip's.
struct VaulkRestoreEntry
{
    Quarn::ClipPtr clip;
    Media::Timecode inPoint;
    Media::Timecode outPoint;
    QString name;
};

using VaulkRestoreEntryList = QList<VaulkRestoreEntry>;

} // namespace Vaulk

Q_DECLARE_METATYPE(Vaulk::VaulkJobEntry)
Q_DECLARE_METATYPE(Vaulk::VaulkRestoreEntryList)
