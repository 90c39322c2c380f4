#include "records/project/ProjectEntryData.h"

#include "core/util/Uuid.h"

namespace Quarn {

class ProjectEntryData::ProjectEntryDataPrivate : public QSharedData
{
public:
    Owner owner;
    QList<ProjectEntryData> children;
    int projectEntryID = -1;
    int projectID = -1;
    int parentFolderID = -1;
    FolderData folder;
    int itemID = -1;
    int itemKind = KindUnknown;
    QUuid uuid;
    int sharedResourceID = -1;
    int clipID = -1;
    QDateTime lastModified;
};

ProjectEntryData::ProjectEntryData()
    : d(new ProjectEntryDataPrivate)
{}
ProjectEntryData::ProjectEntryData(const ProjectEntryData& other) = default;
ProjectEntryData& ProjectEntryData::operator=(const ProjectEntryData& other) = default;
ProjectEntryData::~ProjectEntryData() = default;

bool ProjectEntryData::isValid() const
{
    switch (d->itemKind) {
    case KindUnknown:
        return false;
    case KindFolder:
        return d->folder.projectFolderID() != -1;
    default:
        return !d->uuid.isNull() && d->projectEntryID != -1;
    }
}

int ProjectEntryData::projectEntryID() const
{
    return d->projectEntryID;
}
void ProjectEntryData::setProjectEntryID(int id)
{
    d->projectEntryID = id;
}
int ProjectEntryData::projectID() const
{
    return d->projectID;
}

void ProjectEntryData::setProjectID(int id)
{
    d->projectID = id;
    if (d->itemKind == KindFolder)
        d->folder.setProjectID(id);
}

int ProjectEntryData::parentFolderID() const
{
    return d->parentFolderID;
}

void ProjectEntryData::setParentFolderID(int id)
{
    if (d.constData()->parentFolderID != id)
        markFieldSet(FieldParentFolderID);
    d->parentFolderID = id;
    if (d->itemKind == KindFolder && d->folder.parentFolderID() != id)
        d->folder.setParentFolderID(id);
}

int ProjectEntryData::itemID() const
{
    return d->itemID;
}
int ProjectEntryData::itemKind() const
{
    return d->itemKind;
}
bool ProjectEntryData::hasItemID() const
{
    return d->itemID != -1;
}
bool ProjectEntryData::isFolder() const
{
    return d->itemKind == KindFolder;
}

void ProjectEntryData::setItem(int kind, int id)
{
    d->itemKind = kind;
    d->itemID = id;
}

void ProjectEntryData::setSequenceID(int id)
{
    setItem(KindSequence, id);
}
void ProjectEntryData::setProjectClipID(int id)
{
    setItem(KindClip, id);
}
void ProjectEntryData::setLogEntryID(int id)
{
    setItem(KindLogEntry, id);
}
void ProjectEntryData::setFileID(int id)
{
    setItem(KindFile, id);
}
void ProjectEntryData::setImageID(int id)
{
    setItem(KindImage, id);
}
int ProjectEntryData::sharedResourceID() const
{
    return d->sharedResourceID;
}

void ProjectEntryData::setSharedResourceID(int id)
{
    d->sharedResourceID = id;
    if (d->itemKind == KindUnknown)
        d->itemKind = KindSharedResource;
}

int ProjectEntryData::clipID() const
{
    return d->clipID;
}
void ProjectEntryData::setClipID(int id)
{
    d->clipID = id;
}
FolderData ProjectEntryData::folder() const
{
    return d->folder;
}

void ProjectEntryData::setFolder(const FolderData& folder)
{
    d->folder = folder;
    d->itemKind = KindFolder;
}

Owner ProjectEntryData::owner() const
{
    return d->owner;
}
void ProjectEntryData::setOwner(const Owner& owner)
{
    d->owner = owner;
}
QUuid ProjectEntryData::uuid() const
{
    return d->uuid;
}
void ProjectEntryData::setUuid(const QUuid& uuid)
{
    d->uuid = uuid;
}
QDateTime ProjectEntryData::lastModified() const
{
    return d->lastModified;
}
QList<ProjectEntryData> ProjectEntryData::children() const
{
    return d->children;
}
void ProjectEntryData::setChildren(const QList<ProjectEntryData>& children)
{
    d->children = children;
}

bool ProjectEntryData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    ProjectEntryDataPrivate& p = *d;
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto number = [&](const char* key) { return intFromJSON(map, QLatin1String(key)); };
    p.projectID = number("project_id");
    p.itemKind = KindUnknown;
    if (has("shared_resource_id")) {
        p.sharedResourceID = number("shared_resource_id");
        if (p.sharedResourceID >= 0)
            p.itemKind = KindSharedResource;
    }
    if (has("parent_folder_id")) {
        p.parentFolderID = number("parent_folder_id");
        markFieldSet(FieldParentFolderID);
    }
    const auto item = [&](const char* key, int kind) {
        if (p.itemKind != KindUnknown || !has(key))
            return;
        p.itemID = number(key);
        if (p.itemID >= 0)
            p.itemKind = kind;
    };
    item("sequence_id", KindSequence);
    item("capture_id", KindCapture);
    item("log_entry_id", KindLogEntry);
    if (p.itemKind == KindUnknown) {
        if (has("project_clip_id")) {
            p.itemID = number("project_clip_id");
            if (p.itemID >= 0) {
                p.itemKind = KindClip;
                p.clipID = number("clip_id");
            }
        } else if (has("clip_id")) {
            p.itemID = -1;
            p.clipID = number("clip_id");
            if (p.clipID > 0)
                p.itemKind = KindClip;
        }
    }
    item("file_id", KindFile);
    item("image_id", KindImage);
    if (p.itemKind == KindUnknown) {
        if (has("folder")) {
            p.itemKind = KindFolder;
            p.folder.fromJSON(map.value(QStringLiteral("folder")));
        } else {
            p.itemKind = KindOther;
        }
    }
    if (has("children")) {
        const QVariantList list = map.value(QStringLiteral("children")).toList();
        for (const QVariant& element : list) {
            ProjectEntryData child;
            child.fromJSON(element);
            p.children.append(child);
        }
    }
    if (p.itemKind != KindFolder && has("project_entry_id"))
        p.projectEntryID = number("project_entry_id");
    if (has("owner_id"))
        p.owner = Owner(map.value(QStringLiteral("owner_name")).toString(), number("owner_id"));
    p.uuid = QUuid();
    if (has("project_entry_uuid"))
        p.uuid = QUuid(map.value(QStringLiteral("project_entry_uuid")).toString());
    p.lastModified = QDateTime();
    if (has("last_modified")) {
        bool ok = false;
        const QDateTime time = dateTimeFromJSON(map.value(QStringLiteral("last_modified")).toString(), &ok);
        if (ok) {
            p.lastModified = time;
            markFieldSet(FieldLastModified);
        }
    }
    return true;
}

QVariant ProjectEntryData::toJSON(int flags) const
{
    const ProjectEntryDataPrivate& p = *d;
    QVariantMap map;
    if (p.itemKind != KindFolder && p.projectEntryID != -1)
        map.insert(QStringLiteral("project_entry_id"), p.projectEntryID);
    map.insert(QStringLiteral("project_id"), idToJSON(p.projectID));
    if (writesField(flags, FieldParentFolderID))
        map.insert(QStringLiteral("parent_folder_id"), idToJSON(p.parentFolderID));
    switch (p.itemKind) {
    case KindSequence:
        map.insert(QStringLiteral("sequence_id"), p.itemID);
        break;
    case KindCapture:
        map.insert(QStringLiteral("capture_id"), p.itemID);
        break;
    case KindLogEntry:
        map.insert(QStringLiteral("log_entry_id"), p.itemID);
        break;
    case KindFile:
        map.insert(QStringLiteral("file_id"), p.itemID);
        break;
    case KindImage:
        map.insert(QStringLiteral("image_id"), p.itemID);
        break;
    case KindClip:
        if (p.clipID > 0)
            map.insert(QStringLiteral("clip_id"), p.clipID);
        if (p.itemID > 0)
            map.insert(QStringLiteral("project_clip_id"), p.itemID);
        break;
    case KindFolder:
        map.insert(QStringLiteral("folder"), p.folder.toJSON(0));
        break;
    default:
        break;
    }
    if (p.sharedResourceID > 0)
        map.insert(QStringLiteral("shared_resource_id"), p.sharedResourceID);
    if (p.owner.isValid()) {
        map.insert(QStringLiteral("owner_id"), idToJSON(p.owner.id()));
        if (!p.owner.name().isEmpty())
            map.insert(QStringLiteral("owner_name"), p.owner.name());
    }
    if (!p.children.isEmpty()) {
        QVariantList children;
        for (const ProjectEntryData& child : p.children)
            children.append(child.toJSON(flags));
        map.insert(QStringLiteral("children"), children);
    }
    if (!p.uuid.isNull())
        map.insert(QStringLiteral("project_entry_uuid"), uuidToString(p.uuid));
    if (p.lastModified.isValid())
        map.insert(QStringLiteral("last_modified"), dateTimeToJSON(p.lastModified));
    return map;
}

} // namespace Quarn
