#include "records/storage/AwsSettings.h"

#include "records/RecordsLogging.h"
#include "records/base/JsonRead.h"
#include "records/base/SystemData.h"
#include "records/storage/AwsRegion.h"

#include <QtCore/QDebug>

namespace Aws {

namespace AwsSettingsHelpers {

const char* const serviceNames[] = {"invalid", "s3", "glacier", "iam", "ssm", "service"};

// The object that holds the credential keys: "credentials" when present, else the object itself.
QVariant credentialsValue(const QVariantMap& map)
{
    const auto it = map.constFind(QStringLiteral("credentials"));
    return it != map.constEnd() ? *it : QVariant(map);
}

} // namespace AwsSettingsHelpers

int Service::fromString(const QString& text)
{
    const QString lower = text.toLower();
    for (int value : {S3, Glacier, Iam, Ssm, Generic, Invalid}) {
        if (lower == QLatin1String(AwsSettingsHelpers::serviceNames[value]))
            return value;
    }
    qCWarning(Records::lcStorage) << "Aws::Service::fromString: unsupported value:" << Records::quoted(text);
    return Invalid;
}

QString Service::toString(int service)
{
    if (service < Invalid || service > Generic)
        return QStringLiteral("invalid");
    return QLatin1String(AwsSettingsHelpers::serviceNames[service]);
}

bool Credentials::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    accessKeyId = map.value(QStringLiteral("aws_access_key_id")).toString();
    secretKey = map.value(QStringLiteral("aws_secret_key_id")).toString();
    region = Region::fromString(map.value(QStringLiteral("aws_region")).toString());
    service = Service::S3;
    const auto it = map.constFind(QStringLiteral("aws_service"));
    if (it != map.constEnd())
        service = Service::fromString(it->toString());
    return true;
}

QVariantMap Credentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("aws_access_key_id"), accessKeyId},
                       {QStringLiteral("aws_secret_key_id"), Quarn::JsonWrite::secret(secretKey, options)},
                       {QStringLiteral("aws_region"), Region::toString(region)},
                       {QStringLiteral("aws_service"), Service::toString(service)}};
}

bool Credentials::operator==(const Credentials& other) const
{
    return accessKeyId == other.accessKeyId && secretKey == other.secretKey && region == other.region
        && service == other.service;
}

bool AccountCredentials::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    accountNumber = map.value(QStringLiteral("aws_account_number")).toString();
    accessKeyId = map.value(QStringLiteral("aws_access_key_id")).toString();
    secretKey = map.value(QStringLiteral("aws_secret_key_id")).toString();
    region = Region::fromString(map.value(QStringLiteral("aws_region")).toString());
    return true;
}

QVariantMap AccountCredentials::toJSON(int options) const
{
    return QVariantMap{{QStringLiteral("aws_account_number"), accountNumber},
                       {QStringLiteral("aws_access_key_id"), accessKeyId},
                       {QStringLiteral("aws_secret_key_id"), Quarn::JsonWrite::secret(secretKey, options)},
                       {QStringLiteral("aws_region"), Region::toString(region)},
                       {QStringLiteral("aws_service"), Service::toString(service)}};
}

bool AccountCredentials::operator==(const AccountCredentials& other) const
{
    return accountNumber == other.accountNumber && accessKeyId == other.accessKeyId && secretKey == other.secretKey
        && region == other.region && service == other.service;
}

bool S3BucketSettings::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    bucketName = map.value(QStringLiteral("bucket_name")).toString();
    credentials.fromJSON(AwsSettingsHelpers::credentialsValue(map));
    accelerate = map.value(QStringLiteral("accelerate")).toBool();
    return true;
}

QVariantMap S3BucketSettings::toJSON(int options) const
{
    QVariantMap map = credentials.toJSON(options);
    map.insert(QStringLiteral("bucket_name"), bucketName);
    map.insert(QStringLiteral("accelerate"), accelerate);
    return map;
}

bool S3BucketSettings::operator==(const S3BucketSettings& other) const
{
    return bucketName == other.bucketName && credentials == other.credentials && accelerate == other.accelerate;
}

bool GlacierVaultSettings::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    vaultName = map.value(QStringLiteral("vault_name")).toString();
    credentials.fromJSON(AwsSettingsHelpers::credentialsValue(map));
    retrievalTier = Standard;
    const auto tier = map.constFind(QStringLiteral("retrieval_tier"));
    if (tier != map.constEnd()) {
        const QString text = tier->toString();
        if (text == QLatin1String("bulk"))
            retrievalTier = Bulk;
        else if (text == QLatin1String("expedited"))
            retrievalTier = Expedited;
    }
    if (map.value(QStringLiteral("accelerate")).toBool())
        retrievalTier = Expedited;
    return true;
}

QVariantMap GlacierVaultSettings::toJSON(int options) const
{
    QVariantMap map = credentials.toJSON(options);
    map.insert(QStringLiteral("vault_name"), vaultName);
    QString tier;
    switch (retrievalTier) {
    case Bulk:
        tier = QStringLiteral("bulk");
        break;
    case Standard:
        tier = QStringLiteral("standard");
        break;
    case Expedited:
        tier = QStringLiteral("expedited");
        break;
    default:
        tier = QStringLiteral("default");
        break;
    }
    map.insert(QStringLiteral("retrieval_tier"), tier);
    return map;
}

bool GlacierVaultSettings::operator==(const GlacierVaultSettings& other) const
{
    return vaultName == other.vaultName && credentials == other.credentials && retrievalTier == other.retrievalTier;
}

} // namespace Aws
