#include "database/collection/CollectionRows.h"

#include "core/util/Uuid.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"
#include "database/rows/RowStatements.h"

#include <QtCore/QDebug>

namespace CollectionRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

bool createMembers(int collectionID, const QList<Quarn::AssetCollectionMember>& members)
{
    for (const Quarn::AssetCollectionMember& member : members) {
        if (!SQL::AssetCollection::createAssetCollectionMember(collectionID, member))
            return false;
    }
    return true;
}

} // namespace CollectionRowsInternal

namespace SQL::AssetCollection {

using Quarn::AssetCollectionData;

bool createAssetCollection(AssetCollectionData& collection)
{
    using namespace CollectionRowsInternal;
    if (isPositiveID(collection.id())) {
        qWarning() << "SQL::AssetCollection::createAssetCollection: can't create if already have database id";
        return false;
    }
    if (collection.uuid().isNull())
        collection.setUuid(newUuid());

    RowStatements::openForTransaction(connectionName);
    Database::Transaction transaction(connectionName);
    if (!transaction.isActive())
        return false;
    int id = -1;
    if (!executeInsertQuery(
            QStringLiteral("INSERT INTO corvanel.asset_collections ( collection_uuid, name ) VALUES ( ?, ? )"),
            connectionName, {uuidToString(collection.uuid()), collection.name()}, &id)) {
        qWarning() << "failed to exec asset collection insert query";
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
        qWarning() << "SQL::AssetCollection::createAssetCollectionMember: can't create if no collection id";
        return false;
    }
    if (!executeInsertQuery(QStringLiteral("INSERT INTO corvanel.asset_collection_links ( linked_collection_id, "
                                           "linked_asset_id, linked_asset_type, name ) VALUES ( ?, ?, ?, ? )"),
                            CollectionRowsInternal::connectionName,
                            {collectionID, isPositiveID(member.assetID) ? QVariant(member.assetID) : QVariant(),
                             member.assetType, member.name})) {
        qWarning() << "failed to exec asset collection member insert query";
        return false;
    }
    return true;
}

AssetCollectionData getAssetCollection(int collectionID)
{
    using namespace CollectionRowsInternal;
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
            qWarning() << "SQL::AssetCollection::getAssetCollection: incorrect number of values";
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
        CollectionRowsInternal::connectionName);
    for (int id : ids)
        collections.append(getAssetCollection(id));
    return collections;
}

int updateAssetCollection(AssetCollectionData& collection)
{
    using namespace CollectionRowsInternal;
    if (!isPositiveID(collection.id())) {
        qWarning() << "SQL::AssetCollection::updateAssetCollection: can't update if there is no database id";
        return 0;
    }
    if (!collection.hasSetFields()) {
        collection.clearSetFields();
        return 2;
    }
    const bool nameMarked = collection.isFieldSet(AssetCollectionData::FieldName);
    const bool membersMarked = collection.isFieldSet(AssetCollectionData::FieldMembers);
    if (nameMarked || membersMarked) {
        RowStatements::openForTransaction(connectionName);
        Database::Transaction transaction(connectionName);
        if (!transaction.isActive())
            return 0;
        if (nameMarked
            && executeUpdateQuery(QStringLiteral("UPDATE corvanel.asset_collections SET name=? WHERE collection_id=?"),
                                  connectionName, {collection.name(), collection.id()})
                == 0) {
            qWarning() << "failed to exec asset collection update query";
            return 0;
        }
        if (membersMarked) {
            if (!executeQuery(
                    QStringLiteral("DELETE FROM corvanel.asset_collection_links WHERE linked_collection_id=?"),
                    connectionName, {collection.id()})) {
                qWarning() << "failed to delete old members during asset collection update query";
                return 0;
            }
            if (!createMembers(collection.id(), collection.members()))
                return 0;
        }
        if (!transaction.commit())
            return 0;
    }
    collection.clearSetFields();
    return 1;
}

bool deleteAssetCollection(const AssetCollectionData& collection)
{
    using namespace CollectionRowsInternal;
    if (!isPositiveID(collection.id())) {
        qWarning() << "SQL::AssetCollection::deleteAssetCollection: can't delete if we have no database id";
        return false;
    }
    RowStatements::openForTransaction(connectionName);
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
