#pragma once

#include "records/project/ProjectData.h"
#include "records/user/Owner.h"

namespace Quarn {

// One node of a project tree: a reference to an item (a sequence, capture, clip, log entry, file,
// image or shared resource) or a folder, with its children.
class ProjectEntryData : public SystemData
{
public:
    enum ItemKind {
        KindUnknown = 0,
        KindSequence = 1,
        KindCapture = 2,
        KindClip = 3,
        KindLogEntry = 4,
        KindFile = 5,
        KindImage = 6,
        KindFolder = 7,
        KindOther = 8,
        KindSharedResource = 9
    };
    enum Field { FieldParentFolderID = 0, FieldLastModified = 1 };

    ProjectEntryData();
    ProjectEntryData(const ProjectEntryData& other);
    ProjectEntryData& operator=(const ProjectEntryData& other);
    ~ProjectEntryData() override;

    QVariant toJSON(int flags = 0) const override;
    // Children read are appended. Always true.
    bool fromJSON(const QVariant& value) override;

    // Folders: a project folder id; other known kinds: an entry id and a uuid.
    bool isValid() const;

    int projectEntryID() const;
    void setProjectEntryID(int id);
    int projectID() const;
    // Also the folder's, for a folder entry; no mark.
    void setProjectID(int id);
    int parentFolderID() const;
    // For a folder entry the folder's parent follows, marked in the folder.
    void setParentFolderID(int id);
    int itemID() const;
    int itemKind() const;
    bool hasItemID() const;
    bool isFolder() const;
    void setSequenceID(int id);
    void setProjectClipID(int id);
    void setLogEntryID(int id);
    void setFileID(int id);
    void setImageID(int id);
    int sharedResourceID() const;
    // An entry of unknown kind becomes a shared-resource entry.
    void setSharedResourceID(int id);
    int clipID() const;
    void setClipID(int id);
    FolderData folder() const;
    void setFolder(const FolderData& folder);
    Owner owner() const;
    void setOwner(const Owner& owner);
    QUuid uuid() const;
    void setUuid(const QUuid& uuid);
    QDateTime lastModified() const;
    QList<ProjectEntryData> children() const;
    void setChildren(const QList<ProjectEntryData>& children);

private:
    void setItem(int kind, int id);

    class ProjectEntryDataPrivate;
    QSharedDataPointer<ProjectEntryDataPrivate> d;
};

} // namespace Quarn
