#pragma once

#include "database/query/Queries.h"
#include "records/collection/AssetCollectionData.h"

#include <QtCore/QList>

// User collections of assets: corvanel.asset_collections with their members in
// corvanel.asset_collection_links. Creating, updating and deleting a collection each run in one
// transaction: a failed statement leaves the collection as it was.
namespace SQL::AssetCollection {

// Inserts the collection (giving it a uuid when it has none) with all its members; on success the
// record holds its id. A record that has an id is refused.
bool createAssetCollection(Quarn::AssetCollectionData& collection);
bool createAssetCollectionMember(int collectionID, const Quarn::AssetCollectionMember& member);
// The collection with its members, its uuid, name and members marked; a default record when not found.
Quarn::AssetCollectionData getAssetCollection(int collectionID);
// Every collection that has the asset as a member, each whole.
QList<Quarn::AssetCollectionData> collectionsOfAsset(int assetID);
// Writes the marked name and replaces the members when they are marked: 0 failure (marks kept),
// 1 written, 2 nothing was marked.
Database::UpdateResult updateAssetCollection(Quarn::AssetCollectionData& collection);
// Deletes the collection with its member links.
bool deleteAssetCollection(const Quarn::AssetCollectionData& collection);

} // namespace SQL::AssetCollection
