#pragma once

#include "records/session/ServerInfo.h"
#include "records/storage/BitBucketData.h"

#include <QtCore/QChar>
#include <QtNetwork/QHostAddress>

namespace Quarn {

// The credentials and connection settings of each kind of storage. Writers take the record
// options: 0x40 masks the secrets; 0x2000 leaves out the storage properties of the maker's storage.
// Readers always succeed; a key that a reader takes unconditionally empties its field when missing.

// The maker's shared storage: account, SMB and Ombrix shares, structure, quota, bit bucket and
// linked cloud bucket.
class CorvanelCredentials
{
public:
    enum Option { WithoutStorageProperties = 0x2000 };

    QString username;
    QString password;
    QString smbShare;
    QList<Util::ServerInfo> smbServers;
    QString ombrixShare;
    QString ombrixPath;
    QHostAddress ombrixAddress;
    QString structureType = QStringLiteral("unmanaged");
    int quotaInGB = 100;
    BitBucketData bucket;
    QString linkedBucketName;
    QString linkedBucketRegion;
    QString linkedBucketAccessRoleRo;
    QString linkedBucketAccessRoleRw;
    QString linkedBucketAccessRoleNotification;
    QString linkedBucketLocalPath = QStringLiteral(".");
    QString linkedBucketPrefix;
    QString linkedBucketFromList;
    bool editWhileCapture = false;
    bool inMaintenanceMode = false;

    QVariant toJSON(int options) const;
    bool fromJSON(const QVariant& value);

    // The first interface address of the first SMB server; null without one.
    QHostAddress smbServerAddress() const;
    // The quota in whole gibibytes, rounded down.
    void setQuotaBytes(quint64 bytes);

    bool operator==(const CorvanelCredentials& other) const;
    bool operator!=(const CorvanelCredentials& other) const { return !(*this == other); }
};

class SMBCredentials
{
public:
    QString user;
    QString password;
    QString share;
    QHostAddress host;
    bool noUnixExtensions = false;
    bool versionGiven = false;
    QString version;
    bool securityGiven = false;
    QString securityMode;
    QString domain;

    QVariant toJSON(int options) const;
    // The older form with "cifs_host" replaces only host, share, user and password.
    bool fromJSON(const QVariant& value);

    bool operator==(const SMBCredentials& other) const;
};

struct FlashNetCredentials
{
    QString caller = QStringLiteral("Corvanel Quarn");
    QString host;
    int port = 11000;
    QString group;

    QVariantMap toJSON() const;
    bool fromJSON(const QVariant& value);
    bool operator==(const FlashNetCredentials& other) const;
};

struct IsisCredentials
{
    QString user;
    QString password;
    QString workspace;
    QString host;
    QHostAddress address;

    QVariantMap toJSON(int options) const;
    bool fromJSON(const QVariant& value);
    bool operator==(const IsisCredentials& other) const;
};

struct StorageDnaCredentials
{
    QString projectName;
    QString host;
    QString authKey;

    // The authentication key is a secret too: masked like the others.
    QVariantMap toJSON(int options) const;
    bool fromJSON(const QVariant& value);
    bool operator==(const StorageDnaCredentials& other) const;
};

struct GenericS3Credentials
{
    QString key;
    QString secret;
    QString bucket;
    QString region;
    QString host;
    int port = 0;
    bool legacyBucketSpec = false;

    // For the vendor "wasabi" the host is the vendor's regional endpoint of the region.
    QVariantMap toJSON(int options, int vendor) const;
    bool fromJSON(const QVariant& value, int vendor);
    static QString wasabiEndpoint(const QString& region);
    bool operator==(const GenericS3Credentials& other) const;
};

struct ObjectMatrixCredentials
{
    QString username;
    QString password;
    QString host;
    QString vault;

    QVariantMap toJSON(int options) const;
    bool fromJSON(const QVariant& value);
    bool operator==(const ObjectMatrixCredentials& other) const;
};

struct XenDataCredentials
{
    QString username;
    QString password;
    QString host;
    QString shareName;
    int port = 3466;

    QVariantMap toJSON(int options) const;
    bool fromJSON(const QVariant& value);
    bool operator==(const XenDataCredentials& other) const;
};

struct BlackPearlCredentials
{
    QString accessKey;
    QString secret;
    QString host;
    int port = 0;
    QString bucket;
    bool https = true;
    int retryTimeoutMinutes = 60;

    QVariantMap toJSON(int options) const;
    bool fromJSON(const QVariant& value);
    bool operator==(const BlackPearlCredentials& other) const;
};

struct ArchiwareCredentials
{
    QString username;
    QString password;
    QString host;
    QString archivePlanId;
    QString clientName;

    QVariantMap toJSON(int options) const;
    bool fromJSON(const QVariant& value);
    bool operator==(const ArchiwareCredentials& other) const;
};

struct NfsCredentials
{
    QString share;
    QHostAddress host;

    QVariantMap toJSON() const;
    bool fromJSON(const QVariant& value);
    bool operator==(const NfsCredentials& other) const;
};

// A share reached with a user name and password (Azure Files, Harmonic MediaGrid).
struct ShareCredentials
{
    QString username;
    QString password;
    QString host;
    QString share;

    QVariantMap toJSON(int options) const;
    bool fromJSON(const QVariant& value);
    bool operator==(const ShareCredentials& other) const;
};

struct BackblazeCredentials
{
    QString accountId;
    QString accessKey;
    QString bucket;

    QVariantMap toJSON(int options) const;
    bool fromJSON(const QVariant& value);
    bool operator==(const BackblazeCredentials& other) const;
};

struct GenericSanCredentials
{
    QString path;
    QChar windowsLetter = QLatin1Char('V');

    QVariantMap toJSON() const;
    bool fromJSON(const QVariant& value);
    bool operator==(const GenericSanCredentials& other) const;
};

struct MassStoreCredentials
{
    QString host;
    int port = 16888;
    QString storageLocation;
    QString user;
    QString password;

    QVariantMap toJSON(int options) const;
    bool fromJSON(const QVariant& value);
    bool operator==(const MassStoreCredentials& other) const;
};

struct StorIqOneCredentials
{
    QString username;
    QString password;
    QString host;
    QString apiKey;
    int pool = 0;

    // The API key is masked together with the password.
    QVariantMap toJSON(int options) const;
    bool fromJSON(const QVariant& value);
    bool operator==(const StorIqOneCredentials& other) const;
};

// The server list of "smb_servers": a list of servers, or one server; servers the reader refuses
// are dropped.
QList<Util::ServerInfo> readServerInfoList(const QVariant& value);

} // namespace Quarn
