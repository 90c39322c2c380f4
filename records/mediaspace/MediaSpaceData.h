#pragma once

#include "media/values/Wrapper.h"
#include "records/asset/SiteData.h"
#include "records/base/SystemData.h"
#include "records/mediaspace/PolicyEntry.h"
#include "records/storage/MediaSpaceCredentials.h"
#include "records/storage/StorageCapabilities.h"

#include <QtCore/QPair>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

namespace Quarn {

// One user of a space's storage account: a name and whether the account is read-only for them.
struct MediaSpaceUserEntry
{
    QString userName;
    bool readOnly = false;

    bool operator==(const MediaSpaceUserEntry& other) const
    {
        return userName == other.userName && readOnly == other.readOnly;
    }
};

// One media space of the cluster: identity, storage kind and vendor, the structure of the material
// on it, access, the credentials to reach it, its mount state and the options of its scanner.
class MediaSpaceData : public SystemData
{
public:
    // The structure of the material on a space; 9 to 12 name editing applications, which are read
    // and shown but written as "invalid".
    enum StructureType : int {
        StructureInvalid = 0,
        StructureAvidMxf = 1,
        StructureManaged = 2,
        StructureUnmanaged = 3,
        StructureUniversal = 4,
        StructureAvidStyle = 5,
        StructureAcl = 6,
        StructureNone = 7,
        StructureAvidIsis = 8,
        StructureAvid = 9,
        StructureFinalCut = 10,
        StructurePremiere = 11,
        StructureOtherNle = 12
    };

    // How proxies of the space are linked; unknown means not yet decided.
    enum ProxyLinkType : int { ProxyLinkUnsupported = 0, ProxyLink = 1, ProxyCopy = 2, ProxyLinkUnknown = 3 };

    enum AccessLevel : int { AccessNone = 0, AccessBrowse = 1, AccessEdit = 2 };

    enum Field {
        FieldName = 1,
        FieldDescription = 2,
        FieldCreated = 3,
        FieldRemoved = 4,
        FieldIsPublic = 5,
        FieldRizive = 6,
        FieldArchive = 7,
        FieldNearline = 8,
        FieldReadOnly = 9,
        FieldCredentials = 10,
        FieldSite = 11,
        FieldMountUsedBytes = 12,
        FieldMountSizeBytes = 13,
        FieldMountLastState = 14,
        FieldMountLastChecked = 15,
        FieldScanLast = 16,
        FieldScanEnabled = 17,
        FieldScanWhitelist = 18,
        FieldScanBlacklist = 19,
        FieldScanCreateProxies = 20,
        FieldScanCreateEditingProxies = 21,
        FieldUsers = 22,
        FieldInheritedUsers = 23,
        FieldGroups = 24
    };

    // Bits of the flags of toJSON beside ChangesOnly and MaskSecrets.
    enum JsonOption {
        MediaSpaceWithItemsCount = 0x80,
        MediaSpaceUsersAsEditorNames = 0x200,
        MediaSpaceWithUsers = 0x400,
        MediaSpaceWithInheritedUsers = 0x800,
        MediaSpaceWithGroups = 0x1000,
        // Only the identity, kind, structure, read-only flag and credentials.
        MediaSpaceShortForm = 0x2000
    };

    MediaSpaceData();
    // The space as a row of the media-space table gives it.
    MediaSpaceData(int id, const QUuid& uuid, const QString& name, int storageKind, int structureType,
                   const QString& description, const QDateTime& created, const QDateTime& removed, bool readOnly,
                   bool archive, bool browse, qint64 mountSize, qint64 mountUsed, const QDateTime& mountLastChecked,
                   const QString& mountLastState, const QDateTime& scanLast, bool scanEnabled,
                   const QStringList& scanWhitelist, const QStringList& scanBlacklist, bool scanCreatesProxies,
                   bool scanCreatesEditingProxies, bool removable);
    MediaSpaceData(const MediaSpaceData& other);
    MediaSpaceData& operator=(const MediaSpaceData& other);
    ~MediaSpaceData() override;

    // The credentials go out unmasked, for the services; MaskSecrets masks them for logs.
    QVariant toJSON(int flags = 0) const override;
    // Never fails: unknown names give 0 with a warning.
    bool fromJSON(const QVariant& value) override;

    // A database id; or, for a local directory, a local path and a server id.
    bool isValid() const;

    int id() const;
    QUuid uuid() const;
    QString name() const;
    void setName(const QString& name);
    QString description() const;
    int storageKind() const;
    int vendor() const;
    // (storage kind, vendor).
    QPair<int, int> spaceType() const;
    // Recomputes the proxy link type and the proxy directory; no mark.
    void setStorageKind(int kind);
    void setVendor(int vendor);
    int projectType() const;
    // No mark; on the maker's storage the credentials take the structure's wire name too.
    void setStructureType(int type);
    SiteData site() const;
    // Marks the site when the id changes; copies the whole site in any case.
    void setSite(const SiteData& site);
    QDateTime created() const;
    QDateTime removed() const;
    bool isRemoved() const;
    const MediaSpaceCredentials& credentials() const;
    MediaSpaceCredentials& credentials();
    // Assigns and marks when different.
    void setCredentials(const MediaSpaceCredentials& credentials);
    // Assigns without comparing or marking.
    void assignCredentials(const MediaSpaceCredentials& credentials);
    bool editWhileCapture() const;
    bool isReadOnly() const;
    bool isArchive() const;
    bool isBrowse() const;
    int accessLevel() const;
    bool isPublic() const;
    void setIsPublic(bool value, bool force = false);
    bool isNearline() const;
    void setNearline(bool value);
    QList<UserPolicyEntry> users() const;
    void setUsers(const QList<UserPolicyEntry>& users);
    QList<UserPolicyEntry> inheritedUsers() const;
    QList<UserGroupPolicyEntry> groups() const;
    void setGroups(const QList<UserGroupPolicyEntry>& groups);
    StorageCapabilities capabilities() const;
    qint64 mountSize() const;
    qint64 mountUsed() const;
    QDateTime mountLastChecked() const;
    QString mountLastState() const;
    QDateTime scanLast() const;
    bool isScanEnabled() const;
    QStringList scanWhitelist() const;
    QStringList scanBlacklist() const;
    bool scanCreatesProxies() const;
    bool scanCreatesEditingProxies() const;
    QString proxyDirectory() const;
    int proxyLinkType() const;
    bool isRemovable() const;
    QHostAddress hostAddress() const;
    void setHostAddress(const QHostAddress& address);
    QString localPath() const;
    void setLocalPath(const QString& path);
    QUuid serverID() const;
    void setServerID(const QUuid& id);
    // True unless the service said otherwise.
    bool userMountable() const;
    int itemsCount() const;
    bool hasAccountUsers() const;
    QList<MediaSpaceUserEntry> accountUsers() const;
    Wrapper defaultDirectoryWrapper() const;
    QString defaultDirectory() const;
    void setDefaultDirectory(Wrapper wrapper, const QString& directory);

    // Neither none nor the maker's storage.
    bool isExternalStorage() const;
    // Not an archive, and of an online kind.
    bool isOnlineStorage() const;
    // The relative Avid media-files folder of the space for a wrapper; empty for other structures.
    QString mediaFilesFolder(Wrapper wrapper) const;
    // Whether a relative path is an acceptable Avid media-files folder of the space for a wrapper.
    bool isMediaFilesFolder(const QString& path, Wrapper wrapper) const;

    // Wire names: "avidmxf", ...; "invalid" for 0, 9 to 12 and unknown values.
    static QString structureTypeName(int type);
    // Exact comparison; "invalid" gives 0 silently, an unknown text 0 with a warning.
    static int structureTypeFromName(const QString& text);
    static QString structureTypeDisplayName(int type);
    // The storage kind's display text with " Mediaspace"; for the maker's storage the structure's.
    static QString spaceTypeDisplayName(int storageKind, int structureType);
    static int defaultProxyLinkType(const MediaSpaceData& space);
    static QString proxyLinkTypeName(int type);
    static int proxyLinkTypeFromName(const QString& text);
    static bool isOnlineKind(int storageKind);
    static bool isScannableKind(int storageKind);
    static bool isArchiveKind(int storageKind);

private:
    class MediaSpaceDataPrivate;
    QSharedDataPointer<MediaSpaceDataPrivate> d;
};

} // namespace Quarn
