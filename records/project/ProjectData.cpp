#include "records/project/ProjectData.h"

#include "core/util/Uuid.h"
#include "records/base/ResourceLocation.h"

#include <algorithm>

namespace Quarn {

class ProjectData::ProjectDataPrivate : public QSharedData
{
public:
    QString name;
    int projectID = -1;
    QString ownerName;
    bool isPublic = false;
    QStringList members;
    QStringList groupMembers;
    bool hasInheritedMembers = false;
    QStringList inheritedMembers;
    bool readOnly = false;
    QStringList editors;
    QStringList groupEditors;
    bool hasInheritedEditors = false;
    QStringList inheritedEditors;
    QString thumbnail;
    QString description;
    QImage thumbnailImage;
    QUuid uuid;
    int clipsCount = -1;
    int sequencesCount = -1;
    int imagesCount = -1;
    int filesCount = -1;
    QDateTime created;
    QDateTime lastModified;
    QDateTime deleted;
    QList<VendorData> vendorData;
};

ProjectData::ProjectData()
    : d(new ProjectDataPrivate)
{}

ProjectData::ProjectData(const QString& name, int id)
    : d(new ProjectDataPrivate)
{
    d->name = name;
    d->projectID = id;
}

ProjectData::ProjectData(const ProjectData& other) = default;
ProjectData& ProjectData::operator=(const ProjectData& other) = default;
ProjectData::~ProjectData() = default;

QStringList ProjectData::normalisedNames(const QStringList& names)
{
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

bool ProjectData::isValid() const
{
    return d->projectID > 0 && !d->uuid.isNull();
}

int ProjectData::projectID() const
{
    return d->projectID;
}

void ProjectData::setProjectID(int id)
{
    d->projectID = id;
}
QUuid ProjectData::uuid() const
{
    return d->uuid;
}
QString ProjectData::name() const
{
    return d->name;
}
QString ProjectData::ownerName() const
{
    return d->ownerName;
}
QString ProjectData::description() const
{
    return d->description;
}
QString ProjectData::thumbnail() const
{
    return d->thumbnail;
}
QImage ProjectData::thumbnailImage() const
{
    return d->thumbnailImage;
}
bool ProjectData::isPublic() const
{
    return d->isPublic;
}
bool ProjectData::isReadOnly() const
{
    return d->readOnly;
}
QStringList ProjectData::members() const
{
    return d->members;
}
QStringList ProjectData::editors() const
{
    return d->editors;
}
QStringList ProjectData::groupMembers() const
{
    return d->groupMembers;
}
QStringList ProjectData::groupEditors() const
{
    return d->groupEditors;
}
bool ProjectData::hasInheritedMembers() const
{
    return d->hasInheritedMembers;
}
QStringList ProjectData::inheritedMembers() const
{
    return d->inheritedMembers;
}
bool ProjectData::hasInheritedEditors() const
{
    return d->hasInheritedEditors;
}
QStringList ProjectData::inheritedEditors() const
{
    return d->inheritedEditors;
}
int ProjectData::clipsCount() const
{
    return d->clipsCount;
}
int ProjectData::sequencesCount() const
{
    return d->sequencesCount;
}
int ProjectData::imagesCount() const
{
    return d->imagesCount;
}
int ProjectData::filesCount() const
{
    return d->filesCount;
}
QDateTime ProjectData::created() const
{
    return d->created;
}
QDateTime ProjectData::lastModified() const
{
    return d->lastModified;
}
QDateTime ProjectData::deleted() const
{
    return d->deleted;
}
QList<VendorData> ProjectData::vendorData() const
{
    return d->vendorData;
}

void ProjectData::setName(const QString& name)
{
    if (d.constData()->name != name) {
        d->name = name;
        markFieldSet(FieldName);
    }
}

void ProjectData::setOwnerName(const QString& name)
{
    if (d.constData()->ownerName != name) {
        d->ownerName = name;
        markFieldSet(FieldOwnerName);
    }
}

void ProjectData::setDescription(const QString& description)
{
    if (d.constData()->description != description) {
        d->description = description;
        markFieldSet(FieldDescription);
    }
}

void ProjectData::setThumbnail(const QString& name)
{
    if (d.constData()->thumbnail != name) {
        d->thumbnail = name;
        markFieldSet(FieldThumbnail);
    }
}

void ProjectData::setThumbnailImage(const QImage& image)
{
    d->thumbnailImage = image;
    markFieldSet(FieldThumbnail);
}

void ProjectData::setPublic(bool value)
{
    if (d.constData()->isPublic != value) {
        d->isPublic = value;
        markFieldSet(FieldPublic);
    }
}

void ProjectData::setReadOnly(bool value)
{
    if (d.constData()->readOnly != value) {
        d->readOnly = value;
        markFieldSet(FieldReadOnly);
    }
}

void ProjectData::setMembers(const QStringList& names)
{
    const QStringList normalised = normalisedNames(names);
    if (d.constData()->members != normalised) {
        d->members = normalised;
        markFieldSet(FieldMembers);
    }
}

void ProjectData::setEditors(const QStringList& names)
{
    const QStringList normalised = normalisedNames(names);
    if (d.constData()->editors != normalised) {
        d->editors = normalised;
        markFieldSet(FieldEditors);
    }
}

bool ProjectData::isVisibleTo(const QString& user) const
{
    const ProjectDataPrivate& p = *d;
    if (p.isPublic || p.ownerName.isEmpty() || p.ownerName == user)
        return true;
    if (p.deleted.isValid())
        return false;
    return p.members.contains(user) || (p.hasInheritedMembers && p.inheritedMembers.contains(user));
}

bool ProjectData::isReadOnlyFor(const QString& user) const
{
    const ProjectDataPrivate& p = *d;
    if (!p.readOnly || p.ownerName == user)
        return false;
    return !(p.editors.contains(user) || (p.hasInheritedEditors && p.inheritedEditors.contains(user)));
}

QVariant ProjectData::toJSON(int flags) const
{
    const ProjectDataPrivate& p = *d;
    const bool full = !(flags & ChangesOnly);
    QVariantMap map;
    if (p.projectID != -1)
        map.insert(QStringLiteral("project_id"), p.projectID);
    if (!p.uuid.isNull())
        map.insert(QStringLiteral("project_uuid"), uuidToString(p.uuid));
    const auto always = [&](const char* key, const QVariant& value, int field) {
        if (writesField(flags, field))
            map.insert(QLatin1String(key), value);
    };
    always("name", p.name, FieldName);
    always("owner_name", p.ownerName, FieldOwnerName);
    always("is_readonly", p.readOnly, FieldReadOnly);
    always("is_public", p.isPublic, FieldPublic);
    always("description", p.description, FieldDescription);
    if (writesField(flags, FieldThumbnail)) {
        map.insert(QStringLiteral("thumbnail"), p.thumbnail);
        if (!p.thumbnail.isEmpty())
            map.insert(QStringLiteral("thumbnail_path"),
                       ResourceLocation::filePath(ResourceLocation::Images, p.thumbnail));
    }
    const auto list = [&](const char* key, const QStringList& names, int field) {
        if ((full && !names.isEmpty()) || isFieldSet(field))
            map.insert(QLatin1String(key), names);
    };
    list("editors", p.editors, FieldEditors);
    list("members", p.members, FieldMembers);
    list("user_group_members", p.groupMembers, FieldGroupMembers);
    list("user_group_editors", p.groupEditors, FieldGroupEditors);
    if ((full && p.hasInheritedMembers) || isFieldSet(FieldInheritedMembers))
        map.insert(QStringLiteral("inherited_members"), p.inheritedMembers);
    if ((full && p.hasInheritedEditors) || isFieldSet(FieldInheritedEditors))
        map.insert(QStringLiteral("inherited_editors"), p.inheritedEditors);
    const auto time = [&](const char* key, const QDateTime& value, int field) {
        if (writesField(flags, field) && value.isValid())
            map.insert(QLatin1String(key), dateTimeToJSON(value));
    };
    time("created_date", p.created, FieldCreated);
    time("last_modified", p.lastModified, FieldLastModified);
    time("deleted_date", p.deleted, FieldDeleted);
    if (full) {
        const auto count = [&](const char* key, int value) {
            if (value > 0)
                map.insert(QLatin1String(key), value);
        };
        count("clips_count", p.clipsCount);
        count("sequences_count", p.sequencesCount);
        count("images_count", p.imagesCount);
        count("files_count", p.filesCount);
    }
    if (!p.vendorData.isEmpty() || (!full && isFieldSet(FieldVendorData)))
        map.insert(QStringLiteral("vendor_data"), VendorData::listToJSON(p.vendorData));
    return map;
}

bool ProjectData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    ProjectDataPrivate& p = *d;
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    p.projectID = at("project_id").toInt();
    const auto text = [&](const char* key, QString& field, int id) {
        field = at(key).toString();
        if (has(key))
            markFieldSet(id);
    };
    text("name", p.name, FieldName);
    text("owner_name", p.ownerName, FieldOwnerName);
    text("description", p.description, FieldDescription);
    text("thumbnail", p.thumbnail, FieldThumbnail);
    const auto flag = [&](const char* key, bool& field, int id) {
        field = at(key).toBool();
        if (has(key))
            markFieldSet(id);
    };
    flag("is_readonly", p.readOnly, FieldReadOnly);
    flag("is_public", p.isPublic, FieldPublic);
    const auto names = [&](const char* key, QStringList& field, int id) {
        field = normalisedNames(at(key).toStringList());
        if (has(key))
            markFieldSet(id);
        return has(key);
    };
    names("editors", p.editors, FieldEditors);
    names("members", p.members, FieldMembers);
    names("user_group_members", p.groupMembers, FieldGroupMembers);
    names("user_group_editors", p.groupEditors, FieldGroupEditors);
    p.hasInheritedMembers = names("inherited_members", p.inheritedMembers, FieldInheritedMembers);
    p.hasInheritedEditors = names("inherited_editors", p.inheritedEditors, FieldInheritedEditors);
    const auto time = [&](const char* key, QDateTime& field, int id) {
        field = has(key) ? dateTimeFromJSON(at(key).toString()) : QDateTime();
        if (has(key))
            markFieldSet(id);
    };
    time("created_date", p.created, FieldCreated);
    time("last_modified", p.lastModified, FieldLastModified);
    time("deleted_date", p.deleted, FieldDeleted);
    p.uuid = QUuid(at("project_uuid").toString());
    const auto count = [&](const char* key) { return has(key) ? at(key).toInt() : -1; };
    p.clipsCount = count("clips_count");
    p.sequencesCount = count("sequences_count");
    p.imagesCount = count("images_count");
    p.filesCount = count("files_count");
    p.vendorData.clear();
    if (has("vendor_data")) {
        p.vendorData = VendorData::listFromJSON(at("vendor_data"));
        markFieldSet(FieldVendorData);
    }
    return true;
}

class FolderData::FolderDataPrivate : public QSharedData
{
public:
    QString name;
    int projectID = -1;
    int projectFolderID = -1;
    int parentFolderID = -1;
    QUuid uuid;
    QVariant jsonMetadata;
    QString multicamSyncMethod;
    int items = -1;
    QList<VendorData> vendorData;
};

FolderData::FolderData()
    : d(new FolderDataPrivate)
{}
FolderData::FolderData(const FolderData& other) = default;
FolderData& FolderData::operator=(const FolderData& other) = default;
FolderData::~FolderData() = default;

QString FolderData::name() const
{
    return d->name;
}
void FolderData::setName(const QString& name)
{
    if (d.constData()->name != name) {
        d->name = name;
        markFieldSet(FieldName);
    }
}
int FolderData::projectID() const
{
    return d->projectID;
}
void FolderData::setProjectID(int id)
{
    d->projectID = id;
}
int FolderData::projectFolderID() const
{
    return d->projectFolderID;
}
void FolderData::setProjectFolderID(int id)
{
    d->projectFolderID = id;
}
int FolderData::parentFolderID() const
{
    return d->parentFolderID;
}
void FolderData::setParentFolderID(int id)
{
    if (d.constData()->parentFolderID != id) {
        d->parentFolderID = id;
        markFieldSet(FieldParentFolderID);
    }
}
QUuid FolderData::uuid() const
{
    return d->uuid;
}
QVariant FolderData::jsonMetadata() const
{
    return d->jsonMetadata;
}
QString FolderData::multicamSyncMethod() const
{
    return d->multicamSyncMethod;
}
int FolderData::items() const
{
    return d->items;
}
QList<VendorData> FolderData::vendorData() const
{
    return d->vendorData;
}

QVariant FolderData::toJSON(int flags) const
{
    const FolderDataPrivate& p = *d;
    const bool changes = flags & ChangesOnly;
    QVariantMap map;
    if (p.projectID != -1)
        map.insert(QStringLiteral("project_id"), p.projectID);
    if (p.projectFolderID != -1)
        map.insert(QStringLiteral("project_folder_id"), p.projectFolderID);
    if (p.items != -1)
        map.insert(QStringLiteral("items"), p.items);
    if (p.parentFolderID != -1 || (changes && isFieldSet(FieldParentFolderID)))
        map.insert(QStringLiteral("parent_folder_id"), idToJSON(p.parentFolderID));
    if (!p.name.isEmpty() || (changes && isFieldSet(FieldName)))
        map.insert(QStringLiteral("name"), p.name);
    if (!p.multicamSyncMethod.isEmpty() || (changes && isFieldSet(FieldMulticamSyncMethod)))
        map.insert(QStringLiteral("multicam_sync_method"), p.multicamSyncMethod);
    if (!p.vendorData.isEmpty() || (changes && isFieldSet(FieldVendorData)))
        map.insert(QStringLiteral("vendor_data"), VendorData::listToJSON(p.vendorData));
    if (!p.jsonMetadata.isNull() || (changes && isFieldSet(FieldJsonMetadata)))
        map.insert(QStringLiteral("json_metadata"), p.jsonMetadata);
    if (!p.uuid.isNull())
        map.insert(QStringLiteral("project_folder_uuid"), uuidToString(p.uuid));
    return map;
}

bool FolderData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    FolderDataPrivate& p = *d;
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    if (has("project_id"))
        p.projectID = intFromJSON(map, QStringLiteral("project_id"));
    if (has("project_folder_id"))
        p.projectFolderID = intFromJSON(map, QStringLiteral("project_folder_id"));
    if (has("parent_folder_id")) {
        p.parentFolderID = intFromJSON(map, QStringLiteral("parent_folder_id"));
        markFieldSet(FieldParentFolderID);
    }
    if (has("name")) {
        p.name = at("name").toString();
        markFieldSet(FieldName);
    }
    p.jsonMetadata = QVariant();
    if (has("json_metadata")) {
        p.jsonMetadata = at("json_metadata");
        markFieldSet(FieldJsonMetadata);
    }
    p.multicamSyncMethod.clear();
    if (has("multicam_sync_method")) {
        p.multicamSyncMethod = at("multicam_sync_method").toString();
        markFieldSet(FieldMulticamSyncMethod);
    }
    p.vendorData.clear();
    if (has("vendor_data")) {
        p.vendorData = VendorData::listFromJSON(at("vendor_data"));
        markFieldSet(FieldVendorData);
    }
    p.uuid = QUuid(at("project_folder_uuid").toString());
    p.items = has("items") ? intFromJSON(map, QStringLiteral("items")) : -1;
    return true;
}

} // namespace Quarn
