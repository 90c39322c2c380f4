#include "records/storage/StorageCapabilities.h"

#include "records/RecordsLogging.h"
#include "records/storage/StorageKinds.h"

#include <QtCore/QDebug>

namespace StorageCapabilityTable {

struct Row
{
    int bit;
    const char* key;
};

const Row rows[] = {
    {StorageCapabilities::Scan, "scan"},
    {StorageCapabilities::Ingest, "ingest"},
    {StorageCapabilities::EditWhileCapture, "ewc"},
    {StorageCapabilities::FullCopy, "full_copy"},
    {StorageCapabilities::PartialCopy, "partial_copy"},
    {StorageCapabilities::Upload, "upload"},
    {StorageCapabilities::Download, "download"},
    {StorageCapabilities::DeleteFile, "delete_file"},
};

bool isListed(int kind)
{
    switch (kind) {
    case StorageCorvanel:
    case StorageSmb:
    case StorageNfs:
    case StorageIsis:
    case StorageS3:
    case StorageGlacier:
    case StorageFlashNet:
    case StorageStorageDna:
    case StorageGenericS3:
    case StorageArchiware:
    case StorageAzureFiles:
    case StorageBackblaze:
    case StorageVaulk:
    case StorageMassStore:
    case StorageHarmonic:
    case StorageStorIqOne:
        return true;
    default:
        return false;
    }
}

} // namespace StorageCapabilityTable

StorageCapabilities StorageCapabilities::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    if (map.isEmpty()) {
        qCWarning(Records::lcStorage) << "StorageCapabilities::fromJSON - invalid JSON";
        return StorageCapabilities();
    }
    int bits = 0;
    for (const auto& row : StorageCapabilityTable::rows) {
        const auto it = map.constFind(QLatin1String(row.key));
        if (it != map.constEnd() && it->toBool())
            bits |= row.bit;
    }
    return StorageCapabilities(bits);
}

QVariantMap StorageCapabilities::toJSON(StorageCapabilities capabilities)
{
    QVariantMap map;
    for (const auto& row : StorageCapabilityTable::rows)
        map.insert(QLatin1String(row.key), capabilities.testFlag(Capability(row.bit)));
    return map;
}

QString StorageCapabilities::capabilityName(int bit)
{
    for (const auto& row : StorageCapabilityTable::rows) {
        if (row.bit == bit)
            return QLatin1String(row.key);
    }
    return QStringLiteral("unknown");
}

StorageCapabilities::KindInfo StorageCapabilities::defaultsForStorageKind(int storageKind)
{
    int bits = 0;
    QString note;
    switch (storageKind) {
    case StorageCorvanel:
        bits = All;
        break;
    case StorageSmb:
    case StorageNfs:
    case StorageIsis:
    case StorageAzureFiles:
    case StorageGenericSan:
        bits = All & ~EditWhileCapture;
        break;
    case StorageS3:
    case StorageGenericS3:
        bits = All & ~(Ingest | EditWhileCapture);
        break;
    case StorageGlacier:
    case StorageStorageDna:
    case StorageArchiware:
    case StorageMassStore:
    case StorageStorIqOne:
        bits = FullCopy;
        break;
    case StorageFlashNet:
        bits = FullCopy | PartialCopy | DeleteFile;
        note = QStringLiteral("FlashNet partial file restore");
        break;
    case StorageBlackPearl:
    case StorageBackblaze:
        bits = FullCopy | DeleteFile;
        break;
    case StorageHarmonic:
        bits = All & ~EditWhileCapture;
        note = QStringLiteral("Requires install of OMFS drivers");
        break;
    default:
        return KindInfo();
    }
    KindInfo info;
    info.storageKind = storageKind;
    info.displayText = uiStringFromType(storageKind, false);
    info.capabilities = bits;
    info.note = note;
    info.listed = StorageCapabilityTable::isListed(storageKind);
    return info;
}
