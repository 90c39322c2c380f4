#include "records/storage/StorageCredentials.h"

#include "records/base/SystemData.h"
#include "records/json/JsonText.h"
#include "records/storage/StorageKinds.h"

#include <QtCore/QDebug>

namespace Quarn {

namespace StorageCredentialsHelpers {

QString masked(const QString& value, int options, const QString& mask = QStringLiteral("******"))
{
    return (options & SystemData::MaskSecrets) ? mask : value;
}

// The reading shared by the plain records: the map's value of a key, an invalid QVariant when
// missing, so that a missing key empties a text, zeroes a number and clears a flag.
class Reader
{
public:
    explicit Reader(const QVariant& value)
        : m_map(value.toMap())
    {}

    bool has(const char* key) const { return m_map.contains(QLatin1String(key)); }
    QVariant value(const char* key) const { return m_map.value(QLatin1String(key)); }
    QString text(const char* key) const { return value(key).toString(); }
    int number(const char* key) const { return value(key).toInt(); }
    bool flag(const char* key) const { return value(key).toBool(); }
    QHostAddress address(const char* key) const { return QHostAddress(text(key)); }
    const QVariantMap& map() const { return m_map; }

private:
    QVariantMap m_map;
};

QVariant addressText(const QHostAddress& address)
{
    return address.isNull() ? QVariant() : QVariant(address.toString());
}

} // namespace StorageCredentialsHelpers

using StorageCredentialsHelpers::masked;
using StorageCredentialsHelpers::Reader;

QList<Util::ServerInfo> readServerInfoList(const QVariant& value)
{
    QList<Util::ServerInfo> servers;
    const QVariantList list = value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    for (const QVariant& element : list) {
        Util::ServerInfo server;
        if (server.fromJSON(element))
            servers.append(server);
    }
    return servers;
}

QVariant CorvanelCredentials::toJSON(int options) const
{
    QVariantMap map{{QStringLiteral("username"), username}, {QStringLiteral("password"), masked(password, options)}};
    if (!smbShare.isEmpty()) {
        map.insert(QStringLiteral("smb_share"), smbShare);
        if (!smbServers.isEmpty()) {
            QVariantList servers;
            for (const Util::ServerInfo& server : smbServers)
                servers.append(server.toJSON());
            map.insert(QStringLiteral("smb_server"), servers.first());
            map.insert(QStringLiteral("smb_servers"), servers);
        }
    }
    if (!ombrixShare.isEmpty()) {
        map.insert(QStringLiteral("ombrix_share"), ombrixShare);
        map.insert(QStringLiteral("ombrix_path"), ombrixPath);
        map.insert(QStringLiteral("ombrix_ip"), ombrixAddress.isNull() ? QString() : ombrixAddress.toString());
    }
    if (options & WithoutStorageProperties)
        return map;
    map.insert(QStringLiteral("structure_type"), structureType);
    map.insert(QStringLiteral("quota_in_gb"), quotaInGB);
    map.insert(QStringLiteral("ewc"), editWhileCapture);
    map.insert(QStringLiteral("is_in_maintenance_mode"), inMaintenanceMode);
    if (bucket.isComplete()) {
        map.insert(QStringLiteral("bitbucket"), bucket.toJSON());
        map.insert(QStringLiteral("bitbucket_hash"), bucket.toHashText());
    }
    const auto linked = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            map.insert(QLatin1String(key), value);
    };
    linked("linked_bucket_name", linkedBucketName);
    linked("linked_bucket_region", linkedBucketRegion);
    linked("linked_bucket_access_role_ro", linkedBucketAccessRoleRo);
    linked("linked_bucket_access_role_rw", linkedBucketAccessRoleRw);
    linked("linked_bucket_access_role_notification", linkedBucketAccessRoleNotification);
    linked("linked_bucket_local_path", linkedBucketLocalPath);
    linked("linked_bucket_prefix", linkedBucketPrefix);
    linked("linked_bucket_from_list", linkedBucketFromList);
    return map;
}

bool CorvanelCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    inMaintenanceMode = false;
    if (in.has("is_in_maintenance_mode"))
        inMaintenanceMode = in.flag("is_in_maintenance_mode");
    if (in.has("bitbucket")) {
        const QVariantMap bucketMap = in.value("bitbucket").toMap();
        if (bucketMap.contains(QStringLiteral("bucket"))) {
            bucket.fromJSON(bucketMap);
        } else {
            // The older flat form: the bucket's texts at the top, no site.
            BitBucketData::Bucket flat;
            flat.bucketFromJSON(bucketMap);
            bucket.setBucket(flat);
        }
        if (!bucket.isComplete())
            qDebug().noquote() << "CorvanelCredentials::fromJSON: incomplete bitbucket" << variantToJsonText(bucketMap);
    } else if (in.has("bitbucket_hash")) {
        bucket.fromHashText(in.text("bitbucket_hash"));
    }
    if (in.has("ewc"))
        editWhileCapture = in.flag("ewc");
    if (in.has("structure_type"))
        structureType = in.text("structure_type");
    if (in.has("quota_in_gb"))
        quotaInGB = in.number("quota_in_gb");
    if (in.has("username"))
        username = in.text("username");
    if (in.has("password"))
        password = in.text("password");
    if (in.has("smb_share")) {
        smbShare = in.text("smb_share");
        if (in.has("smb_server")) {
            Util::ServerInfo server;
            if (server.fromJSON(in.value("smb_server")))
                smbServers.append(server);
        }
        if (in.has("smb_servers")) {
            const QVariantList list = in.value("smb_servers").toList();
            if (!list.isEmpty())
                smbServers = readServerInfoList(list);
        }
    }
    if (in.has("ombrix_share")) {
        ombrixShare = in.text("ombrix_share");
        ombrixPath = in.text("ombrix_path");
        ombrixAddress = in.address("ombrix_ip");
    }
    const auto linked = [&](const char* key, QString& field) {
        field.clear();
        if (in.has(key))
            field = in.text(key);
    };
    linked("linked_bucket_name", linkedBucketName);
    linked("linked_bucket_region", linkedBucketRegion);
    linked("linked_bucket_access_role_ro", linkedBucketAccessRoleRo);
    linked("linked_bucket_access_role_rw", linkedBucketAccessRoleRw);
    linked("linked_bucket_access_role_notification", linkedBucketAccessRoleNotification);
    linked("linked_bucket_local_path", linkedBucketLocalPath);
    linked("linked_bucket_prefix", linkedBucketPrefix);
    linked("linked_bucket_from_list", linkedBucketFromList);
    return true;
}

QHostAddress CorvanelCredentials::smbServerAddress() const
{
    return smbServers.isEmpty() ? QHostAddress() : smbServers.first().firstAddress();
}

void CorvanelCredentials::setQuotaBytes(quint64 bytes)
{
    quotaInGB = int(bytes >> 30);
}

bool CorvanelCredentials::operator==(const CorvanelCredentials& other) const
{
    return username == other.username && password == other.password && smbShare == other.smbShare
        && smbServers == other.smbServers && ombrixShare == other.ombrixShare && ombrixPath == other.ombrixPath
        && ombrixAddress == other.ombrixAddress && structureType == other.structureType && quotaInGB == other.quotaInGB
        && bucket == other.bucket && linkedBucketName == other.linkedBucketName
        && linkedBucketRegion == other.linkedBucketRegion && linkedBucketAccessRoleRo == other.linkedBucketAccessRoleRo
        && linkedBucketAccessRoleRw == other.linkedBucketAccessRoleRw
        && linkedBucketAccessRoleNotification == other.linkedBucketAccessRoleNotification
        && linkedBucketLocalPath == other.linkedBucketLocalPath && linkedBucketPrefix == other.linkedBucketPrefix
        && linkedBucketFromList == other.linkedBucketFromList && editWhileCapture == other.editWhileCapture
        && inMaintenanceMode == other.inMaintenanceMode;
}

QVariant SMBCredentials::toJSON(int options) const
{
    return QVariantMap{
        {QStringLiteral("smb_host"), StorageCredentialsHelpers::addressText(host)},
        {QStringLiteral("smb_share"), share},
        {QStringLiteral("smb_user"), user},
        {QStringLiteral("smb_pass"), masked(password, options)},
        {QStringLiteral("smb_nounix"), noUnixExtensions},
        {QStringLiteral("smb_version"), versionGiven ? version : QStringLiteral("default")},
        {QStringLiteral("smb_sec"), securityGiven ? securityMode : QStringLiteral("default")},
        {QStringLiteral("smb_domain"), domain},
    };
}

bool SMBCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    if (in.has("cifs_host")) {
        host = in.address("cifs_host");
        share = in.text("cifs_share");
        user = in.text("cifs_user");
        password = in.text("cifs_pass");
        return true;
    }
    host = in.address("smb_host");
    share = in.text("smb_share");
    user = in.text("smb_user");
    password = in.text("smb_pass");
    noUnixExtensions = false;
    if (in.has("smb_nounix"))
        noUnixExtensions = in.flag("smb_nounix");
    const auto optional = [&](const char* key, bool& given, QString& field) {
        given = false;
        field.clear();
        const QString text = in.text(key);
        if (in.has(key) && !text.isEmpty() && text != QLatin1String("default")) {
            field = text;
            given = true;
        }
    };
    optional("smb_version", versionGiven, version);
    optional("smb_sec", securityGiven, securityMode);
    domain = in.text("smb_domain");
    return true;
}

bool SMBCredentials::operator==(const SMBCredentials& other) const
{
    return user == other.user && password == other.password && share == other.share && host == other.host
        && noUnixExtensions == other.noUnixExtensions && versionGiven == other.versionGiven && version == other.version
        && securityGiven == other.securityGiven && securityMode == other.securityMode && domain == other.domain;
}

QVariantMap FlashNetCredentials::toJSON() const
{
    return QVariantMap{{QStringLiteral("flashnet_host"), host},
                       {QStringLiteral("flashnet_caller"), caller},
                       {QStringLiteral("flashnet_group"), group},
                       {QStringLiteral("flashnet_port"), port}};
}

bool FlashNetCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    const bool older = in.has("sgl_host");
    host = in.text(older ? "sgl_host" : "flashnet_host");
    caller = in.text(older ? "sgl_caller" : "flashnet_caller");
    port = in.number(older ? "sgl_port" : "flashnet_port");
    group = in.text(older ? "sgl_group" : "flashnet_group");
    return true;
}

bool FlashNetCredentials::operator==(const FlashNetCredentials& other) const
{
    return caller == other.caller && host == other.host && port == other.port && group == other.group;
}

QVariantMap IsisCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("isis_host"), host},
                       {QStringLiteral("isis_workspace"), workspace},
                       {QStringLiteral("isis_user"), user},
                       {QStringLiteral("isis_pass"), masked(password, options)},
                       {QStringLiteral("isis_ip"), address.isNull() ? QString() : address.toString()}};
}

bool IsisCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    user = in.text("isis_user");
    password = in.text("isis_pass");
    workspace = in.text("isis_workspace");
    host = in.text("isis_host");
    address = in.address("isis_ip");
    return true;
}

bool IsisCredentials::operator==(const IsisCredentials& other) const
{
    return user == other.user && password == other.password && workspace == other.workspace && host == other.host
        && address == other.address;
}

QVariantMap StorageDnaCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("dna_eveolution_host"), host},
                       {QStringLiteral("project_name"), projectName},
                       {QStringLiteral("auth_key"), masked(authKey, options)}};
}

bool StorageDnaCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    projectName = in.text("project_name");
    host = in.text("dna_eveolution_host");
    authKey = in.text("auth_key");
    return true;
}

bool StorageDnaCredentials::operator==(const StorageDnaCredentials& other) const
{
    return projectName == other.projectName && host == other.host && authKey == other.authKey;
}

QString GenericS3Credentials::wasabiEndpoint(const QString& region)
{
    return QStringLiteral("s3.%1.wasabisys.com").arg(region);
}

QVariantMap GenericS3Credentials::toJSON(int options, int vendor) const
{
    return QVariantMap{{QStringLiteral("key"), key},
                       {QStringLiteral("secret"), masked(secret, options, QStringLiteral("*****"))},
                       {QStringLiteral("bucket"), bucket},
                       {QStringLiteral("region"), region},
                       {QStringLiteral("host"), vendor == VendorWasabi ? wasabiEndpoint(region) : host},
                       {QStringLiteral("port"), port},
                       {QStringLiteral("legacy_bucket_spec"), legacyBucketSpec}};
}

bool GenericS3Credentials::fromJSON(const QVariant& value, int vendor)
{
    const Reader in(value);
    key = in.text("key");
    secret = in.text("secret");
    bucket = in.text("bucket");
    region = in.text("region");
    host = vendor == VendorWasabi ? wasabiEndpoint(region) : in.text("host");
    port = in.number("port");
    legacyBucketSpec = false;
    if (in.has("legacy_bucket_spec"))
        legacyBucketSpec = in.flag("legacy_bucket_spec");
    return true;
}

bool GenericS3Credentials::operator==(const GenericS3Credentials& other) const
{
    return key == other.key && secret == other.secret && bucket == other.bucket && region == other.region
        && host == other.host && port == other.port && legacyBucketSpec == other.legacyBucketSpec;
}

QVariantMap ObjectMatrixCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("username"), username},
                       {QStringLiteral("password"), masked(password, options)},
                       {QStringLiteral("vault"), vault},
                       {QStringLiteral("host"), host}};
}

bool ObjectMatrixCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    username = in.text("username");
    password = in.text("password");
    host = in.text("host");
    vault = in.text("vault");
    return true;
}

bool ObjectMatrixCredentials::operator==(const ObjectMatrixCredentials& other) const
{
    return username == other.username && password == other.password && host == other.host && vault == other.vault;
}

QVariantMap XenDataCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("username"), username},
                       {QStringLiteral("password"), masked(password, options)},
                       {QStringLiteral("share_name"), shareName},
                       {QStringLiteral("host"), host},
                       {QStringLiteral("port"), port}};
}

bool XenDataCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    username = in.text("username");
    password = in.text("password");
    host = in.text("host");
    shareName = in.text("share_name");
    port = in.number("port");
    return true;
}

bool XenDataCredentials::operator==(const XenDataCredentials& other) const
{
    return username == other.username && password == other.password && host == other.host
        && shareName == other.shareName && port == other.port;
}

QVariantMap BlackPearlCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("access_key"), accessKey},
                       {QStringLiteral("secret"), masked(secret, options)},
                       {QStringLiteral("host"), host},
                       {QStringLiteral("bucket"), bucket},
                       {QStringLiteral("port"), port},
                       {QStringLiteral("https"), https},
                       {QStringLiteral("retry_timeout_minutes"), retryTimeoutMinutes}};
}

bool BlackPearlCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    accessKey = in.text("access_key");
    secret = in.text("secret");
    host = in.text("host");
    port = in.number("port");
    bucket = in.text("bucket");
    https = true;
    if (in.has("https"))
        https = in.flag("https");
    retryTimeoutMinutes = 60;
    if (in.has("retry_timeout_minutes"))
        retryTimeoutMinutes = in.number("retry_timeout_minutes");
    return true;
}

bool BlackPearlCredentials::operator==(const BlackPearlCredentials& other) const
{
    return accessKey == other.accessKey && secret == other.secret && host == other.host && port == other.port
        && bucket == other.bucket && https == other.https && retryTimeoutMinutes == other.retryTimeoutMinutes;
}

QVariantMap ArchiwareCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("username"), username},
                       {QStringLiteral("password"), masked(password, options)},
                       {QStringLiteral("host"), host},
                       {QStringLiteral("archive_plan_id"), archivePlanId},
                       {QStringLiteral("client_name"), clientName}};
}

bool ArchiwareCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    username = in.text("username");
    password = in.text("password");
    host = in.text("host");
    archivePlanId = in.text("archive_plan_id");
    clientName = in.text("client_name");
    return true;
}

bool ArchiwareCredentials::operator==(const ArchiwareCredentials& other) const
{
    return username == other.username && password == other.password && host == other.host
        && archivePlanId == other.archivePlanId && clientName == other.clientName;
}

QVariantMap NfsCredentials::toJSON() const
{
    return QVariantMap{{QStringLiteral("nfs_share"), share},
                       {QStringLiteral("nfs_host"), StorageCredentialsHelpers::addressText(host)}};
}

bool NfsCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    share = in.text("nfs_share");
    host = in.address("nfs_host");
    return true;
}

bool NfsCredentials::operator==(const NfsCredentials& other) const
{
    return share == other.share && host == other.host;
}

QVariantMap ShareCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("username"), username},
                       {QStringLiteral("password"), masked(password, options)},
                       {QStringLiteral("host"), host},
                       {QStringLiteral("share"), share}};
}

bool ShareCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    username = in.text("username");
    password = in.text("password");
    host = in.text("host");
    share = in.text("share");
    return true;
}

bool ShareCredentials::operator==(const ShareCredentials& other) const
{
    return username == other.username && password == other.password && host == other.host && share == other.share;
}

QVariantMap BackblazeCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("account_id"), accountId},
                       {QStringLiteral("access_key"), masked(accessKey, options)},
                       {QStringLiteral("bucket"), bucket}};
}

bool BackblazeCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    accountId = in.text("account_id");
    accessKey = in.text("access_key");
    bucket = in.text("bucket");
    return true;
}

bool BackblazeCredentials::operator==(const BackblazeCredentials& other) const
{
    return accountId == other.accountId && accessKey == other.accessKey && bucket == other.bucket;
}

QVariantMap GenericSanCredentials::toJSON() const
{
    return QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("windows_letter"), QString(windowsLetter)}};
}

bool GenericSanCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    path = in.text("path");
    const QString letter = in.text("windows_letter");
    if (!letter.isEmpty())
        windowsLetter = letter.at(0);
    return true;
}

bool GenericSanCredentials::operator==(const GenericSanCredentials& other) const
{
    return path == other.path && windowsLetter == other.windowsLetter;
}

QVariantMap MassStoreCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("massstore_host"), host},
                       {QStringLiteral("massstore_port"), port},
                       {QStringLiteral("massstore_storage_location"), storageLocation},
                       {QStringLiteral("massstore_user"), user},
                       {QStringLiteral("massstore_pass"), masked(password, options)}};
}

bool MassStoreCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    host = in.text("massstore_host");
    port = in.number("massstore_port");
    storageLocation = in.text("massstore_storage_location");
    user = in.text("massstore_user");
    password = in.text("massstore_pass");
    return true;
}

bool MassStoreCredentials::operator==(const MassStoreCredentials& other) const
{
    return host == other.host && port == other.port && storageLocation == other.storageLocation && user == other.user
        && password == other.password;
}

QVariantMap StorIqOneCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("username"), username},
                       {QStringLiteral("password"), masked(password, options)},
                       {QStringLiteral("host"), host},
                       {QStringLiteral("apikey"), masked(apiKey, options)},
                       {QStringLiteral("pool"), pool}};
}

bool StorIqOneCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    username = in.text("username");
    password = in.text("password");
    host = in.text("host");
    apiKey = in.text("apikey");
    pool = in.number("pool");
    return true;
}

bool StorIqOneCredentials::operator==(const StorIqOneCredentials& other) const
{
    return username == other.username && password == other.password && host == other.host && apiKey == other.apiKey
        && pool == other.pool;
}

} // namespace Quarn
