#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace Aws {

// The AWS service that a set of credentials is for.
class Service
{
public:
    enum Value : int { Invalid = 0, S3 = 1, Glacier = 2, Iam = 3, Ssm = 4, Generic = 5 };

    // Compared in lower case; "invalid" silently, any other text with a warning, gives 0.
    static int fromString(const QString& text);
    // "invalid" for any value outside the table.
    static QString toString(int service);
};

// The credentials of an S3 bucket. Writers take the record options: 0x40 masks the secret key.
struct Credentials
{
    QString accessKeyId;
    QString secretKey;
    int region = 0;
    int service = Service::S3;

    bool fromJSON(const QVariant& value);
    QVariantMap toJSON(int options) const;
    bool operator==(const Credentials& other) const;
    bool operator!=(const Credentials& other) const { return !(*this == other); }
};

// The credentials of a Glacier vault, with the account number.
struct AccountCredentials
{
    QString accountNumber;
    QString accessKeyId;
    QString secretKey;
    int region = 0;
    int service = Service::Glacier;

    // "aws_service" is not read: the service stays what it was.
    bool fromJSON(const QVariant& value);
    QVariantMap toJSON(int options) const;
    bool operator==(const AccountCredentials& other) const;
    bool operator!=(const AccountCredentials& other) const { return !(*this == other); }
};

// An Amazon S3 bucket. Its JSON is one flat object: the credential keys beside "bucket_name".
struct S3BucketSettings
{
    QString bucketName;
    Credentials credentials;
    bool accelerate = false;

    // The credentials come from "credentials" when the object has it, else from the object itself.
    bool fromJSON(const QVariant& value);
    QVariantMap toJSON(int options) const;
    bool operator==(const S3BucketSettings& other) const;
    bool operator!=(const S3BucketSettings& other) const { return !(*this == other); }
};

// An Amazon Glacier vault.
struct GlacierVaultSettings
{
    enum RetrievalTier { Bulk = 0, Standard = 1, Expedited = 2 };

    QString vaultName;
    AccountCredentials credentials;
    int retrievalTier = Standard;

    // The older "accelerate" set to true asks for the expedited tier and wins over "retrieval_tier".
    bool fromJSON(const QVariant& value);
    QVariantMap toJSON(int options) const;
    bool operator==(const GlacierVaultSettings& other) const;
    bool operator!=(const GlacierVaultSettings& other) const { return !(*this == other); }
};

} // namespace Aws
