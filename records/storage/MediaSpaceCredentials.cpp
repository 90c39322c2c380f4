/*
 * Routes the reading and writing of a media space's credentials to the record that belongs to its
 * storage kind. The two switches must name the same record for a kind, or what toJSON writes would
 * be read back into a different one. Nothing is cleared when the kind changes, so a record can
 * hold values from an earlier kind. Equality takes no kind and therefore sees those values too.
 */
#include "records/storage/MediaSpaceCredentials.h"

#include "records/storage/StorageKinds.h"

namespace Quarn {

// Names the kinds without credentials one by one and accepts the rest by range.
bool MediaSpaceCredentials::hasCredentials(int storageKind)
{
    switch (storageKind) {
    case Records::StorageNone:
    case Records::StorageLocal:
    case Records::StorageStorNext:
    case Records::StorageVaulk:
        return false;
    default:
        // Relies on StorageNone being the lowest kind and StorageStorIqOne the highest: a kind
        // numbered above StorageStorIqOne gives false until this bound is moved.
        return storageKind > Records::StorageNone && storageKind <= Records::StorageStorIqOne;
    }
}

// Passes on the result of the chosen record. The vendor reaches genericS3 only, which needs it to
// work out its host.
bool MediaSpaceCredentials::fromJSON(const QVariant& value, int storageKind, int vendor)
{
    switch (storageKind) {
    case Records::StorageCorvanel:
        return corvanel.fromJSON(value);
    // Ombrix spaces share the smb record with SMB spaces, so the two kinds overwrite each other's
    // values.
    case Records::StorageSmb:
    case Records::StorageOmbrix:
        return smb.fromJSON(value);
    case Records::StorageNfs:
        return nfs.fromJSON(value);
    case Records::StorageIsis:
        return isis.fromJSON(value);
    case Records::StorageS3:
        return s3.fromJSON(value);
    case Records::StorageGlacier:
        return glacier.fromJSON(value);
    case Records::StorageFlashNet:
        return flashNet.fromJSON(value);
    case Records::StorageStorageDna:
        return storageDna.fromJSON(value);
    case Records::StorageGenericS3:
        return genericS3.fromJSON(value, vendor);
    case Records::StorageObjectMatrix:
        return objectMatrix.fromJSON(value);
    case Records::StorageXenData:
        return xenData.fromJSON(value);
    case Records::StorageBlackPearl:
        return blackPearl.fromJSON(value);
    case Records::StorageArchiware:
        return archiware.fromJSON(value);
    case Records::StorageAzureFiles:
        return azureFiles.fromJSON(value);
    case Records::StorageBackblaze:
        return backblaze.fromJSON(value);
    case Records::StorageGenericSan:
        return genericSan.fromJSON(value);
    case Records::StorageMassStore:
        return massStore.fromJSON(value);
    case Records::StorageHarmonic:
        return harmonic.fromJSON(value);
    case Records::StorageStorIqOne:
        return storIqOne.fromJSON(value);
    default:
        return true;
    }
}

QVariant MediaSpaceCredentials::toJSON(int storageKind, int vendor, int options) const
{
    // NFS, FlashNet and generic SAN take no options, so option 0x40 changes nothing in their maps.
    switch (storageKind) {
    case Records::StorageCorvanel:
        return corvanel.toJSON(options);
    case Records::StorageSmb:
    case Records::StorageOmbrix:
        return smb.toJSON(options);
    case Records::StorageNfs:
        return nfs.toJSON();
    case Records::StorageIsis:
        return isis.toJSON(options);
    case Records::StorageS3:
        return s3.toJSON(options);
    case Records::StorageGlacier:
        return glacier.toJSON(options);
    case Records::StorageFlashNet:
        return flashNet.toJSON();
    case Records::StorageStorageDna:
        return storageDna.toJSON(options);
    case Records::StorageGenericS3:
        return genericS3.toJSON(options, vendor);
    case Records::StorageObjectMatrix:
        return objectMatrix.toJSON(options);
    case Records::StorageXenData:
        return xenData.toJSON(options);
    case Records::StorageBlackPearl:
        return blackPearl.toJSON(options);
    case Records::StorageArchiware:
        return archiware.toJSON(options);
    case Records::StorageAzureFiles:
        return azureFiles.toJSON(options);
    case Records::StorageBackblaze:
        return backblaze.toJSON(options);
    case Records::StorageGenericSan:
        return genericSan.toJSON();
    case Records::StorageMassStore:
        return massStore.toJSON(options);
    case Records::StorageHarmonic:
        return harmonic.toJSON(options);
    case Records::StorageStorIqOne:
        return storIqOne.toJSON(options);
    default:
        return QVariant();
    }
}

bool MediaSpaceCredentials::operator==(const MediaSpaceCredentials& other) const
{
    // Compares the records of all kinds, not just the one in use: two S3 spaces with equal s3
    // records still differ when their smb records do.
    return corvanel == other.corvanel && smb == other.smb && s3 == other.s3 && glacier == other.glacier
        && flashNet == other.flashNet && isis == other.isis && storageDna == other.storageDna
        && genericS3 == other.genericS3 && objectMatrix == other.objectMatrix && xenData == other.xenData
        && blackPearl == other.blackPearl && archiware == other.archiware && nfs == other.nfs
        && azureFiles == other.azureFiles && backblaze == other.backblaze && genericSan == other.genericSan
        && massStore == other.massStore && harmonic == other.harmonic && storIqOne == other.storIqOne;
}

} // namespace Quarn
