#include "records/storage/MediaSpaceCredentials.h"

#include "records/storage/StorageKinds.h"

namespace Quarn {

bool MediaSpaceCredentials::hasCredentials(int storageKind)
{
    switch (storageKind) {
    case StorageNone:
    case StorageLocal:
    case StorageStorNext:
    case StorageVaulk:
        return false;
    default:
        return storageKind > StorageNone && storageKind <= StorageStorIqOne;
    }
}

bool MediaSpaceCredentials::fromJSON(const QVariant& value, int storageKind, int vendor)
{
    switch (storageKind) {
    case StorageCorvanel:
        return corvanel.fromJSON(value);
    case StorageSmb:
    case StorageOmbrix:
        return smb.fromJSON(value);
    case StorageNfs:
        return nfs.fromJSON(value);
    case StorageIsis:
        return isis.fromJSON(value);
    case StorageS3:
        return s3.fromJSON(value);
    case StorageGlacier:
        return glacier.fromJSON(value);
    case StorageFlashNet:
        return flashNet.fromJSON(value);
    case StorageStorageDna:
        return storageDna.fromJSON(value);
    case StorageGenericS3:
        return genericS3.fromJSON(value, vendor);
    case StorageObjectMatrix:
        return objectMatrix.fromJSON(value);
    case StorageXenData:
        return xenData.fromJSON(value);
    case StorageBlackPearl:
        return blackPearl.fromJSON(value);
    case StorageArchiware:
        return archiware.fromJSON(value);
    case StorageAzureFiles:
        return azureFiles.fromJSON(value);
    case StorageBackblaze:
        return backblaze.fromJSON(value);
    case StorageGenericSan:
        return genericSan.fromJSON(value);
    case StorageMassStore:
        return massStore.fromJSON(value);
    case StorageHarmonic:
        return harmonic.fromJSON(value);
    case StorageStorIqOne:
        return storIqOne.fromJSON(value);
    default:
        return true;
    }
}

QVariant MediaSpaceCredentials::toJSON(int storageKind, int vendor, int options) const
{
    switch (storageKind) {
    case StorageCorvanel:
        return corvanel.toJSON(options);
    case StorageSmb:
    case StorageOmbrix:
        return smb.toJSON(options);
    case StorageNfs:
        return nfs.toJSON();
    case StorageIsis:
        return isis.toJSON(options);
    case StorageS3:
        return s3.toJSON(options);
    case StorageGlacier:
        return glacier.toJSON(options);
    case StorageFlashNet:
        return flashNet.toJSON();
    case StorageStorageDna:
        return storageDna.toJSON(options);
    case StorageGenericS3:
        return genericS3.toJSON(options, vendor);
    case StorageObjectMatrix:
        return objectMatrix.toJSON(options);
    case StorageXenData:
        return xenData.toJSON(options);
    case StorageBlackPearl:
        return blackPearl.toJSON(options);
    case StorageArchiware:
        return archiware.toJSON(options);
    case StorageAzureFiles:
        return azureFiles.toJSON(options);
    case StorageBackblaze:
        return backblaze.toJSON(options);
    case StorageGenericSan:
        return genericSan.toJSON();
    case StorageMassStore:
        return massStore.toJSON(options);
    case StorageHarmonic:
        return harmonic.toJSON(options);
    case StorageStorIqOne:
        return storIqOne.toJSON(options);
    default:
        return QVariant();
    }
}

bool MediaSpaceCredentials::operator==(const MediaSpaceCredentials& other) const
{
    return corvanel == other.corvanel && smb == other.smb && s3 == other.s3 && glacier == other.glacier
        && flashNet == other.flashNet && isis == other.isis && storageDna == other.storageDna
        && genericS3 == other.genericS3 && objectMatrix == other.objectMatrix && xenData == other.xenData
        && blackPearl == other.blackPearl && archiware == other.archiware && nfs == other.nfs
        && azureFiles == other.azureFiles && backblaze == other.backblaze && genericSan == other.genericSan
        && massStore == other.massStore && harmonic == other.harmonic && storIqOne == other.storIqOne;
}

} // namespace Quarn
