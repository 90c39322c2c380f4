/*
 * Converts capability bits to and from named JSON flags and picks the default bits for each
 * storage kind. One table pairs each bit with its key, and reading, writing and naming all loop
 * over it, so a new capability needs a row there as well as an enum value. The defaults come from
 * a separate switch and are independent of the JSON.
 */
#include "records/storage/StorageCapabilities.h"

#include "records/RecordsLogging.h"
#include "records/storage/StorageKinds.h"

#include <QtCore/QDebug>

namespace Records::StorageCapabilityTable {

// One capability bit with its JSON key; each row must hold a single bit, since capabilityName
// looks for an exact match.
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

// Fills KindInfo::listed. A kind can have defaults and still not be listed, as with BlackPearl.
bool isListed(int kind)
{
    switch (kind) {
    case Records::StorageCorvanel:
    case Records::StorageSmb:
    case Records::StorageNfs:
    case Records::StorageIsis:
    case Records::StorageS3:
    case Records::StorageGlacier:
    case Records::StorageFlashNet:
    case Records::StorageStorageDna:
    case Records::StorageGenericS3:
    case Records::StorageArchiware:
    case Records::StorageAzureFiles:
    case Records::StorageBackblaze:
    case Records::StorageVaulk:
    case Records::StorageMassStore:
    case Records::StorageHarmonic:
    case Records::StorageStorIqOne:
        return true;
    default:
        return false;
    }
}

} // namespace Records::StorageCapabilityTable

StorageCapabilities StorageCapabilities::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    // A value that is not a map ends here too. A map with only unknown keys passes and gives 0
    // without a warning.
    if (map.isEmpty()) {
        qCWarning(Records::lcStorage) << "StorageCapabilities::fromJSON - invalid JSON";
        return StorageCapabilities();
    }
    int bits = 0;
    for (const auto& row : Records::StorageCapabilityTable::rows) {
        const auto it = map.constFind(QLatin1String(row.key));
        // A key set to false counts like a missing one. For example, scan and upload true with
        // ingest false gives 1 | 32 = 33.
        if (it != map.constEnd() && it->toBool())
            bits |= row.bit;
    }
    return StorageCapabilities(bits);
}

QVariantMap StorageCapabilities::toJSON(StorageCapabilities capabilities)
{
    QVariantMap map;
    for (const auto& row : Records::StorageCapabilityTable::rows)
        map.insert(QLatin1String(row.key), capabilities.testFlag(Capability(row.bit)));
    return map;
}

QString StorageCapabilities::capabilityName(int bit)
{
    for (const auto& row : Records::StorageCapabilityTable::rows) {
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
    case Records::StorageCorvanel:
        bits = All;
        break;
    case Records::StorageSmb:
    case Records::StorageNfs:
    case Records::StorageIsis:
    case Records::StorageAzureFiles:
    case Records::StorageGenericSan:
        // 255 without bit 4 leaves 251.
        bits = All & ~EditWhileCapture;
        break;
    case Records::StorageS3:
    case Records::StorageGenericS3:
        // Clears bits 2 and 4, which leaves 249.
        bits = All & ~(Ingest | EditWhileCapture);
        break;
    case Records::StorageGlacier:
    case Records::StorageStorageDna:
    case Records::StorageArchiware:
    case Records::StorageMassStore:
    case Records::StorageStorIqOne:
        bits = FullCopy;
        break;
    case Records::StorageFlashNet:
        // 8 + 16 + 128 = 152.
        bits = FullCopy | PartialCopy | DeleteFile;
        note = QStringLiteral("FlashNet partial file restore");
        break;
    case Records::StorageBlackPearl:
    case Records::StorageBackblaze:
        bits = FullCopy | DeleteFile;
        break;
    case Records::StorageHarmonic:
        bits = All & ~EditWhileCapture;
        note = QStringLiteral("Requires install of OMFS drivers");
        break;
    default:
        // Returns before the kind is filled in, so callers can tell a kind without defaults by
        // storageKind 0.
        return KindInfo();
    }
    KindInfo info;
    info.storageKind = storageKind;
    info.displayText = uiStringFromType(storageKind, false);
    info.capabilities = bits;
    info.note = note;
    info.listed = Records::StorageCapabilityTable::isListed(storageKind);
    return info;
}
