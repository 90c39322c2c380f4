#pragma once

#include "records/storage/AwsSettings.h"
#include "records/storage/StorageCredentials.h"

namespace Quarn {

// The credentials block of a media space: one record per kind of storage. Which record is read and
// written follows from the space's storage kind (and, for generic S3, its vendor); the other records
// keep what they hold.
class MediaSpaceCredentials
{
public:
    CorvanelCredentials corvanel;
    SMBCredentials smb;
    Aws::S3BucketSettings s3;
    Aws::GlacierVaultSettings glacier;
    FlashNetCredentials flashNet;
    IsisCredentials isis;
    StorageDnaCredentials storageDna;
    GenericS3Credentials genericS3;
    ObjectMatrixCredentials objectMatrix;
    XenDataCredentials xenData;
    BlackPearlCredentials blackPearl;
    ArchiwareCredentials archiware;
    NfsCredentials nfs;
    ShareCredentials azureFiles;
    BackblazeCredentials backblaze;
    GenericSanCredentials genericSan;
    MassStoreCredentials massStore;
    ShareCredentials harmonic;
    StorIqOneCredentials storIqOne;

    // Hands the value to the record of the storage kind; kinds without credentials ignore it.
    // Always true.
    bool fromJSON(const QVariant& value, int storageKind, int vendor);
    // The map of the record of the storage kind; an invalid QVariant (JSON null) for kinds without
    // credentials. Option 0x40 masks the secrets.
    QVariant toJSON(int storageKind, int vendor, int options) const;
    // Whether the storage kind carries credentials at all.
    static bool hasCredentials(int storageKind);

    bool operator==(const MediaSpaceCredentials& other) const;
    bool operator!=(const MediaSpaceCredentials& other) const { return !(*this == other); }
};

} // namespace Quarn
