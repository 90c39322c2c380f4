/*
 * Keeps the record of one media space in shared private data and converts it to and from JSON. A
 * record is filled by the long constructor, by fromJSON or by setters, and several values follow
 * from the storage kind: the proxy settings, the capabilities, and the archive and nearline flags.
 * The kind therefore has to be in place before they are worked out. Filling a field usually also
 * calls markFieldSet, and toJSON asks writesField about the same field ids, so a change made
 * without marking is a deliberate difference between methods.
 */
#include "records/mediaspace/MediaSpaceData.h"

#include "core/util/Uuid.h"
#include "records/mediaspace/OutputFolders.h"
#include "records/storage/StorageKinds.h"

namespace Quarn {

// The initial values are those of a default-constructed record, which is not valid, as its id is
// below 1 and its kind is not local.
class MediaSpaceData::MediaSpaceDataPrivate : public QSharedData
{
public:
    int id = -1;
    QUuid uuid;
    QString name;
    QString description;
    int storageKind = Records::StorageCorvanel;
    int vendor = Records::VendorNone;
    SiteData site;
    // StructureInvalid stands for a type that was not given; fromJSON uses StructureNone for one
    // given as null.
    int structureType = StructureInvalid;
    QDateTime created;
    QDateTime removed;
    // Their JSON form depends on storageKind and vendor, which are passed along whenever they are
    // read or written.
    MediaSpaceCredentials credentials;
    bool readOnly = false;
    bool archive = false;
    bool browse = true;
    int accessLevel = AccessNone;
    bool isPublic = false;
    bool nearline = false;
    QList<UserPolicyEntry> users;
    QList<UserPolicyEntry> inheritedUsers;
    QList<UserGroupPolicyEntry> groups;
    StorageCapabilities capabilities;
    qint64 mountSize = 0;
    qint64 mountUsed = 0;
    QDateTime mountLastChecked;
    QString mountLastState = QStringLiteral("unknown");
    QDateTime scanLast;
    bool scanEnabled = true;
    QStringList scanWhitelist;
    QStringList scanBlacklist;
    bool scanCreatesProxies = true;
    bool scanCreatesEditingProxies = true;
    QString proxyDirectory;
    int proxyLinkType = ProxyLinkUnknown;
    bool removable = false;
    QHostAddress hostAddress;
    QString localPath;
    QUuid serverID;
    // Tells a missing "user_mountable" from one that is false: a missing one counts as true in
    // userMountable() and is not written back.
    bool hasUserMountable = false;
    bool userMountable = false;
    int itemsCount = -1;
    // Tells a list that was never received from an empty one; only a received list is written as
    // "cv_users".
    bool hasAccountUsers = false;
    QList<MediaSpaceUserEntry> accountUsers;
    Wrapper defaultDirectoryWrapper = Wrapper::Other;
    QString defaultDirectory;
};

namespace MediaSpaceDataHelpers {

const QString proxiesFolder = QStringLiteral(".quarn_proxies");

// Accepts a list or a single element, which is treated as a list of one. Elements whose fromJSON
// fails are left out, so the result can be shorter than the input.
template <typename Entry> QList<Entry> readEntries(const QVariant& value)
{
    QList<Entry> entries;
    const QVariantList list = value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    for (const QVariant& element : list) {
        Entry entry;
        if (entry.fromJSON(element))
            entries.append(entry);
    }
    return entries;
}

template <typename Entry> QVariantList writeEntries(const QList<Entry>& entries)
{
    QVariantList list;
    for (const Entry& entry : entries)
        list.append(entry.toJSON());
    return list;
}

// Unlike readEntries this drops no element: one without "username" gets a null name, and toJSON
// later leaves the key out again for it.
QList<MediaSpaceUserEntry> readAccountUsers(const QVariant& value)
{
    QList<MediaSpaceUserEntry> users;
    const QVariantList list = value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    for (const QVariant& element : list) {
        const QVariantMap map = element.toMap();
        users.append(MediaSpaceUserEntry{map.value(QStringLiteral("username")).toString(),
                                         map.value(QStringLiteral("readonly")).toBool()});
    }
    return users;
}

QString accessLevelText(int level)
{
    return PolicyEntry::accessToString(level);
}

} // namespace MediaSpaceDataHelpers

MediaSpaceData::MediaSpaceData()
    : d(new MediaSpaceDataPrivate)
{}

// Stores the arguments, marks the fields they fill, and then adjusts what depends on the storage
// kind. The adjustments come last and can override arguments, such as scan options on a kind that
// cannot be scanned.
MediaSpaceData::MediaSpaceData(int id, const QUuid& uuid, const QString& name, int storageKind, int structureType,
                               const QString& description, const QDateTime& created, const QDateTime& removed,
                               bool readOnly, bool archive, bool browse, qint64 mountSize, qint64 mountUsed,
                               const QDateTime& mountLastChecked, const QString& mountLastState,
                               const QDateTime& scanLast, bool scanEnabled, const QStringList& scanWhitelist,
                               const QStringList& scanBlacklist, bool scanCreatesProxies,
                               bool scanCreatesEditingProxies, bool removable)
    : d(new MediaSpaceDataPrivate)
{
    MediaSpaceDataPrivate& p = *d;
    // The id and uuid are not marked, as toJSON writes them without asking writesField.
    p.id = id;
    p.uuid = uuid;
    p.name = name;
    markFieldSet(FieldName);
    p.description = description;
    markFieldSet(FieldDescription);
    p.storageKind = storageKind;
    p.vendor = Records::VendorNone;
    p.structureType = structureType;
    // The credentials of this kind repeat the structure type and carry the size as a quota, so
    // they are filled along with the record.
    if (storageKind == Records::StorageCorvanel) {
        p.credentials.corvanel.structureType = structureTypeName(structureType);
        // The quota is unsigned, so a negative size is raised to 0 first; a plain cast would turn
        // -1 into 18446744073709551615.
        p.credentials.corvanel.setQuotaBytes(quint64(qMax<qint64>(0, mountSize)));
    } else if (storageKind == Records::StorageIsis && structureType == StructureNone) {
        // This kind has no plain "none" structure; fromJSON applies the same replacement.
        p.structureType = StructureAvidIsis;
    }
    p.created = created;
    markFieldSet(FieldCreated);
    p.removed = removed;
    markFieldSet(FieldRemoved);
    p.readOnly = readOnly;
    p.archive = archive;
    p.browse = browse;
    p.isPublic = false;
    p.nearline = false;
    // Public and nearline are marked although no argument gives them, which makes their false a
    // stated value and not a missing one.
    for (int field : {FieldIsPublic, FieldRizive, FieldArchive, FieldNearline, FieldReadOnly})
        markFieldSet(field);
    p.capabilities = StorageCapabilities(StorageCapabilities::defaultsForStorageKind(storageKind).capabilities);
    p.mountSize = mountSize;
    p.mountUsed = mountUsed;
    p.mountLastChecked = mountLastChecked;
    p.mountLastState = mountLastState;
    p.scanLast = scanLast;
    p.scanEnabled = scanEnabled;
    p.scanWhitelist = scanWhitelist;
    p.scanBlacklist = scanBlacklist;
    p.scanCreatesProxies = scanCreatesProxies;
    p.scanCreatesEditingProxies = scanCreatesEditingProxies;
    for (int field : {FieldMountSizeBytes, FieldMountUsedBytes, FieldMountLastChecked, FieldMountLastState,
                      FieldScanLast, FieldScanEnabled, FieldScanWhitelist, FieldScanBlacklist, FieldScanCreateProxies,
                      FieldScanCreateEditingProxies})
        markFieldSet(field);
    p.removable = removable;
    // Receives the whole record, so it has to run after the storage kind has been stored.
    p.proxyLinkType = defaultProxyLinkType(*this);
    // Only these two link types get a proxy folder; with others the directory stays empty and
    // toJSON omits it.
    if (p.proxyLinkType == ProxyLink || p.proxyLinkType == ProxyCopy)
        p.proxyDirectory = MediaSpaceDataHelpers::proxiesFolder;
    if (storageKind != Records::StorageCorvanel) {
        // An empty description falls back to the display text of the storage kind. It was marked
        // as set above in either case.
        if (p.description.isEmpty())
            p.description = uiStringFromType(storageKind, true);
        // Scanning options are switched off whatever the caller passed, since this kind of storage
        // cannot be scanned.
        if (!isScannableKind(storageKind)) {
            const auto clear = [&](bool& option, int field) {
                if (option) {
                    option = false;
                    markFieldSet(field);
                }
            };
            clear(p.scanCreatesProxies, FieldScanCreateProxies);
            clear(p.scanCreatesEditingProxies, FieldScanCreateEditingProxies);
            clear(p.scanEnabled, FieldScanEnabled);
        }
        // Without a positive id the kind alone decides both flags. For a kind that is no archive,
        // archive = true becomes false with id -1 but stays true with id 12.
        if (id < 1) {
            const bool archived = isArchiveKind(storageKind);
            if (p.archive != archived) {
                p.archive = archived;
                markFieldSet(FieldArchive);
            }
            const bool nearline = storageKind == Records::StorageObjectMatrix;
            if (p.nearline != nearline) {
                p.nearline = nearline;
                markFieldSet(FieldNearline);
            }
        }
    }
}

MediaSpaceData::MediaSpaceData(const MediaSpaceData& other) = default;
MediaSpaceData& MediaSpaceData::operator=(const MediaSpaceData& other) = default;
MediaSpaceData::~MediaSpaceData() = default;

// A positive id is enough. A local space may lack one, and is then identified by its path together
// with the server it belongs to.
bool MediaSpaceData::isValid() const
{
    if (d->id > 0)
        return true;
    return d->storageKind == Records::StorageLocal && !d->localPath.isEmpty() && !d->serverID.isNull();
}

int MediaSpaceData::id() const
{
    return d->id;
}
QUuid MediaSpaceData::uuid() const
{
    return d->uuid;
}
QString MediaSpaceData::name() const
{
    return d->name;
}
void MediaSpaceData::setName(const QString& name)
{
    // Reads through constData(), which does not detach the shared data, so setting the same name
    // neither copies the record nor marks the field.
    if (d.constData()->name == name)
        return;
    d->name = name;
    markFieldSet(FieldName);
}
QString MediaSpaceData::description() const
{
    return d->description;
}
int MediaSpaceData::storageKind() const
{
    return d->storageKind;
}
int MediaSpaceData::vendor() const
{
    return d->vendor;
}
QPair<int, int> MediaSpaceData::spaceType() const
{
    return qMakePair(d->storageKind, d->vendor);
}

// Works the proxy settings out anew and so discards an earlier link type and folder. Other values
// that the constructor derives from the kind, such as the capabilities, are kept.
void MediaSpaceData::setStorageKind(int kind)
{
    d->storageKind = kind;
    // Must follow the assignment of the kind, as the default is taken from the record itself.
    d->proxyLinkType = defaultProxyLinkType(*this);
    if (d->proxyLinkType == ProxyLink || d->proxyLinkType == ProxyCopy)
        d->proxyDirectory = MediaSpaceDataHelpers::proxiesFolder;
    else
        d->proxyDirectory.clear();
}

void MediaSpaceData::setVendor(int vendor)
{
    d->vendor = vendor;
}
int MediaSpaceData::projectType() const
{
    return d->structureType;
}

// The credentials of a Corvanel space hold the structure type by name as well, and both copies
// have to change together. For other kinds the credentials are left alone.
void MediaSpaceData::setStructureType(int type)
{
    d->structureType = type;
    if (d->storageKind == Records::StorageCorvanel)
        d->credentials.corvanel.structureType = structureTypeName(type);
}

SiteData MediaSpaceData::site() const
{
    return d->site;
}
// Stores the site in any case but marks the field only when the id differs, so refreshed details
// of the same site do not count as a change.
void MediaSpaceData::setSite(const SiteData& site)
{
    if (d.constData()->site.id() != site.id())
        markFieldSet(FieldSite);
    d->site = site;
}

QDateTime MediaSpaceData::created() const
{
    return d->created;
}
QDateTime MediaSpaceData::removed() const
{
    return d->removed;
}
bool MediaSpaceData::isRemoved() const
{
    return d->removed.isValid();
}
const MediaSpaceCredentials& MediaSpaceData::credentials() const
{
    return d->credentials;
}
// Changes made through this reference are not marked as set; setCredentials does that. It points
// into shared data, so do not hold it across a copy of the record, which may still share that
// data.
MediaSpaceCredentials& MediaSpaceData::credentials()
{
    return d->credentials;
}

void MediaSpaceData::setCredentials(const MediaSpaceCredentials& credentials)
{
    if (d.constData()->credentials == credentials)
        return;
    d->credentials = credentials;
    markFieldSet(FieldCredentials);
}

// Stores the credentials without comparing or marking them, for values that should not count as a
// set field.
void MediaSpaceData::assignCredentials(const MediaSpaceCredentials& credentials)
{
    d->credentials = credentials;
}
bool MediaSpaceData::editWhileCapture() const
{
    return d->credentials.corvanel.editWhileCapture;
}
bool MediaSpaceData::isReadOnly() const
{
    return d->readOnly;
}
bool MediaSpaceData::isArchive() const
{
    return d->archive;
}
bool MediaSpaceData::isBrowse() const
{
    return d->browse;
}
int MediaSpaceData::accessLevel() const
{
    return d->accessLevel;
}
bool MediaSpaceData::isPublic() const
{
    return d->isPublic;
}

// With force the field is marked even when the value stays the same, so that an unchanged false
// can also be recorded as set.
void MediaSpaceData::setIsPublic(bool value, bool force)
{
    if (d.constData()->isPublic == value && !force)
        return;
    d->isPublic = value;
    markFieldSet(FieldIsPublic);
}

bool MediaSpaceData::isNearline() const
{
    return d->nearline;
}
void MediaSpaceData::setNearline(bool value)
{
    if (d.constData()->nearline == value)
        return;
    d->nearline = value;
    markFieldSet(FieldNearline);
}

QList<UserPolicyEntry> MediaSpaceData::users() const
{
    return d->users;
}
void MediaSpaceData::setUsers(const QList<UserPolicyEntry>& users)
{
    d->users = users;
}
QList<UserPolicyEntry> MediaSpaceData::inheritedUsers() const
{
    return d->inheritedUsers;
}
QList<UserGroupPolicyEntry> MediaSpaceData::groups() const
{
    return d->groups;
}
void MediaSpaceData::setGroups(const QList<UserGroupPolicyEntry>& groups)
{
    d->groups = groups;
}
StorageCapabilities MediaSpaceData::capabilities() const
{
    return d->capabilities;
}
qint64 MediaSpaceData::mountSize() const
{
    return d->mountSize;
}
qint64 MediaSpaceData::mountUsed() const
{
    return d->mountUsed;
}
QDateTime MediaSpaceData::mountLastChecked() const
{
    return d->mountLastChecked;
}
QString MediaSpaceData::mountLastState() const
{
    return d->mountLastState;
}
QDateTime MediaSpaceData::scanLast() const
{
    return d->scanLast;
}
bool MediaSpaceData::isScanEnabled() const
{
    return d->scanEnabled;
}
QStringList MediaSpaceData::scanWhitelist() const
{
    return d->scanWhitelist;
}
QStringList MediaSpaceData::scanBlacklist() const
{
    return d->scanBlacklist;
}
bool MediaSpaceData::scanCreatesProxies() const
{
    return d->scanCreatesProxies;
}
bool MediaSpaceData::scanCreatesEditingProxies() const
{
    return d->scanCreatesEditingProxies;
}
QString MediaSpaceData::proxyDirectory() const
{
    return d->proxyDirectory;
}
int MediaSpaceData::proxyLinkType() const
{
    return d->proxyLinkType;
}
bool MediaSpaceData::isRemovable() const
{
    return d->removable;
}
QHostAddress MediaSpaceData::hostAddress() const
{
    return d->hostAddress;
}
void MediaSpaceData::setHostAddress(const QHostAddress& address)
{
    d->hostAddress = address;
}
QString MediaSpaceData::localPath() const
{
    return d->localPath;
}
void MediaSpaceData::setLocalPath(const QString& path)
{
    d->localPath = path;
}
QUuid MediaSpaceData::serverID() const
{
    return d->serverID;
}
void MediaSpaceData::setServerID(const QUuid& id)
{
    d->serverID = id;
}
// Counts as mountable until JSON has said otherwise, because a missing key leaves hasUserMountable
// false.
bool MediaSpaceData::userMountable() const
{
    return d->hasUserMountable ? d->userMountable : true;
}
int MediaSpaceData::itemsCount() const
{
    return d->itemsCount;
}
bool MediaSpaceData::hasAccountUsers() const
{
    return d->hasAccountUsers;
}
QList<MediaSpaceUserEntry> MediaSpaceData::accountUsers() const
{
    return d->accountUsers;
}
Wrapper MediaSpaceData::defaultDirectoryWrapper() const
{
    return d->defaultDirectoryWrapper;
}
QString MediaSpaceData::defaultDirectory() const
{
    return d->defaultDirectory;
}
// The two values belong together, as the directory is the default for that wrapper; toJSON writes
// them as one object.
void MediaSpaceData::setDefaultDirectory(Wrapper wrapper, const QString& directory)
{
    d->defaultDirectoryWrapper = wrapper;
    d->defaultDirectory = directory;
}

// StorageNone is excluded too, so a space without storage is neither external nor Corvanel.
bool MediaSpaceData::isExternalStorage() const
{
    return d->storageKind != Records::StorageNone && d->storageKind != Records::StorageCorvanel;
}

// The archive flag overrides the kind: a space on an online kind stops counting as online once it
// is marked as archive.
bool MediaSpaceData::isOnlineStorage() const
{
    return !d->archive && isOnlineKind(d->storageKind);
}

// The structure type picks the folder rules, so the answer changes with setStructureType;
// isMediaFilesFolder checks paths against the same type.
QString MediaSpaceData::mediaFilesFolder(Wrapper wrapper) const
{
    return defaultOutputFolder(d->structureType, wrapper);
}

bool MediaSpaceData::isMediaFilesFolder(const QString& path, Wrapper wrapper) const
{
    return isOutputFolderAllowed(d->structureType, path, wrapper);
}

// Writes either a short fixed set of keys or the full record. In the full one the identity and
// type keys are unconditional, most others depend on writesField, and the user and group lists
// also need a flag of their own.
QVariant MediaSpaceData::toJSON(int flags) const
{
    const MediaSpaceDataPrivate& p = *d;
    // Only the masking bit is passed on to the credentials; the other bits concern the record
    // itself.
    const int credentialOptions = flags & MaskSecrets;
    QVariantMap map;
    // Returns before the full form begins, so writesField and the other content flags have no
    // effect on the short one.
    if (flags & MediaSpaceShortForm) {
        map.insert(QStringLiteral("uuid"), uuidToString(p.uuid));
        map.insert(QStringLiteral("name"), p.name);
        map.insert(QStringLiteral("mount_type"), storageKindToString(p.storageKind));
        if (p.vendor != Records::VendorNone)
            map.insert(QStringLiteral("vendor"), storageVendorToString(p.vendor));
        map.insert(QStringLiteral("project_type"), structureTypeName(p.structureType));
        map.insert(QStringLiteral("readonly"), p.readOnly);
        map.insert(QStringLiteral("credentials"), p.credentials.toJSON(p.storageKind, p.vendor, credentialOptions));
        return map;
    }
    if (flags & MediaSpaceWithItemsCount)
        map.insert(QStringLiteral("items_count"), p.itemsCount);
    map.insert(QStringLiteral("mediaspace_id"), p.id);
    map.insert(QStringLiteral("uuid"), uuidToString(p.uuid));
    map.insert(QStringLiteral("mount_type"), storageKindToString(p.storageKind));
    map.insert(QStringLiteral("type_vendor_id"), storageKindVendorText(p.storageKind, p.vendor));
    map.insert(QStringLiteral("project_type"), structureTypeName(p.structureType));
    map.insert(QStringLiteral("default_directory"),
               QVariantMap{{QStringLiteral("wrapper"), wrapperKey(p.defaultDirectoryWrapper)},
                           {QStringLiteral("directory"), p.defaultDirectory}});
    if (p.vendor != Records::VendorNone)
        map.insert(QStringLiteral("vendor"), storageVendorToString(p.vendor));
    if (writesField(flags, FieldName))
        map.insert(QStringLiteral("name"), p.name);
    if (writesField(flags, FieldDescription))
        map.insert(QStringLiteral("description"), p.description);
    // Needs a valid site as well, so a marked but empty one does not appear.
    if (writesField(flags, FieldSite) && p.site.isValid())
        map.insert(QStringLiteral("site"), p.site.toJSON(0));
    if (writesField(flags, FieldCreated))
        map.insert(QStringLiteral("created"), dateTimeToJSON(p.created));
    if (writesField(flags, FieldRemoved))
        map.insert(QStringLiteral("removed"), dateTimeToJSON(p.removed));
    // A user who may only browse the space does not get its credentials in the full form, whatever
    // fields are asked for.
    if (p.accessLevel != AccessBrowse && writesField(flags, FieldCredentials))
        map.insert(QStringLiteral("credentials"), p.credentials.toJSON(p.storageKind, p.vendor, credentialOptions));
    const auto flag = [&](const char* key, bool value, int field) {
        if (writesField(flags, field))
            map.insert(QLatin1String(key), value);
    };
    flag("readonly", p.readOnly, FieldReadOnly);
    flag("archive", p.archive, FieldArchive);
    // The browse flag travels under this key, and fromJSON reads it back from there.
    flag("rizive", p.browse, FieldRizive);
    flag("is_public", p.isPublic, FieldIsPublic);
    flag("nearline", p.nearline, FieldNearline);
    // Sizes are left out for storage that is not of an online kind, even when the fields are
    // marked.
    if (isOnlineKind(p.storageKind)) {
        if (writesField(flags, FieldMountSizeBytes))
            map.insert(QStringLiteral("mount_size_bytes"), p.mountSize);
        if (writesField(flags, FieldMountUsedBytes))
            map.insert(QStringLiteral("mount_used_bytes"), p.mountUsed);
    }
    if (writesField(flags, FieldMountLastChecked))
        map.insert(QStringLiteral("mount_last_checked"), dateTimeToJSON(p.mountLastChecked));
    if (writesField(flags, FieldMountLastState))
        map.insert(QStringLiteral("mount_last_state"), p.mountLastState);
    if (writesField(flags, FieldScanLast))
        map.insert(QStringLiteral("mount_scan_last"), dateTimeToJSON(p.scanLast));
    flag("mount_scan_enabled", p.scanEnabled, FieldScanEnabled);
    if (writesField(flags, FieldScanWhitelist))
        map.insert(QStringLiteral("mount_scan_whitelist"), p.scanWhitelist);
    if (writesField(flags, FieldScanBlacklist))
        map.insert(QStringLiteral("mount_scan_blacklist"), p.scanBlacklist);
    flag("mount_scan_create_proxies", p.scanCreatesProxies, FieldScanCreateProxies);
    flag("mount_scan_create_editing_proxies", p.scanCreatesEditingProxies, FieldScanCreateEditingProxies);
    if (p.storageKind == Records::StorageLocal) {
        map.insert(QStringLiteral("removable"), p.removable);
        map.insert(QStringLiteral("local_path"), p.localPath);
    }
    if (!p.serverID.isNull())
        map.insert(QStringLiteral("server_id"), uuidToString(p.serverID));
    // The editor form wins if both user flags are given. It writes a plain list of names and keeps
    // just those whose access is exactly Edit, while the other form writes complete entries for
    // all users.
    if ((flags & MediaSpaceUsersAsEditorNames) && writesField(flags, FieldUsers)) {
        QStringList editors;
        for (const UserPolicyEntry& entry : p.users) {
            if (entry.access() == PolicyEntry::Edit)
                editors.append(entry.name());
        }
        map.insert(QStringLiteral("users"), editors);
    } else if ((flags & MediaSpaceWithUsers) && writesField(flags, FieldUsers)) {
        map.insert(QStringLiteral("users"), MediaSpaceDataHelpers::writeEntries(p.users));
    }
    if ((flags & MediaSpaceWithInheritedUsers) && writesField(flags, FieldInheritedUsers))
        map.insert(QStringLiteral("inherited_users"), MediaSpaceDataHelpers::writeEntries(p.inheritedUsers));
    if ((flags & MediaSpaceWithGroups) && writesField(flags, FieldGroups))
        map.insert(QStringLiteral("groups"), MediaSpaceDataHelpers::writeEntries(p.groups));
    // Written only if it was received, so a record read and written again does not turn a missing
    // key into a stated one.
    if (p.hasUserMountable)
        map.insert(QStringLiteral("user_mountable"), p.userMountable);
    if (p.storageKind != Records::StorageNone) {
        map.insert(QStringLiteral("capabilities"), StorageCapabilities::toJSON(p.capabilities));
        if (!p.proxyDirectory.isEmpty())
            map.insert(QStringLiteral("proxy_directory"), p.proxyDirectory);
        map.insert(QStringLiteral("proxy_link_type"), proxyLinkTypeName(p.proxyLinkType));
    }
    if (p.hasAccountUsers) {
        QVariantList users;
        for (const MediaSpaceUserEntry& entry : p.accountUsers) {
            QVariantMap user{{QStringLiteral("readonly"), entry.readOnly}};
            // A null name is left out, while an empty but non-null one is written.
            if (!entry.userName.isNull())
                user.insert(QStringLiteral("username"), entry.userName);
            users.append(user);
        }
        map.insert(QStringLiteral("cv_users"), users);
    }
    // No access is expressed by leaving the key out.
    if (p.accessLevel != AccessNone)
        map.insert(QStringLiteral("access_level"), MediaSpaceDataHelpers::accessLevelText(p.accessLevel));
    return map;
}

// Reads the keys in an order that matters: kind and vendor come before the credentials and the
// flags and proxy type derived from them. Missing keys differ in effect: name, sizes or user lists
// keep their former value, while id, uuid, browse or proxy directory are reset. The result is true
// for any input; a value that is no map reads as an empty one and leaves id 0.
bool MediaSpaceData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    MediaSpaceDataPrivate& p = *d;
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    // Treats a null value like a missing key. The archive and browse flags use it, so a null keeps
    // their default.
    const auto present = [&](const char* key) { return has(key) && !at(key).isNull(); };

    p.id = at("mediaspace_id").toInt();
    p.uuid = QUuid(at("uuid").toString());
    if (has("name")) {
        p.name = at("name").toString();
        markFieldSet(FieldName);
    }
    if (has("description")) {
        p.description = at("description").toString();
        markFieldSet(FieldDescription);
    }
    p.storageKind = storageKindFromString(at("mount_type").toString());
    // Null clears the vendor, while a missing key keeps the earlier one.
    if (has("vendor"))
        p.vendor = at("vendor").isNull() ? int(Records::VendorNone) : storageVendorFromString(at("vendor").toString());
    if (has("site")) {
        p.site.fromJSON(at("site"));
        markFieldSet(FieldSite);
    }
    // Three cases: a missing key gives StructureInvalid, null gives StructureNone, and a text is
    // looked up by name. For Isis storage a null thus ends as StructureAvidIsis, while a missing
    // key stays invalid.
    p.structureType = StructureInvalid;
    if (has("project_type"))
        p.structureType
            = at("project_type").isNull() ? int(StructureNone) : structureTypeFromName(at("project_type").toString());
    if (p.storageKind == Records::StorageIsis && p.structureType == StructureNone)
        p.structureType = StructureAvidIsis;
    if (has("created")) {
        p.created = dateTimeFromJSON(at("created").toString());
        markFieldSet(FieldCreated);
    }
    if (has("removed")) {
        p.removed = dateTimeFromJSON(at("removed").toString());
        markFieldSet(FieldRemoved);
    }
    if (has("credentials")) {
        // Needs the kind and vendor read above to know which form the credentials have.
        p.credentials.fromJSON(at("credentials"), p.storageKind, p.vendor);
        markFieldSet(FieldCredentials);
    }
    if (has("readonly")) {
        p.readOnly = at("readonly").toBool();
        markFieldSet(FieldReadOnly);
    }
    // Both flags start from the kind, dropping any earlier value, and are then overridden by the
    // JSON if it names them.
    p.archive = isArchiveKind(p.storageKind);
    p.nearline = p.storageKind == Records::StorageObjectMatrix;
    if (present("archive")) {
        p.archive = at("archive").toBool();
        markFieldSet(FieldArchive);
    }
    p.browse = true;
    if (present("rizive")) {
        p.browse = at("rizive").toBool();
        markFieldSet(FieldRizive);
    }
    // Unlike present(), these readers accept a null: it reads as false, 0 or an empty list, and
    // the field still counts as set.
    const auto readFlag = [&](const char* key, bool& field, int id) {
        if (has(key)) {
            field = at(key).toBool();
            markFieldSet(id);
        }
    };
    const auto readTime = [&](const char* key, QDateTime& field, int id) {
        if (has(key)) {
            field = dateTimeFromJSON(at(key).toString());
            markFieldSet(id);
        }
    };
    const auto readSize = [&](const char* key, qint64& field, int id) {
        if (has(key)) {
            field = at(key).toLongLong();
            markFieldSet(id);
        }
    };
    const auto readList = [&](const char* key, QStringList& field, int id) {
        if (has(key)) {
            field = at(key).toStringList();
            markFieldSet(id);
        }
    };
    readFlag("nearline", p.nearline, FieldNearline);
    readFlag("is_public", p.isPublic, FieldIsPublic);
    readSize("mount_size_bytes", p.mountSize, FieldMountSizeBytes);
    readSize("mount_used_bytes", p.mountUsed, FieldMountUsedBytes);
    readTime("mount_last_checked", p.mountLastChecked, FieldMountLastChecked);
    if (has("mount_last_state")) {
        p.mountLastState = at("mount_last_state").toString();
        markFieldSet(FieldMountLastState);
    }
    // Covers a missing, null or empty state, so the state is never left empty after reading.
    if (p.mountLastState.isEmpty())
        p.mountLastState = QStringLiteral("unknown");
    readTime("mount_scan_last", p.scanLast, FieldScanLast);
    readFlag("mount_scan_enabled", p.scanEnabled, FieldScanEnabled);
    readList("mount_scan_whitelist", p.scanWhitelist, FieldScanWhitelist);
    readList("mount_scan_blacklist", p.scanBlacklist, FieldScanBlacklist);
    readFlag("mount_scan_create_proxies", p.scanCreatesProxies, FieldScanCreateProxies);
    readFlag("mount_scan_create_editing_proxies", p.scanCreatesEditingProxies, FieldScanCreateEditingProxies);
    if (p.storageKind == Records::StorageLocal) {
        p.removable = at("removable").toBool();
        p.localPath = at("local_path").toString();
    }
    const QString serverID = at("server_id").toString();
    // An absent or empty id keeps the earlier server, and with it the validity of a local space
    // that has no id of its own.
    if (!serverID.isEmpty())
        p.serverID = QUuid(serverID);
    if (has("users"))
        p.users = MediaSpaceDataHelpers::readEntries<UserPolicyEntry>(at("users"));
    if (has("inherited_users"))
        p.inheritedUsers = MediaSpaceDataHelpers::readEntries<UserPolicyEntry>(at("inherited_users"));
    if (has("groups"))
        p.groups = MediaSpaceDataHelpers::readEntries<UserGroupPolicyEntry>(at("groups"));
    // Both are set anew on each read, so a missing key brings back the default of userMountable()
    // even if an earlier read had stored false.
    p.hasUserMountable = has("user_mountable");
    p.userMountable = p.hasUserMountable && at("user_mountable").toBool();
    // Taken as given, empty when missing; unlike in setStorageKind, no default folder is filled
    // in.
    p.proxyDirectory = at("proxy_directory").toString();
    if (has("items_count"))
        p.itemsCount = at("items_count").toInt();
    if (has("cv_users")) {
        p.hasAccountUsers = true;
        p.accountUsers = MediaSpaceDataHelpers::readAccountUsers(at("cv_users"));
    }
    // A named type comes first, then a type the record already has. Only an unknown one is derived
    // from the record, which is possible here because the storage kind has been read by now.
    if (has("proxy_link_type"))
        p.proxyLinkType = proxyLinkTypeFromName(at("proxy_link_type").toString());
    else if (p.proxyLinkType == ProxyLinkUnknown)
        p.proxyLinkType = defaultProxyLinkType(*this);
    if (has("access_level"))
        p.accessLevel = PolicyEntry::accessFromString(at("access_level").toString());
    if (has("capabilities"))
        p.capabilities = StorageCapabilities::fromJSON(at("capabilities"));
    return true;
}

} // namespace Quarn
