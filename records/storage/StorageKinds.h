#pragma once

#include <QtCore/QString>

namespace Records {

// The kind of storage behind a media space, as the admin service and the database name it. 0 is
// no kind.
enum StorageKind : int {
    StorageNone = 0,
    StorageCorvanel = 1,
    StorageSmb = 2,
    StorageNfs = 3,
    StorageIsis = 4,
    StorageLocal = 5,
    StorageS3 = 6,
    StorageGlacier = 7,
    StorageFlashNet = 8,
    StorageOmbrix = 9,
    StorageStorNext = 10,
    StorageStorageDna = 11,
    StorageGenericS3 = 12,
    StorageObjectMatrix = 13,
    StorageXenData = 14,
    StorageBlackPearl = 15,
    StorageArchiware = 16,
    StorageAzureFiles = 17,
    StorageBackblaze = 18,
    StorageGenericSan = 19,
    StorageVaulk = 20,
    StorageMassStore = 21,
    StorageHarmonic = 22,
    StorageStorIqOne = 23
};

// The maker of the storage, where it matters; 0 is none.
enum StorageVendor : int {
    VendorNone = 0,
    VendorWasabi = 1,
    VendorCloudian = 2,
    VendorIsilon = 3,
    VendorFacilis = 4,
    VendorSynology = 5,
    VendorQnap = 6,
    VendorLumaForge = 7,
    VendorQuadrus = 8,
    VendorElements = 9,
    VendorObjectMatrix = 17,
    VendorBackblaze = 22,
    VendorHuawei = 26
};

} // namespace Records

// The wire and database name ("smb"); "unknown" with a warning for a kind without one.
QString storageKindToString(int kind);
// Exact comparison with the wire names and then the older display names ("SMB Mediaspace");
// 0 with a warning for any other text.
int storageKindFromString(const QString& text);
// The display text ("Amazon S3"), with " Mediaspace" after it when asked; "Unknown" with a warning
// for a kind without one.
QString uiStringFromType(int kind, bool withSuffix);
// "unknown" with a warning for 0 and every value without a name.
QString storageVendorToString(int vendor);
// Exact comparison; 0 with a warning for any other text.
int storageVendorFromString(const QString& text);
// The kind's wire name, then ":" and the vendor's when there is a vendor ("generic_s3:wasabi").
QString storageKindVendorText(int kind, int vendor);
