#pragma once

#include "media/time/Timecode.h"
#include "records/base/SystemData.h"

#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>
#include <QtGui/QImage>

namespace Quarn {

// One entry of a sequence: a range of one clip with a name, a comment, a thumbnail and its place
// in its sequence. The names of the id and uuid keys are data of the record, so that a project
// clip (the same record placed directly in a project) shares its JSON forms.
class SequenceEntryData : public SystemData
{
public:
    enum Field {
        FieldClipID = 1,
        FieldStart = 2,
        FieldEnd = 3,
        FieldName = 4,
        FieldComment = 5,
        FieldThumbnail = 6,
        FieldSequence = 8,
        FieldMulticamOffsetData = 9
    };

    SequenceEntryData();
    // Marks nothing; a clip id below 1 warns and is kept.
    SequenceEntryData(int clipID, const Media::Timecode& start, const Media::Timecode& end, const QString& name,
                      const QString& thumbnailPath, const QString& comment);
    SequenceEntryData(const SequenceEntryData& other);
    SequenceEntryData& operator=(const SequenceEntryData& other);
    ~SequenceEntryData() override;

    QVariant toJSON(int flags = 0) const override;
    // Always true.
    bool fromJSON(const QVariant& value) override;
    // An entry id and a clip id greater than 0 and a uuid: the service has stored the entry.
    virtual bool isValid() const;

    int entryID() const;
    // Stored without marking (the id the service gave).
    void setEntryID(int id);
    int clipID() const;
    void setClipID(int id);
    Media::Timecode start() const;
    // Warns when the start comes after the end; stores it in any case.
    void setStart(const Media::Timecode& start);
    Media::Timecode end() const;
    // Warns when the end comes before the start; stores it in any case.
    void setEnd(const Media::Timecode& end);
    QString name() const;
    void setName(const QString& name);
    const QString& comment() const;
    void setComment(const QString& comment);
    // The name of the thumbnail resource.
    QString thumbnailPath() const;
    void setThumbnailPath(const QString& name);
    QImage thumbnailImage() const;
    // Compared by the images' cache keys.
    void setThumbnailImage(const QImage& image);
    int sequenceID() const;
    int sequenceIndex() const;
    // Nothing happens when both equal the stored ones.
    void setSequence(int sequenceID, int sequenceIndex);
    QUuid uuid() const;
    void setUuid(const QUuid& uuid);

protected:
    void setKeyNames(const QString& idKey, const QString& uuidKey);

private:
    class SequenceEntryDataPrivate;
    QSharedDataPointer<SequenceEntryDataPrivate> d;
};

// A clip placed directly in a project: a sequence entry whose id and uuid travel as
// "project_clip_id" and "project_clip_uuid", with a subclip flag and multi-camera offset data.
class ProjectClipEntryData : public SequenceEntryData
{
public:
    ProjectClipEntryData();
    ProjectClipEntryData(int clipID, const Media::Timecode& start, const Media::Timecode& end, const QString& name,
                         const QString& thumbnailPath, const QString& comment);
    ProjectClipEntryData(const ProjectClipEntryData& other);
    ProjectClipEntryData& operator=(const ProjectClipEntryData& other);
    ~ProjectClipEntryData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;
    bool isValid() const override;

    bool isSubclip() const;
    void setSubclip(bool subclip);
    QString multicamOffsetData() const;
    void setMulticamOffsetData(const QString& data);

private:
    class ProjectClipEntryDataPrivate;
    QSharedDataPointer<ProjectClipEntryDataPrivate> p;
};

} // namespace Quarn
