#include "records/storage/StorageKinds.h"

#include "records/RecordsLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>

namespace Records::StorageKindTables {

struct KindRow
{
    int kind;
    const char* wireName;
    const char* olderName;
    const char* displayText;
};

const KindRow kinds[] = {
    {Records::StorageCorvanel, "corvanel", "Corvanel", "Corvanel"},
    {Records::StorageSmb, "smb", "Windows/SMB Mediaspace", "SMB"},
    {Records::StorageNfs, "nfs", "NFS Mediaspace", "NFS"},
    {Records::StorageIsis, "isis", "Avid ISIS Mediaspace", "Avid"},
    {Records::StorageLocal, "local", "Local Directory", "Local Directory"},
    {Records::StorageS3, "s3", "Amazon S3 Mediaspace", "Amazon S3"},
    {Records::StorageGlacier, "glacier", "Amazon Glacier Mediaspace", "Amazon Glacier"},
    {Records::StorageFlashNet, "flashnet", "SGL FlashNet Mediaspace", "Masstech FlashNet"},
    {Records::StorageOmbrix, "ombrix", "Corvanel Ombrix Mediaspace", "Corvanel Ombrix"},
    {Records::StorageStorNext, "stornext", "Quantum Stornext Mediaspace", "Quantum Stornext"},
    {Records::StorageStorageDna, "storagedna", "StorageDNA Mediaspace", "StorageDNA"},
    {Records::StorageGenericS3, "generic_s3", "Generic S3 Mediaspace", "Generic S3"},
    {Records::StorageObjectMatrix, "object_matrix", "Object Matrix Mediaspace", "Object Matrix"},
    {Records::StorageXenData, "xendata", "XenData Mediaspace", "XenData"},
    {Records::StorageBlackPearl, "blackpearl", "BlackPearl Mediaspace", "BlackPearl"},
    {Records::StorageArchiware, "archiware", "Archiware Mediaspace", "Archiware"},
    {Records::StorageAzureFiles, "azure_smb", "Azure SMB Mediaspace", "Azure Files"},
    {Records::StorageBackblaze, "backblaze", "BackBlaze Mediaspace", "BackBlaze"},
    {Records::StorageGenericSan, "generic_san", "Generic SAN Mediaspace", "Generic SAN"},
    {Records::StorageVaulk, "vaulk", "Vaulk", "Vaulk"},
    {Records::StorageMassStore, "massstore", "Masstech MassStore Mediaspace", "Masstech MassStore"},
    {Records::StorageHarmonic, "harmonic", "Harmonic MediaGrid Mediaspace", "Harmonic MediaGrid"},
    {Records::StorageStorIqOne, "storiqone", "Intellique StorIQ One Mediaspace", "Intellique StorIQ One"},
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
    {Records::VendorWasabi, "wasabi"},       {Records::VendorCloudian, "cloudian"},
    {Records::VendorIsilon, "isilon"},       {Records::VendorFacilis, "facilis"},
    {Records::VendorSynology, "synology"},   {Records::VendorQnap, "qnap"},
    {Records::VendorLumaForge, "lumaforge"}, {Records::VendorQuadrus, "quadrus"},
    {Records::VendorElements, "elements"},   {Records::VendorObjectMatrix, "object_matrix"},
    {Records::VendorBackblaze, "backblaze"}, {Records::VendorHuawei, "huawei"},
};

} // namespace Records::StorageKindTables

QString storageKindToString(int kind)
{
    if (const Records::StorageKindTables::KindRow* row = Records::StorageKindTables::rowOf(kind))
        return QLatin1String(row->wireName);
    qCWarning(Records::lcStorage) << "no db name for media space type" << kind;
    return QStringLiteral("unknown");
}

int storageKindFromString(const QString& text)
{
    using Records::StorageKindTables::kinds;
    if (text == QLatin1String("auto"))
        return Records::StorageCorvanel;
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
        return Records::StorageSmb;
    qCWarning(Records::lcStorage) << "Unknown media space type:" << Records::quoted(text);
    return Records::StorageNone;
}

QString uiStringFromType(int kind, bool withSuffix)
{
    const QString suffix = withSuffix ? QStringLiteral(" Mediaspace") : QString();
    if (const Records::StorageKindTables::KindRow* row = Records::StorageKindTables::rowOf(kind))
        return QLatin1String(row->displayText) + suffix;
    qCWarning(Records::lcStorage) << "uiStringFromType: no ui text for space type" << kind;
    return QStringLiteral("Unknown") + suffix;
}

QString storageVendorToString(int vendor)
{
    for (const auto& row : Records::StorageKindTables::vendors) {
        if (row.vendor == vendor)
            return QLatin1String(row.wireName);
    }
    qCWarning(Records::lcStorage) << "no db name for media space vendor" << vendor;
    return QStringLiteral("unknown");
}

int storageVendorFromString(const QString& text)
{
    for (const auto& row : Records::StorageKindTables::vendors) {
        if (text == QLatin1String(row.wireName))
            return row.vendor;
    }
    qCWarning(Records::lcStorage) << "no ui name for media space vendor" << Records::quoted(text);
    return Records::VendorNone;
}

QString storageKindVendorText(int kind, int vendor)
{
    QString text = storageKindToString(kind);
    if (vendor != Records::VendorNone)
        text += QLatin1Char(':') + storageVendorToString(vendor);
    return text;
}
