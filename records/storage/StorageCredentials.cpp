/*
 * Reads, writes and compares the credential records of the storage kinds as JSON maps. Most
 * records are described by a table of fields, and three templates (writeFields, readFields and
 * sameFields) walk that table, so a field added to it is written, read and compared at once.
 * Corvanel, SMB, FlashNet and generic SAN have their own code because they accept older keys,
 * leave keys out or keep values. Table records are replaced as a whole on reading, whereas
 * Corvanel keeps many of its fields when their keys are missing. Secrets are masked on writing
 * only: a masked map that is read back stores the asterisks as the secret.
 */
#include "records/storage/StorageCredentials.h"

#include "records/RecordsLogging.h"
#include "records/base/JsonRead.h"
#include "records/base/SystemData.h"
#include "records/json/JsonText.h"
#include "records/storage/StorageKinds.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <variant>

namespace Quarn {

namespace StorageCredentialsHelpers {

// The reading shared by the plain records: the map's value of a key, an invalid QVariant when
// missing, so that a missing key empties a text, zeroes a number and clears a flag.
class Reader
{
public:
    // A value that is not a map becomes an empty map, so every key then counts as missing.
    explicit Reader(const QVariant& value)
        : m_map(value.toMap())
    {}

    // True also for a key that is present with a null value; such a key reads as the empty text, 0
    // or false.
    bool has(const char* key) const { return m_map.contains(QLatin1String(key)); }
    QVariant value(const char* key) const { return m_map.value(QLatin1String(key)); }
    QString text(const char* key) const { return value(key).toString(); }
    // Text is converted as well: "8080" gives 8080, while text that is not a number gives 0.
    int number(const char* key) const { return value(key).toInt(); }
    bool flag(const char* key) const { return value(key).toBool(); }
    // Text that does not parse as an IP address, such as a host name, gives a null address.
    QHostAddress address(const char* key) const { return QHostAddress(text(key)); }
    const QVariantMap& map() const { return m_map; }

private:
    QVariantMap m_map;
};

// Writes a null address as an invalid QVariant, which becomes JSON null; reading that back gives a
// null address again.
QVariant addressText(const QHostAddress& address)
{
    return address.isNull() ? QVariant() : QVariant(address.toString());
}

// How a field of a plain credential record travels beside its key and member.
enum FieldRule {
    Plain = 0,
    Secret = 0x1, // masked as "******" with option 0x40
    ShortSecret = 0x2, // masked as "*****" with option 0x40
    DefaultWhenMissing = 0x4, // a missing key gives the record's default, not the empty value
    NullAsEmptyText = 0x8, // a null address is written as the empty text, not as null
};

// Ties a JSON key to a member of the record. The variant of member pointers lets one table mix
// texts, numbers, flags and addresses, and the member's type decides how the value is converted. A
// member of another type needs a new alternative here and a look at the branches of writeFields
// and readFields.
template <typename Record> struct Field
{
    using Member = std::variant<QString Record::*, int Record::*, bool Record::*, QHostAddress Record::*>;

    // Read through QLatin1String, so keys must stay within Latin-1. They must also be unique in a
    // table, because a later entry would overwrite an earlier one in the map.
    const char* key;
    Member member;
    int rules = Plain;
};

// Builds the map by visiting each member pointer. N is deduced from the array, so the table must
// be passed as an array and not as a pointer. The order of a table does not affect the result,
// since QVariantMap sorts by key.
template <typename Record, std::size_t N>
QVariantMap writeFields(const Record& record, const Field<Record> (&fields)[N], int options)
{
    QVariantMap map;
    for (const Field<Record>& field : fields) {
        const QString key = QLatin1String(field.key);
        std::visit(
            [&](auto member) {
                // The value is a const reference; decay strips that, as the type comparisons below
                // would otherwise never match.
                const auto& value = record.*member;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, QString>) {
                    // The two masking rules work on texts only: set on a number, flag or address
                    // they have no effect. Secret wins when both are set.
                    if (field.rules & Secret)
                        map.insert(key, JsonWrite::secret(value, options));
                    else if (field.rules & ShortSecret)
                        map.insert(key, JsonWrite::secret(value, options, QStringLiteral("*****")));
                    else
                        map.insert(key, value);
                } else if constexpr (std::is_same_v<Value, QHostAddress>) {
                    // Without the rule a null address goes out as JSON null; with it, as empty
                    // text. An address that is set is written the same way in both cases.
                    map.insert(key,
                               (field.rules & NullAsEmptyText) && value.isNull() ? QVariant(QString())
                                                                                 : addressText(value));
                } else {
                    map.insert(key, value);
                }
            },
            field.member);
    }
    return map;
}

// Overwrites every field in the table, so values from an earlier read do not survive a missing
// key. A value that is not a map resets the table's fields to empty values, or to the defaults
// where the rule asks for them. Members outside the table are left alone.
template <typename Record, std::size_t N>
bool readFields(Record& record, const Field<Record> (&fields)[N], const QVariant& value)
{
    const Reader in(value);
    // A freshly built record supplies the defaults, so they are stated once, in the record's own
    // definition.
    const Record defaults;
    for (const Field<Record>& field : fields) {
        std::visit(
            [&](auto member) {
                auto& target = record.*member;
                using Value = std::decay_t<decltype(target)>;
                // The rule is tested at run time and the type at compile time. Only a missing key
                // gives the default: a key present with null still gives the empty value of its
                // type.
                if ((field.rules & DefaultWhenMissing) && !in.has(field.key))
                    target = defaults.*member;
                else if constexpr (std::is_same_v<Value, QString>)
                    target = in.text(field.key);
                else if constexpr (std::is_same_v<Value, int>)
                    target = in.number(field.key);
                else if constexpr (std::is_same_v<Value, bool>)
                    target = in.flag(field.key);
                else
                    target = in.address(field.key);
            },
            field.member);
    }
    return true;
}

// Compares just the members in the table and stops at the first difference. A member kept out of
// the table has to be compared by the caller, as GenericS3Credentials does with its host.
template <typename Record, std::size_t N>
bool sameFields(const Record& one, const Record& other, const Field<Record> (&fields)[N])
{
    return std::all_of(std::begin(fields), std::end(fields), [&](const Field<Record>& field) {
        return std::visit([&](auto member) { return one.*member == other.*member; }, field.member);
    });
}

} // namespace StorageCredentialsHelpers

using StorageCredentialsHelpers::DefaultWhenMissing;
using StorageCredentialsHelpers::Field;
using StorageCredentialsHelpers::NullAsEmptyText;
using StorageCredentialsHelpers::Reader;
using StorageCredentialsHelpers::readFields;
using StorageCredentialsHelpers::sameFields;
using StorageCredentialsHelpers::Secret;
using StorageCredentialsHelpers::ShortSecret;
using StorageCredentialsHelpers::writeFields;

// Accepts a list of servers or a single server object, and drops the elements that ServerInfo
// cannot read. The result can therefore be shorter than the input, or empty.
QList<Util::ServerInfo> readServerInfoList(const QVariant& value)
{
    QList<Util::ServerInfo> servers;
    // Tests the type first because toList on a map gives an empty list, which would lose a single
    // server.
    const QVariantList list = value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    for (const QVariant& element : list) {
        Util::ServerInfo server;
        if (server.fromJSON(element))
            servers.append(server);
    }
    return servers;
}

// Writes the login first, then the SMB and Ombrix shares when they are set, and last the storage
// properties, unless WithoutStorageProperties leaves those out.
QVariant CorvanelCredentials::toJSON(int options) const
{
    QVariantMap map{{QStringLiteral("username"), username},
                    {QStringLiteral("password"), JsonWrite::secret(password, options)}};
    if (!smbShare.isEmpty()) {
        map.insert(QStringLiteral("smb_share"), smbShare);
        // Servers are written only along with a share name; without one they are left out even
        // when the list is filled.
        if (!smbServers.isEmpty()) {
            QVariantList servers;
            for (const Util::ServerInfo& server : smbServers)
                servers.append(server.toJSON());
            // The first server goes out alone as well as in the list, so a reader that knows just
            // "smb_server" still gets one.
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
    // An incomplete bucket is left out altogether. A complete one is written in both forms, of
    // which fromJSON prefers the map.
    if (bucket.isComplete()) {
        map.insert(QStringLiteral("bitbucket"), bucket.toJSON());
        map.insert(QStringLiteral("bitbucket_hash"), bucket.toHashText());
    }
    // Leaves out empty texts. fromJSON clears these fields when their keys are missing, so an
    // empty text survives the round trip.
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

// Merges the value into the record, with two exceptions: maintenance mode and the linked bucket
// texts are reset when their keys are missing. For example, a map with only "username" changes the
// user name, keeps the password and the quota, and clears the linked bucket.
bool CorvanelCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    inMaintenanceMode = false;
    if (in.has("is_in_maintenance_mode"))
        inMaintenanceMode = in.flag("is_in_maintenance_mode");
    if (in.has("bitbucket")) {
        const QVariantMap bucketMap = in.value("bitbucket").toMap();
        // The nested "bucket" key tells the current form from the older flat one.
        if (bucketMap.contains(QStringLiteral("bucket"))) {
            bucket.fromJSON(bucketMap);
        } else {
            // The older flat form: the bucket's texts at the top, no site.
            BitBucketData::Bucket flat;
            // Starts from an empty bucket, so texts missing from the flat form become empty
            // instead of keeping old values. The site already held stays.
            flat.bucketFromJSON(bucketMap);
            bucket.setBucket(flat);
        }
        // An incomplete bucket is logged but still stored; toJSON then omits it.
        if (!bucket.isComplete())
            qCDebug(Records::lcStorage) << "CorvanelCredentials::fromJSON: incomplete bitbucket"
                                        << Records::quoted(QVariant(bucketMap));
    } else if (in.has("bitbucket_hash")) {
        // Used only when "bitbucket" is absent. Text that cannot be decoded leaves the bucket as
        // it was, and the result is not passed on.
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
        // The single server must be handled before the list. toJSON writes both, and the list then
        // replaces what was appended here; in the reverse order the first server would end up in
        // the list twice.
        if (in.has("smb_server")) {
            Util::ServerInfo server;
            if (server.fromJSON(in.value("smb_server")))
                smbServers.append(server);
        }
        if (in.has("smb_servers")) {
            const QVariantList list = in.value("smb_servers").toList();
            // An empty list does not replace the servers already held.
            if (!list.isEmpty())
                smbServers = readServerInfoList(list);
        }
    }
    // The share decides for the group: when it is present, a missing path or address is emptied
    // rather than kept.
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

// Takes the first server of the list, the one toJSON writes as "smb_server"; without servers the
// address is null.
QHostAddress CorvanelCredentials::smbServerAddress() const
{
    return smbServers.isEmpty() ? QHostAddress() : smbServers.first().firstAddress();
}

void CorvanelCredentials::setQuotaBytes(quint64 bytes)
{
    // A shift by 30 divides by 1073741824 and rounds down: 1610612736 bytes (1.5 units) gives 1,
    // and anything below one unit gives 0.
    quotaInGB = int(bytes >> 30);
}

// The order of smbServers counts, as lists compare element by element. The buckets compare through
// BitBucketData, where the site counts by uuid only.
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

// Version and security mode are written as "default" when they are not given, so both keys are
// present in every map. fromJSON turns that word back into "not given".
QVariant SMBCredentials::toJSON(int options) const
{
    return QVariantMap{
        {QStringLiteral("smb_host"), StorageCredentialsHelpers::addressText(host)},
        {QStringLiteral("smb_share"), share},
        {QStringLiteral("smb_user"), user},
        {QStringLiteral("smb_pass"), JsonWrite::secret(password, options)},
        {QStringLiteral("smb_nounix"), noUnixExtensions},
        {QStringLiteral("smb_version"), versionGiven ? version : QStringLiteral("default")},
        {QStringLiteral("smb_sec"), securityGiven ? securityMode : QStringLiteral("default")},
        {QStringLiteral("smb_domain"), domain},
    };
}

bool SMBCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    // The older "cifs_" keys carry host, share, user and password only. Finding "cifs_host"
    // selects that form for all four, and any "smb_" keys in the same map are ignored.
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
    // Missing, empty and "default" all mean not given. The text is cleared in those cases, so the
    // flag and the text agree: "3.0" gives true with "3.0", "default" gives false with an empty
    // text.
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

// One key, "sgl_host", selects the older names for all four fields. The forms are not mixed: a map
// with "sgl_host" and "flashnet_port" but no "sgl_port" gives port 0.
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

// The plain credential records: one table of fields each, from which they are written, read and
// compared.
const Field<IsisCredentials> isisFields[] = {
    {"isis_host", &IsisCredentials::host},
    {"isis_workspace", &IsisCredentials::workspace},
    {"isis_user", &IsisCredentials::user},
    {"isis_pass", &IsisCredentials::password, Secret},
    {"isis_ip", &IsisCredentials::address, NullAsEmptyText},
};

// The password is masked on request, and a null address is written as empty text because of its
// rule in the table.
QVariantMap IsisCredentials::toJSON(int options) const
{
    return writeFields(*this, isisFields, options);
}

bool IsisCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, isisFields, value);
}

bool IsisCredentials::operator==(const IsisCredentials& other) const
{
    return sameFields(*this, other, isisFields);
}

// The misspelt host key is the one the services use.
const Field<StorageDnaCredentials> storageDnaFields[] = {
    {"dna_eveolution_host", &StorageDnaCredentials::host},
    {"project_name", &StorageDnaCredentials::projectName},
    {"auth_key", &StorageDnaCredentials::authKey, Secret},
};

QVariantMap StorageDnaCredentials::toJSON(int options) const
{
    return writeFields(*this, storageDnaFields, options);
}

// Takes the host from the misspelt key only; a map with the usual spelling leaves the host empty.
bool StorageDnaCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, storageDnaFields, value);
}

bool StorageDnaCredentials::operator==(const StorageDnaCredentials& other) const
{
    return sameFields(*this, other, storageDnaFields);
}

// The host is not in the table: for the vendor "wasabi" it follows the region.
const Field<GenericS3Credentials> genericS3Fields[] = {
    {"key", &GenericS3Credentials::key},       {"secret", &GenericS3Credentials::secret, ShortSecret},
    {"bucket", &GenericS3Credentials::bucket}, {"region", &GenericS3Credentials::region},
    {"port", &GenericS3Credentials::port},     {"legacy_bucket_spec", &GenericS3Credentials::legacyBucketSpec},
};

// Puts the region into the host name: "eu-central-1" gives "s3.eu-central-1.wasabisys.com". The
// region is not checked, so an empty one leaves two dots in a row.
QString GenericS3Credentials::wasabiEndpoint(const QString& region)
{
    return QStringLiteral("s3.%1.wasabisys.com").arg(region);
}

QVariantMap GenericS3Credentials::toJSON(int options, int vendor) const
{
    QVariantMap map = writeFields(*this, genericS3Fields, options);
    // For Wasabi the host is worked out again from the current region, so a region changed after
    // reading is reflected here even if the host member is not.
    map.insert(QStringLiteral("host"), vendor == Records::VendorWasabi ? wasabiEndpoint(region) : host);
    return map;
}

bool GenericS3Credentials::fromJSON(const QVariant& value, int vendor)
{
    // The table must be read first, because the Wasabi endpoint is built from the region that this
    // call sets.
    readFields(*this, genericS3Fields, value);
    // For Wasabi a "host" in the value is ignored. For other vendors a missing "host" empties the
    // member.
    host = vendor == Records::VendorWasabi ? wasabiEndpoint(region) : Reader(value).text("host");
    return true;
}

bool GenericS3Credentials::operator==(const GenericS3Credentials& other) const
{
    // The host is outside the table, so it needs its own comparison.
    return sameFields(*this, other, genericS3Fields) && host == other.host;
}

const Field<ObjectMatrixCredentials> objectMatrixFields[] = {
    {"username", &ObjectMatrixCredentials::username},
    {"password", &ObjectMatrixCredentials::password, Secret},
    {"vault", &ObjectMatrixCredentials::vault},
    {"host", &ObjectMatrixCredentials::host},
};

QVariantMap ObjectMatrixCredentials::toJSON(int options) const
{
    return writeFields(*this, objectMatrixFields, options);
}

// Replaces all four fields: a map without "vault", say, leaves the vault empty.
bool ObjectMatrixCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, objectMatrixFields, value);
}

bool ObjectMatrixCredentials::operator==(const ObjectMatrixCredentials& other) const
{
    return sameFields(*this, other, objectMatrixFields);
}

const Field<XenDataCredentials> xenDataFields[] = {
    {"username", &XenDataCredentials::username},
    {"password", &XenDataCredentials::password, Secret},
    {"share_name", &XenDataCredentials::shareName},
    {"host", &XenDataCredentials::host},
    {"port", &XenDataCredentials::port},
};

QVariantMap XenDataCredentials::toJSON(int options) const
{
    return writeFields(*this, xenDataFields, options);
}

// The port is 0 when its key is missing or its text is not a number.
bool XenDataCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, xenDataFields, value);
}

bool XenDataCredentials::operator==(const XenDataCredentials& other) const
{
    return sameFields(*this, other, xenDataFields);
}

// "https" and "retry_timeout_minutes" fall back to the record's own defaults, so maps without
// these keys do not read as false and 0. The other fields are emptied or zeroed when missing.
const Field<BlackPearlCredentials> blackPearlFields[] = {
    {"access_key", &BlackPearlCredentials::accessKey},
    {"secret", &BlackPearlCredentials::secret, Secret},
    {"host", &BlackPearlCredentials::host},
    {"bucket", &BlackPearlCredentials::bucket},
    {"port", &BlackPearlCredentials::port},
    {"https", &BlackPearlCredentials::https, DefaultWhenMissing},
    {"retry_timeout_minutes", &BlackPearlCredentials::retryTimeoutMinutes, DefaultWhenMissing},
};

QVariantMap BlackPearlCredentials::toJSON(int options) const
{
    return writeFields(*this, blackPearlFields, options);
}

// A map without "https" gives the record's default, but "https" set to null gives false, since the
// key is present.
bool BlackPearlCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, blackPearlFields, value);
}

bool BlackPearlCredentials::operator==(const BlackPearlCredentials& other) const
{
    return sameFields(*this, other, blackPearlFields);
}

const Field<ArchiwareCredentials> archiwareFields[] = {
    {"username", &ArchiwareCredentials::username},
    {"password", &ArchiwareCredentials::password, Secret},
    {"host", &ArchiwareCredentials::host},
    {"archive_plan_id", &ArchiwareCredentials::archivePlanId},
    {"client_name", &ArchiwareCredentials::clientName},
};

// Only the password follows option 0x40; the plan id and client name are written as they are.
QVariantMap ArchiwareCredentials::toJSON(int options) const
{
    return writeFields(*this, archiwareFields, options);
}

bool ArchiwareCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, archiwareFields, value);
}

bool ArchiwareCredentials::operator==(const ArchiwareCredentials& other) const
{
    return sameFields(*this, other, archiwareFields);
}

const Field<NfsCredentials> nfsFields[] = {
    {"nfs_share", &NfsCredentials::share},
    {"nfs_host", &NfsCredentials::host},
};

QVariantMap NfsCredentials::toJSON() const
{
    // The table has no secret field, so the options have nothing to act on and 0 is passed.
    return writeFields(*this, nfsFields, 0);
}

bool NfsCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, nfsFields, value);
}

bool NfsCredentials::operator==(const NfsCredentials& other) const
{
    return sameFields(*this, other, nfsFields);
}

// Serves both the Azure Files and the Harmonic record of MediaSpaceCredentials, so a key changed
// here changes the JSON of both kinds.
const Field<ShareCredentials> shareFields[] = {
    {"username", &ShareCredentials::username},
    {"password", &ShareCredentials::password, Secret},
    {"host", &ShareCredentials::host},
    {"share", &ShareCredentials::share},
};

QVariantMap ShareCredentials::toJSON(int options) const
{
    return writeFields(*this, shareFields, options);
}

bool ShareCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, shareFields, value);
}

bool ShareCredentials::operator==(const ShareCredentials& other) const
{
    return sameFields(*this, other, shareFields);
}

const Field<BackblazeCredentials> backblazeFields[] = {
    {"account_id", &BackblazeCredentials::accountId},
    {"access_key", &BackblazeCredentials::accessKey, Secret},
    {"bucket", &BackblazeCredentials::bucket},
};

// Masks the access key; the account id is written in clear even with option 0x40.
QVariantMap BackblazeCredentials::toJSON(int options) const
{
    return writeFields(*this, backblazeFields, options);
}

bool BackblazeCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, backblazeFields, value);
}

bool BackblazeCredentials::operator==(const BackblazeCredentials& other) const
{
    return sameFields(*this, other, backblazeFields);
}

QVariantMap GenericSanCredentials::toJSON() const
{
    // The letter goes out as a text of one character, the form that fromJSON takes apart again.
    return QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("windows_letter"), QString(windowsLetter)}};
}

bool GenericSanCredentials::fromJSON(const QVariant& value)
{
    const Reader in(value);
    path = in.text("path");
    const QString letter = in.text("windows_letter");
    // Keeps the first character only, so "E:" gives E. A missing or empty letter leaves the
    // current one in place, while a missing path empties the path.
    if (!letter.isEmpty())
        windowsLetter = letter.at(0);
    return true;
}

bool GenericSanCredentials::operator==(const GenericSanCredentials& other) const
{
    return path == other.path && windowsLetter == other.windowsLetter;
}

const Field<MassStoreCredentials> massStoreFields[] = {
    {"massstore_host", &MassStoreCredentials::host},
    {"massstore_port", &MassStoreCredentials::port},
    {"massstore_storage_location", &MassStoreCredentials::storageLocation},
    {"massstore_user", &MassStoreCredentials::user},
    {"massstore_pass", &MassStoreCredentials::password, Secret},
};

QVariantMap MassStoreCredentials::toJSON(int options) const
{
    return writeFields(*this, massStoreFields, options);
}

// As the keys carry the "massstore_" prefix, a plain "host" or "port" in the map is not read.
bool MassStoreCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, massStoreFields, value);
}

bool MassStoreCredentials::operator==(const MassStoreCredentials& other) const
{
    return sameFields(*this, other, massStoreFields);
}

// Holds two secrets, the password and the API key; option 0x40 masks them both.
const Field<StorIqOneCredentials> storIqOneFields[] = {
    {"username", &StorIqOneCredentials::username}, {"password", &StorIqOneCredentials::password, Secret},
    {"host", &StorIqOneCredentials::host},         {"apikey", &StorIqOneCredentials::apiKey, Secret},
    {"pool", &StorIqOneCredentials::pool},
};

QVariantMap StorIqOneCredentials::toJSON(int options) const
{
    return writeFields(*this, storIqOneFields, options);
}

bool StorIqOneCredentials::fromJSON(const QVariant& value)
{
    return readFields(*this, storIqOneFields, value);
}

// Compares the real values of both secrets, as masking takes place only while writing.
bool StorIqOneCredentials::operator==(const StorIqOneCredentials& other) const
{
    return sameFields(*this, other, storIqOneFields);
}

} // namespace Quarn
