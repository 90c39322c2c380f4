/*
 * Maps vendor data records to rows of corvanel.vendor_data and keeps the link tables that tie
 * those rows to assets, projects and user folders. Inserts and reads share one list of fields, so
 * column names, values and result positions stay aligned. Creating inserts the row first, because
 * a link needs its new id; removing takes the links out before the row. The row and its asset
 * links are reached over the corvanel connection, project and folder links over quarn_bins, so the
 * data of one record is spread over two connections.
 */
#include "database/vendor/VendorDataRows.h"

#include "database/DatabaseLogging.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/rows/RowStatements.h"
#include "records/json/JsonText.h"

#include <QtCore/QDebug>

#include <iterator>

namespace Database::VendorDataRowsInternal {

const QString corvanel = QStringLiteral("corvanel");
const QString bins = QStringLiteral("quarn_bins");

// The order here is the column order of both the INSERT and the SELECT, and get() reads its result
// by the same index. The id is left out because create() receives it from the insert and get()
// already has it. A field added here also needs a case in databaseFieldName, toDBValue and
// fromDBValue.
const int valueFields[] = {Quarn::VendorData::FieldVendor, Quarn::VendorData::FieldKey, Quarn::VendorData::FieldValue,
                           Quarn::VendorData::FieldFirstSeen, Quarn::VendorData::FieldLastSeen};

QStringList valueColumns()
{
    QStringList columns;
    for (int field : valueFields)
        columns.append(SQL::VendorData::databaseFieldName(field));
    return columns;
}

// The caller fetches the ids already linked to the target and passes them as existing; a hit
// counts as success and nothing is written.
bool insertLink(const QList<int>& existing, const QString& statement, const QString& connectionName, int vendorDataID,
                int targetID, const char* warning)
{
    if (existing.contains(vendorDataID))
        return true;
    // QString::arg() fills the lowest-numbered marker still left, so the call order decides where
    // each id lands: vendor data 7 and target 42 give VALUES (7, 42).
    if (!executeInsertQuery(statement.arg(vendorDataID).arg(targetID), connectionName)) {
        qCWarning(Database::lcRows) << warning;
        return false;
    }
    return true;
}

// Filters by the vendor data id alone, so one call drops the record's links to every target in
// that table.
bool removeLinks(const QString& statement, const QString& connectionName, int vendorDataID, const char* warning)
{
    if (!executeQuery(statement.arg(vendorDataID), connectionName)) {
        qCWarning(Database::lcRows) << warning;
        return false;
    }
    return true;
}

} // namespace Database::VendorDataRowsInternal

namespace SQL::VendorData {

// An unknown field gives a null string and a warning. FieldID has a column name here, but
// toDBValue and fromDBValue have no case for it.
QString databaseFieldName(int fieldID)
{
    switch (fieldID) {
    case Quarn::VendorData::FieldID:
        return QStringLiteral("id");
    case Quarn::VendorData::FieldVendor:
        return QStringLiteral("vendor_name");
    case Quarn::VendorData::FieldKey:
        return QStringLiteral("item_key");
    case Quarn::VendorData::FieldValue:
        return QStringLiteral("json_value");
    case Quarn::VendorData::FieldFirstSeen:
        return QStringLiteral("first_seen");
    case Quarn::VendorData::FieldLastSeen:
        return QStringLiteral("last_seen");
    default:
        qCWarning(Database::lcRows) << "SQL::VendorData::databaseFieldName Do not know field name for " << fieldID;
        return QString();
    }
}

// The value is stored as JSON and both times pass through dateTimeToDatabase. fromDBValue applies
// the matching conversions the other way, so the two must change together.
QVariant toDBValue(const Quarn::VendorData& data, int fieldID)
{
    switch (fieldID) {
    case Quarn::VendorData::FieldVendor:
        return data.vendor();
    case Quarn::VendorData::FieldKey:
        return data.key();
    case Quarn::VendorData::FieldValue:
        return variantToJson(data.value());
    case Quarn::VendorData::FieldFirstSeen:
        return dateTimeToDatabase(data.firstSeen());
    case Quarn::VendorData::FieldLastSeen:
        return dateTimeToDatabase(data.lastSeen());
    default:
        qCWarning(Database::lcRows) << "SQL::VendorData::toDBValue Cannot convert to database value " << fieldID;
        return QVariant();
    }
}

// Returns false and leaves the record untouched for a field without a case, FieldID included.
bool fromDBValue(Quarn::VendorData& data, int fieldID, const QVariant& value)
{
    switch (fieldID) {
    case Quarn::VendorData::FieldVendor:
        data.setVendor(value.toString());
        return true;
    case Quarn::VendorData::FieldKey:
        data.setKey(value.toString());
        return true;
    case Quarn::VendorData::FieldValue:
        data.setValue(jsonToVariant(value.toByteArray()));
        return true;
    case Quarn::VendorData::FieldFirstSeen:
        // A NULL column becomes an invalid QDateTime and skips the conversion.
        data.setFirstSeen(value.isNull() ? QDateTime() : dateTimeFromDatabase(value.toDateTime()));
        return true;
    case Quarn::VendorData::FieldLastSeen:
        data.setLastSeen(value.isNull() ? QDateTime() : dateTimeFromDatabase(value.toDateTime()));
        return true;
    default:
        qCWarning(Database::lcRows) << "SQL::VendorData::fromDBValue Cannot convert from database value " << fieldID;
        return false;
    }
}

bool create(Quarn::VendorData& data)
{
    using namespace Database::VendorDataRowsInternal;
    // Filled in valueFields order, which is also the order of valueColumns(), so each value meets
    // its own column.
    QList<QVariant> values;
    for (int field : valueFields)
        values.append(toDBValue(data, field));
    int id = -1;
    if (!executeInsertQuery(
            Database::RowStatements::insertStatement(QStringLiteral("corvanel.vendor_data"), valueColumns()), corvanel,
            values, &id)) {
        qCWarning(Database::lcRows) << "failed to execute insert query";
        return false;
    }
    // Reached only after a successful insert; a failed call leaves the record's id as it was.
    data.setID(id);
    return true;
}

// Gives a default-constructed record, not an error, when the id is not positive or the result has
// a size other than five.
Quarn::VendorData get(int vendorDataID)
{
    using namespace Database::VendorDataRowsInternal;
    if (!isPositiveID(vendorDataID))
        return Quarn::VendorData();
    const int count = int(std::size(valueFields));
    const QList<QVariant> row
        = executeMultiColumnSelectQuery(QStringLiteral("SELECT %1 FROM corvanel.vendor_data WHERE id = '%2'")
                                            .arg(valueColumns().join(QLatin1Char(',')))
                                            .arg(vendorDataID),
                                        corvanel, count);
    // Guards the row.at(i) calls below, which need one value for each entry of valueFields.
    if (row.size() != count) {
        qCWarning(Database::lcRows) << "SQL::VendorData::get: incorrect number of values";
        return Quarn::VendorData();
    }
    Quarn::VendorData data;
    data.setID(vendorDataID);
    for (int i = 0; i < count; ++i)
        fromDBValue(data, valueFields[i], row.at(i));
    // Has to follow the setter calls above, so that a freshly loaded record does not carry fields
    // marked as set.
    data.clearSetFields();
    return data;
}

// Stops at the first record that cannot be inserted or linked. If the link of the second of three
// records fails, rows one and two are removed and the third is never tried. An empty list gives
// true.
bool createAll(int assetID, int projectID, int folderID, const QList<Quarn::VendorData>& list)
{
    bool result = true;
    QList<int> created;
    // Works on copies because create() writes the new id into its argument; the records in the
    // caller's list do not get the ids.
    for (Quarn::VendorData data : list) {
        if (!create(data)) {
            qCWarning(Database::lcRows) << "Failed to create vendor data" << data;
            result = false;
            break;
        }
        // Noted before linking, so a row whose own link fails is among those removed below.
        created.append(data.id());
        // At most one link is made per record: asset 5 with project 9 links to the asset only.
        // With no positive target the row is stored without a link and still counts as success.
        if (isPositiveID(assetID))
            result = linkToAsset(data.id(), assetID);
        else if (isPositiveID(projectID))
            result = linkToProject(data.id(), projectID);
        else if (isPositiveID(folderID))
            result = linkToFolder(data.id(), folderID);
        if (!result)
            break;
    }
    if (!result) {
        for (int id : qAsConst(created))
            remove(id);
    }
    return result;
}

bool createForAsset(int assetID, const QList<Quarn::VendorData>& list)
{
    return createAll(assetID, -1, -1, list);
}

// Runs one query for the ids and then one per id through get(). The result is as long as the id
// list, since an id whose row cannot be read adds a default-constructed record.
QList<Quarn::VendorData> getForAsset(int assetID)
{
    QList<Quarn::VendorData> result;
    for (int id : idsForAsset(assetID))
        result.append(get(id));
    return result;
}

QList<int> idsForAsset(int assetID)
{
    return executeIntListSelectQuery(
        QStringLiteral("SELECT vendor_data_id FROM corvanel.link_assets_vendor_data WHERE( asset_id='%1')")
            .arg(assetID),
        Database::VendorDataRowsInternal::corvanel);
}

// Asks quarn_bins, where this link table lives, although the ids it returns belong to rows of
// corvanel.vendor_data.
QList<int> idsForFolder(int folderID)
{
    return executeIntListSelectQuery(
        QStringLiteral("SELECT vendor_data_id FROM quarn_bins.link_user_folders_vendor_data WHERE( folder_id='%1')")
            .arg(folderID),
        Database::VendorDataRowsInternal::bins);
}

QList<int> idsForProject(int projectID)
{
    return executeIntListSelectQuery(
        QStringLiteral("SELECT vendor_data_id FROM quarn_bins.link_projects_vendor_data WHERE( project_id='%1')")
            .arg(projectID),
        Database::VendorDataRowsInternal::bins);
}

bool linkToAsset(int vendorDataID, int assetID)
{
    return Database::VendorDataRowsInternal::insertLink(
        idsForAsset(assetID),
        QStringLiteral("INSERT INTO corvanel.link_assets_vendor_data (vendor_data_id, asset_id) VALUES (%1, %2)"),
        Database::VendorDataRowsInternal::corvanel, vendorDataID, assetID,
        "SQL::VendorData::linkToAsset failed to execute insert query");
}

bool linkToFolder(int vendorDataID, int folderID)
{
    return Database::VendorDataRowsInternal::insertLink(
        idsForFolder(folderID),
        QStringLiteral(
            "INSERT INTO quarn_bins.link_user_folders_vendor_data (vendor_data_id, folder_id) VALUES (%1, %2)"),
        Database::VendorDataRowsInternal::bins, vendorDataID, folderID,
        "SQL::VendorData::linkToFolder failed to execute insert query");
}

bool linkToProject(int vendorDataID, int projectID)
{
    return Database::VendorDataRowsInternal::insertLink(
        idsForProject(projectID),
        QStringLiteral("INSERT INTO quarn_bins.link_projects_vendor_data (vendor_data_id, project_id) VALUES (%1, %2)"),
        Database::VendorDataRowsInternal::bins, vendorDataID, projectID,
        "SQL::VendorData::linkToProject failed to execute insert query");
}

bool remove(int vendorDataID)
{
    if (!isPositiveID(vendorDataID))
        return false;
    // Links go before the row they refer to, so that no link outlives it when the statements
    // succeed.
    removeUserFolderLinks(vendorDataID);
    removeProjectLinks(vendorDataID);
    removeAssetLinks(vendorDataID);
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.vendor_data WHERE( id='%1')").arg(vendorDataID),
                      Database::VendorDataRowsInternal::corvanel)) {
        qCWarning(Database::lcRows) << "Failed to remove vendor data from database";
        return false;
    }
    return true;
}

// A record that cannot be removed does not stop the ones after it.
bool removeAll(const QList<Quarn::VendorData>& list)
{
    for (const Quarn::VendorData& data : list)
        remove(data.id());
    return true;
}

bool removeForAsset(int assetID)
{
    return removeAll(getForAsset(assetID));
}

// Stops at the first failed statement, link deletions included. No transaction is opened here, so
// after false the ids handled earlier are already gone and the later ones are still there.
bool removeForAssetChecked(int assetID)
{
    // Bound and kept prepared: every deletion of an asset's metadata asks this.
    bool ok = false;
    const QList<int> ids = executeIntListSelectQuery(
        QStringLiteral("SELECT vendor_data_id FROM corvanel.link_assets_vendor_data WHERE( asset_id=?)"),
        Database::VendorDataRowsInternal::corvanel, {assetID}, &ok);
    // An empty list can mean no links or a failed query; only ok tells the two apart.
    if (!ok)
        return false;
    for (int id : ids) {
        // The order matters: the asset link goes last, so if a quarn_bins deletion fails, that
        // link is still there and a repeated call finds the id again.
        if (!removeUserFolderLinks(id) || !removeProjectLinks(id) || !removeAssetLinks(id))
            return false;
        if (!executeQuery(QStringLiteral("DELETE FROM corvanel.vendor_data WHERE( id=?)"),
                          Database::VendorDataRowsInternal::corvanel, {id})) {
            qCWarning(Database::lcRows) << "Failed to remove vendor data from database";
            return false;
        }
    }
    return true;
}

// Unlinks the record from all assets, and leaves the vendor_data row itself in place.
bool removeAssetLinks(int vendorDataID)
{
    return Database::VendorDataRowsInternal::removeLinks(
        QStringLiteral("DELETE FROM corvanel.link_assets_vendor_data WHERE( vendor_data_id='%1')"),
        Database::VendorDataRowsInternal::corvanel, vendorDataID,
        "Failed to remove vendor data from database (removeAssetLinks)");
}

bool removeProjectLinks(int vendorDataID)
{
    return Database::VendorDataRowsInternal::removeLinks(
        QStringLiteral("DELETE FROM quarn_bins.link_projects_vendor_data WHERE( vendor_data_id='%1')"),
        Database::VendorDataRowsInternal::bins, vendorDataID,
        "Failed to remove vendor data from database (removeProjectLinks)");
}

bool removeUserFolderLinks(int vendorDataID)
{
    return Database::VendorDataRowsInternal::removeLinks(
        QStringLiteral("DELETE FROM quarn_bins.link_user_folders_vendor_data WHERE( vendor_data_id='%1')"),
        Database::VendorDataRowsInternal::bins, vendorDataID,
        "Failed to remove vendor data from database (removeUserFolderLinks)");
}

} // namespace SQL::VendorData
