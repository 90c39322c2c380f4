#pragma once

#include "database/query/Queries.h"
#include "database/rows/RowStatements.h"
#include "records/asset/AssetData.h"

#include <QtCore/QUuid>
#include <QtCore/QVariant>

// The asset rows of corvanel.assets, shared by clips, files, images and sequences, with the links of
// files to assets (corvanel.link_files_assets) and of assets to their origin site
// (corvanel.link_assets_sites). Update results: 0 failure, 1 something changed, 2 nothing changed.
namespace SQL::Asset {

QString databaseFieldName(int fieldID);
QVariant toDBValue(const Quarn::AssetData& asset, int fieldID);
bool fromDBValue(Quarn::AssetData& asset, int fieldID, const QVariant& value);

// Inserts the asset (giving it a uuid, revision 1 and the current time when it lacks them), its custom
// values, its origin site link and its vendor data. On success the record holds its id and no marks.
bool createAsset(Quarn::AssetData& asset);
// By id when it is above 0, else by uuid. basicOnly reads the row alone; otherwise the custom values
// (typed zeros for missing ones with fillCustom), the type id and the origin site come with it. An
// asset without a site link is linked to the local site.
Quarn::AssetData getAsset(int assetID, const QUuid& uuid, bool basicOnly, bool fillCustom);
Quarn::AssetData getAsset(int assetID, bool fillCustom);
// Writes the marked fields and custom values; unless explicitRevision, a change bumps the revision
// (last_modified and revision are then not written from the record).
Database::UpdateResult updateAsset(Quarn::AssetData& asset, bool explicitRevision);
// Raises the revision by one (to 1 from none) and sets last_modified to now, in one statement. The new
// revision, or -1.
int updateRevision(int assetID);
// Removes the asset's vendor data and its row.
bool deleteAsset(int assetID);
// The same, telling a failed statement (Failed) from an id that names nothing to delete (Kept).
Database::RowStatements::Removal deleteAssetChecked(int assetID);
// Makes a file that joins the primary asset lose its own asset.
bool deleteAssetForFile(int fileID, int primaryAssetID);

// Makes sure a link row ties the file to the asset and the clip or image (-1 for none).
bool ensureLinks(int fileID, int assetID, int clipID, int imageID);
bool ensureLinks(int fileID, int assetID, int clipID);
bool ensureLinks(int fileID, int assetID);
bool linkToSite(int assetID, int siteID);

// 0 for an id not above 0, -1 when there is no row.
int assetType(int assetID);
int siteForAsset(int assetID);
bool clipHasLinks(int clipID);
bool fileHasLinks(int fileID);

// Writes the custom values (only the marked keys with markedOnly): 0 when any failed, else 1 when any
// changed, else 2.
Database::UpdateResult writeCustomValues(const Quarn::AssetData& asset, bool markedOnly);

} // namespace SQL::Asset
