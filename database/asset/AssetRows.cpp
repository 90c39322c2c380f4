/*
 * Maps asset records to rows of corvanel.assets and maintains what surrounds them: custom values,
 * vendor data, the origin site and the links to files, clips and images. Field ids drive the
 * mapping: two lists say which columns are inserted and read, and three functions translate
 * between id, column name and value. Creating and updating write the main row first, then the data
 * that hangs on the asset's id, and clear the record's set-field marks, which select what a later
 * update writes. Loading runs the same mapping backwards and then adds the surrounding data.
 */
#include "database/asset/AssetRows.h"

#include "core/util/Uuid.h"
#include "database/DatabaseLogging.h"
#include "database/custom/CustomFieldRows.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/site/SiteRows.h"
#include "database/vendor/VendorDataRows.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <iterator>

namespace Database::AssetRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

using Asset = Quarn::AssetData;

// The columns written by an insert, and those read, in this order.
const int insertFields[] = {Asset::FieldAssetType,
                            Asset::FieldComment,
                            Asset::FieldThumbnail,
                            Asset::FieldUuid,
                            Asset::FieldLastModified,
                            Asset::FieldRevision,
                            Asset::FieldNleID,
                            Asset::FieldVersion,
                            Asset::FieldVersionCreationTime,
                            Asset::FieldVersionCollectionUuid};
// The insert list plus the id, which the database assigns. getAsset reads the row by position, so
// a field's place here decides which value it receives.
const int readFields[] = {Asset::FieldAssetID,
                          Asset::FieldAssetType,
                          Asset::FieldComment,
                          Asset::FieldThumbnail,
                          Asset::FieldUuid,
                          Asset::FieldLastModified,
                          Asset::FieldRevision,
                          Asset::FieldNleID,
                          Asset::FieldVersion,
                          Asset::FieldVersionCreationTime,
                          Asset::FieldVersionCollectionUuid};

QStringList columnsOf(const int* begin, const int* end)
{
    QStringList columns;
    for (const int* field = begin; field != end; ++field)
        columns.append(SQL::Asset::databaseFieldName(*field));
    return columns;
}

// Sets a field the record lacks without leaving it marked when it was not.
template <typename Setter> void setUnmarked(Asset& asset, int field, Setter setter)
{
    // Noted before the setter runs, because the setter may mark the field itself. A field that was
    // marked beforehand keeps its mark.
    const bool wasMarked = asset.isFieldSet(field);
    setter();
    if (!wasMarked)
        asset.unmarkFieldSet(field);
}

QDateTime nowToTheSecond()
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    // QTime's milliseconds default to 0, so 12:30:45.678 becomes 12:30:45.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

// Serves for any statement that yields one integer: ids and asset types as well as counts.
int countOf(const QString& statement, const QList<QVariant>& values = {})
{
    return executeSingleIntResultQuery(statement, connectionName, values);
}

// The id in the table of the asset's kind that refers back to the asset.
int typeIDOf(int assetID, int assetType)
{
    switch (assetType) {
    case Asset::TypeFile:
        return countOf(QStringLiteral("SELECT file_id FROM corvanel.files WHERE asset_id = '%1'").arg(assetID));
    case Asset::TypeImage:
        return countOf(QStringLiteral("SELECT image_id FROM corvanel.images WHERE asset_id = '%1'").arg(assetID));
    case Asset::TypeClip:
        return countOf(QStringLiteral("SELECT clip_id FROM corvanel.clips WHERE asset_id = '%1'").arg(assetID));
    case Asset::TypeSequence:
        // Sequences live in another schema and are reached through the connection of that name.
        return executeSingleIntResultQuery(
            QStringLiteral("SELECT sequence_id FROM quarn_bins.sequences WHERE asset_id = '%1'").arg(assetID),
            QStringLiteral("quarn_bins"));
    default:
        // Tells getAsset to leave the type id alone.
        return -1;
    }
}

void setTypeID(Asset& asset, int typeID)
{
    // Goes by the type already in the record, so the type must have been read from the row before
    // this is called.
    switch (asset.assetType()) {
    case Asset::TypeFile:
        asset.setAsFile(typeID);
        break;
    case Asset::TypeImage:
        asset.setAsImage(typeID);
        break;
    case Asset::TypeClip:
        asset.setAsClip(typeID);
        break;
    case Asset::TypeSequence:
        asset.setAsSequence(typeID);
        break;
    default:
        break;
    }
}

// Gives the asset its origin site, inserting a site known only by its uuid, and links them.
void storeOriginSite(Asset& asset)
{
    // A site with a positive id is used as it stands. One with only a uuid is looked up, and
    // inserted when the lookup finds none. One with neither gets linked only if isValid() accepts
    // it.
    Quarn::SiteData site = asset.originSite();
    if (!isPositiveID(site.id()) && !site.uuid().isNull()) {
        site = SQL::Sites::getSiteByUuid(site.uuid());
        if (!site.isValid()) {
            // The lookup has overwritten site with its invalid result, so the caller's data is
            // copied again before the insert.
            site = asset.originSite();
            site.setLocal(false);
            site.clearID();
            qCDebug(Database::lcRows) << "adding site:" << site.label();
            SQL::Sites::createSite(site);
        }
    }
    if (site.isValid()) {
        SQL::Asset::linkToSite(asset.assetID(), site.id());
        // Changes only the copy that goes into the record; no statement here stores the flag.
        site.setLocal(false);
        asset.setOriginSite(site);
    }
}

} // namespace Database::AssetRowsInternal

namespace SQL::Asset {

using Quarn::AssetData;

// The names go straight into statement text. A field needs a case here before it joins the insert
// or read list, because an unlisted id gives a null string.
QString databaseFieldName(int fieldID)
{
    switch (fieldID) {
    case AssetData::FieldAssetID:
        return QStringLiteral("asset_id");
    case AssetData::FieldAssetType:
        return QStringLiteral("asset_type");
    case AssetData::FieldComment:
        return QStringLiteral("comments");
    case AssetData::FieldThumbnail:
        return QStringLiteral("thumbnail");
    case AssetData::FieldUuid:
        return QStringLiteral("uuid");
    case AssetData::FieldLastModified:
        return QStringLiteral("last_modified");
    case AssetData::FieldRevision:
        return QStringLiteral("revision");
    case AssetData::FieldNleID:
        return QStringLiteral("nle_id");
    case AssetData::FieldVersion:
        return QStringLiteral("version");
    case AssetData::FieldVersionCreationTime:
        return QStringLiteral("version_creation_time");
    case AssetData::FieldVersionCollectionUuid:
        return QStringLiteral("version_collection_uuid");
    default:
        qCWarning(Database::lcRows) << "Don't know field name for " << fieldID;
        return QString();
    }
}

// There is no case for the asset id: the insert list leaves it out and updateAsset skips it, so
// the key is not written through here.
QVariant toDBValue(const AssetData& asset, int fieldID)
{
    switch (fieldID) {
    case AssetData::FieldAssetType:
        return asset.assetType();
    case AssetData::FieldComment:
        return asset.comment();
    case AssetData::FieldThumbnail:
        return asset.thumbnail();
    case AssetData::FieldUuid:
        return uuidToString(asset.uuid());
    case AssetData::FieldLastModified:
        return dateTimeToDatabase(asset.lastModified());
    case AssetData::FieldRevision:
        return asset.revision();
    case AssetData::FieldNleID:
        // Empty text is stored as NULL; on reading, a null value's toString() gives the empty text
        // back.
        return asset.nleID().isEmpty() ? QVariant() : QVariant(asset.nleID());
    case AssetData::FieldVersion:
        // A negative version means none and is stored as NULL, which fromDBValue turns back into
        // -1.
        return asset.version() < 0 ? QVariant() : QVariant(asset.version());
    case AssetData::FieldVersionCreationTime:
        return dateTimeToDatabase(asset.versionCreationTime());
    case AssetData::FieldVersionCollectionUuid:
        // A null uuid is stored as NULL instead of as text.
        return asset.versionCollectionUuid().isNull() ? QVariant()
                                                      : QVariant(uuidToString(asset.versionCollectionUuid()));
    default:
        qCWarning(Database::lcRows) << "Can't convert to database value " << fieldID;
        return QVariant();
    }
}

// The result says whether the field id is known, not whether the value was usable: a malformed
// uuid still returns true.
bool fromDBValue(AssetData& asset, int fieldID, const QVariant& value)
{
    switch (fieldID) {
    case AssetData::FieldAssetID:
        asset.setAssetID(value.toInt());
        return true;
    case AssetData::FieldAssetType:
        // NULL converts to 0 and negatives are raised to 0, so a record never gets a negative type
        // from a row.
        asset.setAssetType(std::max(value.toInt(), 0));
        return true;
    case AssetData::FieldComment:
        asset.setComment(value.toString());
        return true;
    case AssetData::FieldThumbnail:
        asset.setThumbnail(value.toString());
        return true;
    case AssetData::FieldUuid: {
        const QUuid uuid(value.toString());
        // Text that is no uuid leaves the record's uuid as it was instead of overwriting it with
        // null.
        if (!uuid.isNull())
            asset.setUuid(uuid);
        return true;
    }
    case AssetData::FieldLastModified:
        // A NULL column becomes an invalid QDateTime, the state createAsset takes as having no
        // time.
        asset.setLastModified(value.isNull() ? QDateTime() : dateTimeFromDatabase(value.toDateTime()));
        return true;
    case AssetData::FieldRevision:
        // NULL converts to 0, so NULL, 0 and negatives all read as -1, while 4 stays 4.
        asset.setRevision(value.toInt() > 0 ? value.toInt() : -1);
        return true;
    case AssetData::FieldNleID:
        asset.setNleID(value.toString());
        return true;
    case AssetData::FieldVersion:
        asset.setVersion(value.toInt() > 0 ? value.toInt() : -1);
        return true;
    case AssetData::FieldVersionCreationTime:
        asset.setVersionCreationTime(value.isNull() ? QDateTime() : dateTimeFromDatabase(value.toDateTime()));
        return true;
    case AssetData::FieldVersionCollectionUuid: {
        const QUuid uuid(value.toString());
        if (!uuid.isNull())
            asset.setVersionCollectionUuid(uuid);
        return true;
    }
    default:
        qCWarning(Database::lcRows) << "Can't convert from database value " << fieldID;
        return false;
    }
}

// Fills in what the record lacks, inserts the row, then stores the custom values, the origin site
// and the vendor data under the new id. False means that the row itself was not inserted.
bool createAsset(AssetData& asset)
{
    using namespace Database::AssetRowsInternal;
    // The defaults must be in place before the values are collected below. They stay in the
    // caller's record even if the insert fails, but without new marks.
    if (asset.uuid().isNull())
        setUnmarked(asset, AssetData::FieldUuid, [&asset] { asset.setUuid(newUuid()); });
    if (asset.revision() < 1)
        setUnmarked(asset, AssetData::FieldRevision, [&asset] { asset.setRevision(1); });
    if (!asset.lastModified().isValid())
        setUnmarked(asset, AssetData::FieldLastModified, [&asset] { asset.setLastModified(nowToTheSecond()); });

    // Gathered from the same array, in the same order, as the column names passed to
    // insertStatement; that is what pairs each value with its column.
    QList<QVariant> values;
    for (int field : insertFields)
        values.append(toDBValue(asset, field));
    // Filled by executeInsertQuery with the id of the new row, which all the later steps need.
    int id = -1;
    if (!executeInsertQuery(
            Database::RowStatements::insertStatement(QStringLiteral("corvanel.assets"),
                                                     columnsOf(std::begin(insertFields), std::end(insertFields))),
            connectionName, values, &id)) {
        qCWarning(Database::lcRows) << "failed to exec meta data insert query";
        return false;
    }
    asset.setAssetID(id);

    CustomMetaDataField::addAssetEntry(id);
    // False writes every custom value the record holds, marked or not, since this is the asset's
    // first store.
    writeCustomValues(asset, false);
    // From here the fields count as stored: a later updateAsset writes only what is marked after
    // this point.
    asset.clearSetFields();

    // Must follow setAssetID, because the link row is written with the id held in the record.
    storeOriginSite(asset);

    if (!asset.vendorData().isEmpty()) {
        SQL::VendorData::createForAsset(id, asset.vendorData());
        // The record ends up with the vendor data as read back from the database, not with the
        // copy it came with.
        asset.setVendorData(SQL::VendorData::getForAsset(id));
    }
    return true;
}

// A positive id wins over the uuid when both are given. The result is a default AssetData when
// neither is usable, no row matches or the row has the wrong width. With basicOnly the main row is
// all that is loaded: no custom values, type id or origin site.
AssetData getAsset(int assetID, const QUuid& uuid, bool basicOnly, bool fillCustom)
{
    using namespace Database::AssetRowsInternal;
    if (!isPositiveID(assetID) && uuid.isNull())
        return AssetData();
    const int columnCount = int(std::size(readFields));
    const QString columns = columnsOf(std::begin(readFields), std::end(readFields)).join(QLatin1Char(','));
    const bool byID = isPositiveID(assetID);
    const QList<QVariant> row = byID
        ? executeMultiColumnSelectQuery(
            QStringLiteral("SELECT %1 FROM corvanel.assets WHERE asset_id = '%2'").arg(columns).arg(assetID),
            connectionName, columnCount)
        : executeMultiColumnSelectQuery(QStringLiteral("SELECT %1 FROM corvanel.assets WHERE uuid = ?").arg(columns),
                                        connectionName, columnCount, {uuidToString(uuid)});
    if (row.isEmpty()) {
        if (uuid.isNull())
            qCDebug(Database::lcRows).noquote()
                << QStringLiteral("SQL::Asset::getAsset: no asset for id:%1").arg(assetID);
        else
            qCDebug(Database::lcRows).noquote()
                << QStringLiteral("SQL::Asset::getAsset: no asset for uuid:%1").arg(uuidToString(uuid));
        return AssetData();
    }
    // Checked before the loop below, because QList::at() requires a valid index.
    if (row.size() != columnCount) {
        if (uuid.isNull())
            qCWarning(Database::lcRows).noquote()
                << QStringLiteral("SQL::Asset::getAsset: incorrect number of values %1/%2 for id:%3")
                       .arg(row.size())
                       .arg(columnCount)
                       .arg(assetID);
        else
            qCWarning(Database::lcRows).noquote()
                << QStringLiteral("SQL::Asset::getAsset: incorrect number of values %1/%2 for uuid:%3")
                       .arg(row.size())
                       .arg(columnCount)
                       .arg(uuidToString(uuid));
        return AssetData();
    }

    AssetData asset;
    for (int i = 0; i < columnCount; ++i)
        fromDBValue(asset, readFields[i], row.at(i));
    if (basicOnly) {
        // The setters may have marked the fields just loaded; left marked, they would all be
        // written back by the next updateAsset.
        asset.clearSetFields();
        return asset;
    }

    // Taken from the row, since the caller may have given only a uuid.
    const int id = asset.assetID();
    asset.setCustom(CustomMetaDataField::assetValues(id, fillCustom));
    const int typeID = typeIDOf(id, asset.assetType());
    if (typeID != -1)
        setTypeID(asset, typeID);

    // Loading can write: an asset without a site link is linked to the local site, so the next
    // load finds that link.
    int siteID = siteForAsset(id);
    if (!isPositiveID(siteID)) {
        const Quarn::SiteData local = SQL::Sites::getLocalSite();
        if (local.isValid()) {
            linkToSite(id, local.id());
            siteID = local.id();
        }
    }
    // With neither a link nor a valid local site, siteID is still not positive, and isValid()
    // decides whether an origin site is set.
    Quarn::SiteData site = SQL::Sites::getSite(siteID);
    if (site.isValid()) {
        // The record's site is flagged as not local even when it is the local site linked just
        // above.
        site.setLocal(false);
        asset.setOriginSite(site);
    }
    asset.clearSetFields();
    return asset;
}

AssetData getAsset(int assetID, bool fillCustom)
{
    if (!isPositiveID(assetID))
        return AssetData();
    // The null uuid makes this a lookup by id alone, and basicOnly is off, so the surrounding data
    // is loaded too.
    return getAsset(assetID, QUuid(), false, fillCustom);
}

// Writes the marked columns, then the marked custom values and vendor data, and last raises the
// revision if there is reason to. With explicitRevision, the record's own revision and time are
// written like other columns and nothing is raised.
Database::UpdateResult updateAsset(AssetData& asset, bool explicitRevision)
{
    using namespace Database::AssetRowsInternal;
    if (asset.assetID() == -1) {
        qCWarning(Database::lcRows) << "SQL::Asset::updateAsset - no asset id - can't update fields";
        return Database::UpdateResult::Failed;
    }
    // Stands when no column needs writing, as when only custom values are marked.
    Database::UpdateResult result = Database::UpdateResult::Unchanged;
    bool revisionTouched = false;
    QStringList assignments;
    QList<QVariant> values;
    QList<int> fields = asset.setFields().values();
    // Gives the same statement text for the same marks, whatever order the set yields them in.
    std::sort(fields.begin(), fields.end());
    for (int field : qAsConst(fields)) {
        // The asset id is the key in the WHERE clause and vendor data has its own step below. Ids
        // above FieldVersionCollectionUuid are taken to have no column, so the numeric order of
        // the field ids matters here.
        if (field == AssetData::FieldAssetID || field == AssetData::FieldAssetTypeID
            || field == AssetData::FieldVendorData || field > AssetData::FieldVersionCollectionUuid)
            continue;
        // These two are left to updateRevision, which sets both in one statement. A mark on either
        // still forces the raise, even if no other column changes.
        if ((field == AssetData::FieldLastModified || field == AssetData::FieldRevision) && !explicitRevision) {
            revisionTouched = true;
            continue;
        }
        assignments.append(databaseFieldName(field) + QStringLiteral("=?"));
        values.append(toDBValue(asset, field));
    }
    if (!assignments.isEmpty()) {
        result = executeUpdateQuery(QStringLiteral("UPDATE corvanel.assets SET %1 WHERE ( asset_id='%2')")
                                        .arg(assignments.join(QStringLiteral(", ")))
                                        .arg(asset.assetID()),
                                    connectionName, values);
        // Leaves before the dependent writes and before the marks are cleared, so the same record
        // can be passed in again.
        if (result == Database::UpdateResult::Failed)
            return result;
    }
    // A changed custom value counts as a change of the asset, so it raises the revision even when
    // no column was written.
    if (writeCustomValues(asset, true) == Database::UpdateResult::Changed)
        result = Database::UpdateResult::Changed;
    // Vendor data is replaced as a whole. The removal comes first; in the other order it would
    // also hit the entries just created.
    if (asset.isFieldSet(AssetData::FieldVendorData)) {
        SQL::VendorData::removeForAsset(asset.assetID());
        SQL::VendorData::createForAsset(asset.assetID(), asset.vendorData());
    }
    // A changed comment raises the revision through result. A mark on the revision alone raises it
    // through revisionTouched, although result is still Unchanged. With neither, the revision
    // stays.
    if (!explicitRevision && (revisionTouched || result == Database::UpdateResult::Changed)) {
        const int revision = updateRevision(asset.assetID());
        if (revision > 0)
            asset.setRevision(revision);
    }
    // Comes after setRevision, so the raised revision leaves no mark behind.
    asset.clearSetFields();
    return result;
}

int updateRevision(int assetID)
{
    if (!isPositiveID(assetID))
        return -1;
    // LAST_INSERT_ID(expr) hands the value the statement wrote back to this connection alone, so that two
    // clients bumping one asset at once get two revisions.
    int revision = 0;
    // An UPDATE sent through the insert helper, because that helper hands back the last insert id,
    // which is where the new revision arrives. A stored NULL or 0 gives 1, and 4 gives 5.
    const bool ok = executeInsertQuery(
        QStringLiteral("UPDATE corvanel.assets SET last_modified=?, revision=LAST_INSERT_ID(IF(revision IS NULL OR "
                       "revision < 1, 1, revision + 1)) WHERE ( asset_id='%1')")
            .arg(assetID),
        Database::AssetRowsInternal::connectionName,
        {dateTimeToDatabase(Database::AssetRowsInternal::nowToTheSecond())}, &revision);
    if (!ok) {
        qCWarning(Database::lcRows) << "SQL::Asset::updateRevision: executeUpdateQuery failed";
        return -1;
    }
    // The statement yields 1 or more, so a smaller value means that no new revision came back.
    if (revision < 1) {
        qCDebug(Database::lcRows) << "SQL::Asset::updateRevision: executeUpdateQuery was noop - same asset? id:"
                                  << assetID;
        return -1;
    }
    return revision;
}

bool deleteAsset(int assetID)
{
    // Folds three outcomes into two: Kept and Failed both give false.
    return deleteAssetChecked(assetID) == Database::RowStatements::Removal::Removed;
}

Database::RowStatements::Removal deleteAssetChecked(int assetID)
{
    // Kept means that nothing was attempted.
    if (!isPositiveID(assetID))
        return Database::RowStatements::Removal::Kept;
    // The result is held back instead of ending the function: the asset row is deleted even when
    // this step failed, and Failed is reported afterwards.
    const bool vendorDataRemoved = SQL::VendorData::removeForAssetChecked(assetID);
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.assets WHERE asset_id = ?"),
                      Database::AssetRowsInternal::connectionName, {assetID})) {
        qCWarning(Database::lcRows) << "Failed to remove asset data from corvanel database";
        return Database::RowStatements::Removal::Failed;
    }
    return vendorDataRemoved ? Database::RowStatements::Removal::Removed : Database::RowStatements::Removal::Failed;
}

// Unlinks the file from the asset its own row names, then deletes that asset unless it is the
// primary one.
bool deleteAssetForFile(int fileID, int primaryAssetID)
{
    using namespace Database::AssetRowsInternal;
    const int assetID = countOf(QStringLiteral("SELECT asset_id FROM corvanel.files WHERE file_id = '%1'").arg(fileID));
    // A file that names no asset has nothing to delete, which counts as success.
    if (!isPositiveID(assetID))
        return true;
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.link_files_assets WHERE file_id='%1' AND asset_id='%2'")
                          .arg(fileID)
                          .arg(assetID),
                      connectionName))
        return false;
    // If the file names asset 40 and the primary is 7, asset 40 is deleted. If the primary is 40
    // too, only the link is gone, the asset stays and the result is false.
    if (assetID != primaryAssetID)
        return executeQuery(QStringLiteral("DELETE FROM corvanel.assets WHERE asset_id='%1'").arg(assetID),
                            connectionName);
    qCWarning(Database::lcRows) << "deleteAssetForFile: secondary file was already linked to primary asset";
    return false;
}

// Inserts a link row only when neither the clip nor the image is linked to any file yet and this
// file has no row with both left NULL. Otherwise it updates the rows of this file. At least one of
// the three target ids must be valid.
bool ensureLinks(int fileID, int assetID, int clipID, int imageID)
{
    using namespace Database::AssetRowsInternal;
    if (!isPositiveID(fileID)) {
        qCWarning(Database::lcRows) << "no file_id specified to link to" << assetID << clipID << imageID;
        return false;
    }
    if (!isPositiveID(assetID) && !isPositiveID(clipID) && !isPositiveID(imageID)) {
        qCWarning(Database::lcRows) << "nothing to link the file to" << assetID << clipID << imageID;
        return false;
    }
    bool clipLinked = false;
    // The id test comes first, so no query runs when no clip is given.
    if (isPositiveID(clipID)
        && countOf(QStringLiteral("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE clip_id='%1'").arg(clipID))
            >= 1) {
        qCWarning(Database::lcRows) << "already have link for clip" << fileID << assetID << clipID;
        clipLinked = true;
    }
    bool imageLinked = false;
    if (isPositiveID(imageID)
        && countOf(QStringLiteral("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE image_id='%1'").arg(imageID))
            > 0) {
        qCWarning(Database::lcRows) << "already have link for image" << fileID << assetID << imageID;
        imageLinked = true;
    }
    // A row with both columns NULL links the file to its asset alone, and it is completed rather
    // than joined by a second one. If file 5 has the single row (5, 9, NULL, NULL) and clip 3 is
    // passed, the count is 1, so the UPDATE below puts 3 into that row.
    if (!imageLinked && !clipLinked
        && countOf(QStringLiteral("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id='%1' AND image_id IS "
                                  "NULL AND clip_id IS NULL")
                       .arg(fileID))
            < 1) {
        // An id that isn't given goes in as NULL, which is what the count above looks for on a
        // later call.
        if (!executeInsertQuery(QStringLiteral("INSERT INTO corvanel.link_files_assets ( file_id, asset_id, clip_id, "
                                               "image_id ) VALUES( ?,?,?,? )"),
                                connectionName,
                                {fileID, assetID, isPositiveID(clipID) ? QVariant(clipID) : QVariant(),
                                 isPositiveID(imageID) ? QVariant(imageID) : QVariant()})) {
            qCWarning(Database::lcRows) << "SQL::Asset::ensureLinks failed to exec link insert query";
            return false;
        }
        return true;
    }
    // Statement and values grow together, so each placeholder meets its value. With clip 3 and no
    // image, the SET part is asset_id and clip_id, and the values are asset, 3, file. A column
    // whose id isn't given keeps its stored value.
    QString statement = QStringLiteral("UPDATE corvanel.link_files_assets SET asset_id=?");
    QList<QVariant> values{assetID};
    if (isPositiveID(clipID)) {
        statement += QStringLiteral(", clip_id = ?");
        values.append(clipID);
    }
    if (isPositiveID(imageID)) {
        statement += QStringLiteral(", image_id = ?");
        values.append(imageID);
    }
    statement += QStringLiteral(" WHERE( file_id=? )");
    // Last, because the placeholder in the WHERE clause is the last one.
    values.append(fileID);
    // Unchanged is success too: linking again what is already linked is no error.
    if (executeUpdateQuery(statement, connectionName, values) == Database::UpdateResult::Failed) {
        qCWarning(Database::lcRows) << "SQL::Asset::ensureLinks failed to exec link update query";
        return false;
    }
    return true;
}

bool ensureLinks(int fileID, int assetID, int clipID)
{
    // Stricter than the four-argument form, which is content with any one of its target ids.
    if (!isPositiveID(fileID) || !isPositiveID(assetID) || !isPositiveID(clipID))
        return false;
    return ensureLinks(fileID, assetID, clipID, -1);
}

bool ensureLinks(int fileID, int assetID)
{
    if (!isPositiveID(fileID) || !isPositiveID(assetID))
        return false;
    // The two -1 values stand for no clip and no image.
    return ensureLinks(fileID, assetID, -1, -1);
}

bool linkToSite(int assetID, int siteID)
{
    using namespace Database::AssetRowsInternal;
    if (!isPositiveID(assetID) || !isPositiveID(siteID)) {
        qCWarning(Database::lcRows) << "Asset::linkToSite: invalid asset or site id" << siteID << assetID;
        return false;
    }
    // Looks for this exact pair, so an asset can be linked to several sites, while repeating a
    // call adds no second row and still returns true.
    const int count
        = countOf(QStringLiteral("SELECT COUNT(*) FROM corvanel.link_assets_sites WHERE site_id=? AND asset_id=?"),
                  {siteID, assetID});
    if (count > 0) {
        qCWarning(Database::lcRows) << "Asset::linkToSite: already have link (site_id, asset_id, count)" << siteID
                                    << assetID << count;
        return true;
    }
    if (!executeInsertQuery(
            QStringLiteral("INSERT INTO corvanel.link_assets_sites ( site_id, asset_id ) VALUES ( ?, ? )"),
            connectionName, {siteID, assetID})) {
        qCWarning(Database::lcRows) << "Asset::linkToSite: failed to insert";
        return false;
    }
    return true;
}

int assetType(int assetID)
{
    // Gives 0 for an invalid id, the same value fromDBValue gives for a NULL type.
    if (!isPositiveID(assetID))
        return 0;
    return Database::AssetRowsInternal::countOf(
        QStringLiteral("SELECT asset_type FROM corvanel.assets WHERE asset_id = '%1'").arg(assetID));
}

int siteForAsset(int assetID)
{
    const QList<int> ids = executeIntListSelectQuery(
        QStringLiteral("SELECT site_id FROM corvanel.link_assets_sites WHERE asset_id = '%1'").arg(assetID),
        Database::AssetRowsInternal::connectionName);
    // With several linked sites, the first row the server returns wins, as the query sets no
    // order. The -1 makes getAsset fall back to the local site.
    return ids.isEmpty() ? -1 : ids.first();
}

bool clipHasLinks(int clipID)
{
    // Counts the clip's rows under any file, the same test ensureLinks makes before an insert.
    return Database::AssetRowsInternal::countOf(
               QStringLiteral("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE clip_id='%1'").arg(clipID))
        > 0;
}

bool fileHasLinks(int fileID)
{
    // Counts all rows of the file, those with a clip or an image included, unlike the narrower
    // count in ensureLinks.
    return Database::AssetRowsInternal::countOf(
               QStringLiteral("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id='%1'").arg(fileID))
        > 0;
}

// Writes the values one key at a time and sums up the outcomes. A failure does not stop the loop,
// so the remaining keys are still tried.
Database::UpdateResult writeCustomValues(const AssetData& asset, bool markedOnly)
{
    QStringList keys = markedOnly ? asset.setCustomKeys().values() : asset.custom().keys();
    // Fixes the order of the writes, whatever order the keys come in.
    std::sort(keys.begin(), keys.end());
    bool failed = false;
    bool changed = false;
    for (const QString& key : qAsConst(keys))
        noteUpdateResult(CustomMetaDataField::setAssetValue(asset.assetID(), key, asset.customValue(key)), &failed,
                         &changed);
    // Failed outranks Changed: for three keys that give Changed, Failed and Unchanged, the result
    // is Failed although the first value was written.
    return failed ? Database::UpdateResult::Failed
        : changed ? Database::UpdateResult::Changed
                  : Database::UpdateResult::Unchanged;
}

} // namespace SQL::Asset
