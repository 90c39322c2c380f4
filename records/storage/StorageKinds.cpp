#include "records/storage/StorageKinds.h"

#include "records/RecordsLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>

namespace StorageKindTables {

struct KindRow
{
    int kind;
    const char* wireName;
    const char* olderName;
    const char* displayText;
};

const KindRow kinds[] = {
    {StorageCorvanel, "corvanel", "Corvanel", "Corvanel"},
    {StorageSmb, "smb", "Windows/SMB Mediaspace", "SMB"},
    {StorageNfs, "nfs", "NFS Mediaspace", "NFS"},
    {StorageIsis, "isis", "Avid ISIS Mediaspace", "Avid"},
    {StorageLocal, "local", "Local Directory", "Local Directory"},
    {StorageS3, "s3", "Amazon S3 Mediaspace", "Amazon S3"},
    {StorageGlacier, "glacier", "Amazon Glacier Mediaspace", "Amazon Glacier"},
    {StorageFlashNet, "flashnet", "SGL FlashNet Mediaspace", "Masstech FlashNet"},
    {StorageOmbrix, "ombrix", "Corvanel Ombrix Mediaspace", "Corvanel Ombrix"},
    {StorageStorNext, "stornext", "Quantum Stornext Mediaspace", "Quantum Stornext"},
    {StorageStorageDna, "storagedna", "StorageDNA Mediaspace", "StorageDNA"},
    {StorageGenericS3, "generic_s3", "Generic S3 Mediaspace", "Generic S3"},
    {StorageObjectMatrix, "object_matrix", "Object Matrix Mediaspace", "Object Matrix"},
    {StorageXenData, "xendata", "XenData Mediaspace", "XenData"},
    {StorageBlackPearl, "blackpearl", "BlackPearl Mediaspace", "BlackPearl"},
    {StorageArchiware, "archiware", "Archiware Mediaspace", "Archiware"},
    {StorageAzureFiles, "azure_smb", "Azure SMB Mediaspace", "Azure Files"},
    {StorageBackblaze, "backblaze", "BackBlaze Mediaspace", "BackBlaze"},
    {StorageGenericSan, "generic_san", "Generic SAN Mediaspace", "Generic SAN"},
    {StorageVaulk, "vaulk", "Vaulk", "Vaulk"},
    {StorageMassStore, "massstore", "Masstech MassStore Mediaspace", "Masstech MassStore"},
    {StorageHarmonic, "harmonic", "Harmonic MediaGrid Mediaspace", "Harmonic MediaGrid"},
    {StorageStorIqOne, "storiqone", "Intellique StorIQ One Mediaspace", "Intellique StorIQ One"},
};

const KindRow* rowOf(int kind)
{
    for (const KindRow& row : kinds) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

struct VendorRow
{
    int vendor;
    const char* wireName;
};

const VendorRow vendors[] = {
    {VendorWasabi, "wasabi"},       {VendorCloudian, "cloudian"},
    {VendorIsilon, "isilon"},       {VendorFacilis, "facilis"},
    {VendorSynology, "synology"},   {VendorQnap, "qnap"},
    {VendorLumaForge, "lumaforge"}, {VendorQuadrus, "quadrus"},
    {VendorElements, "elements"},   {VendorObjectMatrix, "object_matrix"},
    {VendorBackblaze, "backblaze"}, {VendorHuawei, "huawei"},
};

} // namespace StorageKindTables

QString storageKindToString(int kind)
{
    if (const StorageKindTables::KindRow* row = StorageKindTables::rowOf(kind))
        return QLatin1String(row->wireName);
    qCWarning(Records::lcStorage) << "no db name for media space type" << kind;
    return QStringLiteral("unknown");
}

int storageKindFromString(const QString& text)
{
    using StorageKindTables::kinds;
    if (text == QLatin1String("auto"))
        return StorageCorvanel;
    for (const auto& row : kinds) {
        if (text == QLatin1String(row.wireName))
            return row.kind;
    }
    // The older names; "Corvanel" and "Vaulk" are among them.
    for (const auto& row : kinds) {
        if (text == QLatin1String(row.olderName))
            return row.kind;
    }
    if (text == QLatin1String("cifs") || text == QLatin1String("SMB Mediaspace"))
        return StorageSmb;
    qCWarning(Records::lcStorage) << "Unknown media space type:" << Records::quoted(text);
    return StorageNone;
}

QString uiStringFromType(int kind, bool withSuffix)
{
    const QString suffix = withSuffix ? QStringLiteral(" Mediaspace") : QString();
    if (const StorageKindTables::KindRow* row = StorageKindTables::rowOf(kind))
        return QLatin1String(row->displayText) + suffix;
    qCWarning(Records::lcStorage) << "uiStringFromType: no ui text for space type" << kind;
    return QStringLiteral("Unknown") + suffix;
}

QString storageVendorToString(int vendor)
{
    for (const auto& row : StorageKindTables::vendors) {
        if (row.vendor == vendor)
            return QLatin1String(row.wireName);
    }
    qCWarning(Records::lcStorage) << "no db name for media space vendor" << vendor;
    return QStringLiteral("unknown");
}

int storageVendorFromString(const QString& text)
{
    for (const auto& row : StorageKindTables::vendors) {
        if (text == QLatin1String(row.wireName))
            return row.vendor;
    }
    qCWarning(Records::lcStorage) << "no ui name for media space vendor" << Records::quoted(text);
    return VendorNone;
}

QString storageKindVendorText(int kind, int vendor)
{
    QString text = storageKindToString(kind);
    if (vendor != VendorNone)
        text += QLatin1Char(':') + storageVendorToString(vendor);
    return text;
}
