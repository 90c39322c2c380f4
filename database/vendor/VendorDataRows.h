#pragma once

#include "records/asset/VendorData.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

// What outside products store about items of the library: corvanel.vendor_data, linked to assets
// (corvanel) or to projects and user folders (quarn_bins).
namespace SQL::VendorData {

QString databaseFieldName(int fieldID);
QVariant toDBValue(const Quarn::VendorData& data, int fieldID);
bool fromDBValue(Quarn::VendorData& data, int fieldID, const QVariant& value);

// On success the record holds its new id.
bool create(Quarn::VendorData& data);
Quarn::VendorData get(int vendorDataID);

// Creates every record and links it to the first target id above 0, in the order asset, project,
// folder. When one fails, the rows this call made are removed again and the result is false.
bool createAll(int assetID, int projectID, int folderID, const QList<Quarn::VendorData>& list);
bool createForAsset(int assetID, const QList<Quarn::VendorData>& list);
QList<Quarn::VendorData> getForAsset(int assetID);

QList<int> idsForAsset(int assetID);
QList<int> idsForFolder(int folderID);
QList<int> idsForProject(int projectID);

// Each inserts the link unless it exists.
bool linkToAsset(int vendorDataID, int assetID);
bool linkToFolder(int vendorDataID, int folderID);
bool linkToProject(int vendorDataID, int projectID);

// Removes the row with all its links.
bool remove(int vendorDataID);
// Always true.
bool removeAll(const QList<Quarn::VendorData>& list);
// Removes the asset's vendor data rows entirely, with every link they have; always true.
bool removeForAsset(int assetID);
// The same, telling whether every statement succeeded.
bool removeForAssetChecked(int assetID);

bool removeAssetLinks(int vendorDataID);
bool removeProjectLinks(int vendorDataID);
bool removeUserFolderLinks(int vendorDataID);

} // namespace SQL::VendorData
