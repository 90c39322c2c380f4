#include "database/collection/CollectionRows.h"

#include "core/util/Uuid.h"
#include "database/DatabaseLogging.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"
#include "database/rows/RowStatements.h"

#include <QtCore/QDebug>

namespace Database::CollectionRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

bool createMembers(int collectionID, const QList<Quarn::AssetCollectionMember>& members)
{
    for (const Quarn::AssetCollectionMember& member : members) {
        if (!SQL::AssetCollection::createAssetCollectionMember(collectionID, member))
            return false;
    }
    return true;
}

} // namespace Database::CollectionRowsInternal

namespace SQL::AssetCollection {

using Quarn::AssetCollectionData;

bool createAssetCollection(AssetCollectionData& collection)
{
    using namespace Database::CollectionRowsInternal;
    if (isPositiveID(collection.id())) {
        qCWarning(Database::lcRows)
            << "SQL::AssetCollection::createAssetCollection: can't create if already have database id";
        return false;
    }
    if (collection.uuid().isNull())
        collection.setUuid(newUuid());

    Database::RowStatements::openForTransaction(connectionName);
    Database::Transaction transaction(connectionName);
    if (!transaction.isActive())
        return false;
    int id = -1;
    if (!executeInsertQuery(
            QStringLiteral("INSERT INTO corvanel.asset_collections ( collection_uuid, name ) VALUES ( ?, ? )"),
            connectionName, {uuidToString(collection.uuid()), collection.name()}, &id)) {
        qCWarning(Database::lcRows) << "failed to exec asset collection insert query";
        return false;
    }
    if (!createMembers(id, collection.members()) || !transaction.commit())
        return false;
    collection.setID(id);
    return true;
}

bool createAssetCollectionMember(int collectionID, const Quarn::AssetCollectionMember& member)
{
    if (!isPositiveID(collectionID)) {
        qCWarning(Database::lcRows)
            << "SQL::AssetCollection::createAssetCollectionMember: can't create if no collection id";
        return false;
    }
    if (!executeInsertQuery(QStringLiteral("INSERT INTO corvanel.asset_collection_links ( linked_collection_id, "
                                           "linked_asset_id, linked_asset_type, name ) VALUES ( ?, ?, ?, ? )"),
                            Database::CollectionRowsInternal::connectionName,
                            {collectionID, isPositiveID(member.assetID) ? QVariant(member.assetID) : QVariant(),
                             member.assetType, member.name})) {
        qCWarning(Database::lcRows) << "failed to exec asset collection member insert query";
        return false;
    }
    return true;
}

AssetCollectionData getAssetCollection(int collectionID)
{
    using namespace Database::CollectionRowsInternal;
    if (!isPositiveID(collectionID))
        return AssetCollectionData();
    const QList<QVariant> row = executeMultiColumnSelectQuery(
        QStringLiteral("SELECT collection_uuid, name FROM corvanel.asset_collections WHERE collection_id = '%1'")
            .arg(collectionID),
        connectionName, 2);
    if (row.size() != 2)
        return AssetCollectionData();
    AssetCollectionData collection;
    collection.setID(collectionID);
    collection.setUuid(QUuid(row.at(0).toString()));
    collection.setName(row.at(1).toString());
    const QList<QList<QVariant>> members = executeMultiRowSelectQuery(
        QStringLiteral("SELECT linked_asset_id, linked_asset_type, name FROM corvanel.asset_collection_links WHERE "
                       "linked_collection_id = '%1'")
            .arg(collectionID),
        connectionName, 3);
    for (const QList<QVariant>& member : members) {
        if (member.size() != 3) {
            qCWarning(Database::lcRows) << "SQL::AssetCollection::getAssetCollection: incorrect number of values";
            continue;
        }
        const int type = member.at(1).toInt();
        collection.addMember(Quarn::AssetCollectionMember(member.at(0).isNull() ? -1 : member.at(0).toInt(),
                                                          type < 1 ? 0 : type, member.at(2).toString()));
    }
    return collection;
}

QList<AssetCollectionData> collectionsOfAsset(int assetID)
{
    QList<AssetCollectionData> collections;
    if (!isPositiveID(assetID))
        return collections;
    const QList<int> ids = executeIntListSelectQuery(
        QStringLiteral(
            "SELECT DISTINCT linked_collection_id FROM corvanel.asset_collection_links WHERE linked_asset_id = '%1'")
            .arg(assetID),
        Database::CollectionRowsInternal::connectionName);
    for (int id : ids)
        collections.append(getAssetCollection(id));
    return collections;
}

Database::UpdateResult updateAssetCollection(AssetCollectionData& collection)
{
    using namespace Database::CollectionRowsInternal;
    if (!isPositiveID(collection.id())) {
        qCWarning(Database::lcRows)
            << "SQL::AssetCollection::updateAssetCollection: can't update if there is no database id";
        return Database::UpdateResult::Failed;
    }
    if (!collection.hasSetFields()) {
        collection.clearSetFields();
        return Database::UpdateResult::Unchanged;
    }
    const bool nameMarked = collection.isFieldSet(AssetCollectionData::FieldName);
    const bool membersMarked = collection.isFieldSet(AssetCollectionData::FieldMembers);
    if (nameMarked || membersMarked) {
        Database::RowStatements::openForTransaction(connectionName);
        Database::Transaction transaction(connectionName);
        if (!transaction.isActive())
            return Database::UpdateResult::Failed;
        if (nameMarked
            && executeUpdateQuery(QStringLiteral("UPDATE corvanel.asset_collections SET name=? WHERE collection_id=?"),
                                  connectionName, {collection.name(), collection.id()})
                == Database::UpdateResult::Failed) {
            qCWarning(Database::lcRows) << "failed to exec asset collection update query";
            return Database::UpdateResult::Failed;
        }
        if (membersMarked) {
            if (!executeQuery(
                    QStringLiteral("DELETE FROM corvanel.asset_collection_links WHERE linked_collection_id=?"),
                    connectionName, {collection.id()})) {
                qCWarning(Database::lcRows) << "failed to delete old members during asset collection update query";
                return Database::UpdateResult::Failed;
            }
            if (!createMembers(collection.id(), collection.members()))
                return Database::UpdateResult::Failed;
        }
        if (!transaction.commit())
            return Database::UpdateResult::Failed;
    }
    collection.clearSetFields();
    return Database::UpdateResult::Changed;
}

bool deleteAssetCollection(const AssetCollectionData& collection)
{
    using namespace Database::CollectionRowsInternal;
    if (!isPositiveID(collection.id())) {
        qCWarning(Database::lcRows)
            << "SQL::AssetCollection::deleteAssetCollection: can't delete if we have no database id";
        return false;
    }
    Database::RowStatements::openForTransaction(connectionName);
    Database::Transaction transaction(connectionName);
    if (!transaction.isActive())
        return false;
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.asset_collection_links WHERE linked_collection_id=?"),
                      connectionName, {collection.id()})
        || !executeQuery(QStringLiteral("DELETE FROM corvanel.asset_collections WHERE collection_id=?"), connectionName,
                         {collection.id()}))
        return false;
    return transaction.commit();
}

} // namespace SQL::AssetCollection
