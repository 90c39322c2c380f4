/*
 * Translates a media file record to and from its row in corvanel.files and keeps that row tied to
 * an asset. databaseFieldName, toDBValue and fromDBValue handle one field at a time by its number;
 * createFileData and getFileData loop over those numbers to build whole statements and records.
 * Creation runs in one transaction: look up the hash, insert or adopt a row, make and link the
 * asset, commit. The remaining functions are short look-ups, updates and deletes, and the asset's
 * own rows are left to SQL::Asset.
 */
#include "database/file/FileRows.h"

#include "core/util/Uuid.h"
#include "database/DatabaseLogging.h"
#include "database/asset/AssetRows.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"
#include "database/rows/RowStatements.h"

#include <QtCore/QDebug>

namespace Database::FileRowsInternal {

const QString connectionName = QStringLiteral("corvanel");
// Bounds the loops over field numbers 0 to 7 and is the row size getFileData expects. A further
// field needs a higher count here as well as its cases in the switches below, or it never reaches
// the statements.
const int fieldCount = 8;

// Names come out in field number order. createFileData collects its values and getFileData reads
// its row in that same order, which is what pairs each value with its column.
QStringList columnNames()
{
    QStringList columns;
    for (int field = 0; field < fieldCount; ++field)
        columns.append(SQL::FileData::databaseFieldName(field));
    return columns;
}

// The row of a file by its content hash as stored; -1 when there is none.
int fileIdWithStoredHash(const QByteArray& hash)
{
    if (hash.isEmpty())
        return -1;
    // The bytes are compared as they stand, unlike in fileIDForHash, which takes a Hash and
    // searches for its versioned string.
    const int id = executeSingleIntResultQuery(QStringLiteral("SELECT file_id FROM corvanel.files WHERE hash = ?"),
                                               connectionName, {hash});
    return id > 0 ? id : -1;
}

} // namespace Database::FileRowsInternal

namespace SQL::FileData {

using Quarn::FileData;

// The name goes into the SELECT column list as it stands. An unknown number gives a warning and an
// empty name, which would leave a gap in that list.
QString databaseFieldName(int fieldID)
{
    switch (fieldID) {
    case FileData::FieldCreated:
        return QStringLiteral("created");
    case FileData::FieldModified:
        return QStringLiteral("modified");
    case FileData::FieldOwner:
        return QStringLiteral("owner");
    case FileData::FieldType:
        return QStringLiteral("type");
    case FileData::FieldFileSize:
        return QStringLiteral("filesize");
    case FileData::FieldHash:
        return QStringLiteral("hash");
    case FileData::FieldAssetID:
        return QStringLiteral("asset_id");
    case FileData::FieldPlaceholder:
        return QStringLiteral("is_placeholder");
    default:
        qCWarning(Database::lcRows) << "Don't know field name for " << fieldID;
        return QString();
    }
}

QVariant toDBValue(int fieldID, const FileData& file)
{
    switch (fieldID) {
    case FileData::FieldCreated:
        // Times pass through dateTimeToDatabase here and back through dateTimeFromDatabase in
        // fromDBValue; the two have to stay a pair.
        return dateTimeToDatabase(file.created());
    case FileData::FieldModified:
        return dateTimeToDatabase(file.modified());
    case FileData::FieldOwner:
        return file.owner();
    case FileData::FieldType:
        // Lower case is what gets stored: a type named MXF is written as mxf, and fromDBValue
        // hands that text to FileType::fromSuffix.
        return file.type().name().toLower();
    case FileData::FieldFileSize:
        return file.fileSize();
    case FileData::FieldHash:
        // Hashes are unique in the table, so placeholders without one cannot share an empty value.
        // Each gets placeholder_ plus a new uuid, different on every call, while the record itself
        // keeps its empty hash.
        if (file.isPlaceholder() && file.hash().isEmpty())
            return QByteArray(QByteArray("placeholder_") + uuidToString(newUuid()).toLatin1());
        return file.hash();
    case FileData::FieldAssetID: {
        const int assetID = file.assetData().assetID();
        // Without a valid id the column becomes NULL rather than -1; getFileData turns NULL back
        // into -1.
        return isPositiveID(assetID) ? QVariant(assetID) : QVariant();
    }
    case FileData::FieldPlaceholder:
        return file.isPlaceholder();
    default:
        qCWarning(Database::lcRows) << "Can't convert to database value " << fieldID;
        return QVariant();
    }
}

// The result says whether the field number has a conversion, not whether the value was meaningful:
// a NULL date becomes an empty QDateTime and still gives true.
bool fromDBValue(QVariant value, int fieldID, FileData& file)
{
    switch (fieldID) {
    case FileData::FieldCreated:
        file.setCreated(value.isNull() ? QDateTime() : dateTimeFromDatabase(value.toDateTime()));
        return true;
    case FileData::FieldModified:
        file.setModified(value.isNull() ? QDateTime() : dateTimeFromDatabase(value.toDateTime()));
        return true;
    case FileData::FieldOwner:
        file.setOwner(value.toString());
        return true;
    case FileData::FieldType: {
        const QString text = value.toString();
        // An empty type leaves the type the record already has.
        if (!text.isEmpty())
            file.setType(FileType::fromSuffix(text));
        return true;
    }
    case FileData::FieldFileSize:
        file.setFileSize(value.toLongLong());
        return true;
    case FileData::FieldHash:
        file.setHash(value.toByteArray());
        return true;
    case FileData::FieldPlaceholder:
        file.setPlaceholder(value.toBool());
        return true;
    default:
        qCWarning(Database::lcRows) << "Can't convert from database value " << fieldID;
        return false;
    }
}

// The file row comes before the asset because the asset is given the file's id first; a separate
// UPDATE then links the two. The record can already carry a file id when the result is false.
bool createFileData(FileData& file, bool createAsset)
{
    using namespace Database::FileRowsInternal;
    // A placeholder may come without a hash because toDBValue makes one up for it.
    if (!file.isPlaceholder() && file.hash().isEmpty()) {
        qCWarning(Database::lcRows)
            << "SQL::FileData::createFileData - attempting to create file without hash information";
        return false;
    }
    // The file row, its asset and their link are written together or not at all.
    Database::RowStatements::openForTransaction(connectionName);
    Database::Transaction transaction(connectionName);
    if (!transaction.isActive())
        return false;
    QList<QVariant> values;
    // The values are fixed before any asset is made, so the id of a new asset is not among them
    // and has to be written later by the UPDATE.
    for (int field = 0; field < fieldCount; ++field)
        values.append(toDBValue(field, file));
    // A file the library knows already (the same content, copied or on a card seen before) keeps its row:
    // it is looked up before the insert, which would only fail on the row's unique hash.
    int existing = file.isPlaceholder() ? -1 : fileIdWithStoredHash(file.hash());
    int id = -1;
    // The insert runs only when the look-up found nothing: with existing at 12 the condition is
    // already false, and the else branch adopts row 12.
    if (!isPositiveID(existing)
        && executeInsertQuery(Database::RowStatements::insertStatement(QStringLiteral("corvanel.files"), columnNames()),
                              connectionName, values, &id)) {
        file.setFileID(id);
        file.assetData().setAsFile(id);
    } else {
        // Another client may have stored the same file since the look-up.
        if (!isPositiveID(existing))
            existing = fileIDForHash(Quarn::Hash::fromVersionedString(file.hash()));
        if (!isPositiveID(existing)) {
            qCWarning(Database::lcRows) << "SQL::FileData::createFileData - insert query failed!";
            return false;
        }
        qCDebug(Database::lcRows) << "SQL::FileData::createFileData - found existing file with matching hash";
        file.setFileID(existing);
        file.assetData().setAsFile(existing);
        // The adopted row may have an asset already. If row 12 points to asset 40, the record
        // takes over asset 40 and createAsset is switched off, so the file does not get a second
        // one. If it points to none, the caller's choice stands.
        const int assetID = executeSingleIntResultQuery(
            QStringLiteral("SELECT asset_id FROM corvanel.files WHERE file_id = '%1'").arg(existing), connectionName);
        if (isPositiveID(assetID)) {
            file.setAssetData(SQL::Asset::getAsset(assetID, false));
            // setAssetData has just replaced the asset data marked above, so the file id is set on
            // it again.
            file.assetData().setAsFile(existing);
            createAsset = false;
        }
    }

    if (createAsset) {
        file.assetData().setAssetType(Quarn::AssetData::TypeFile);
        if (!SQL::Asset::createAsset(file.assetData()))
            return false;
        if (executeUpdateQuery(QStringLiteral("UPDATE corvanel.files SET asset_id=? WHERE ( file_id=?)"),
                               connectionName, {file.assetData().assetID(), file.fileID()})
            == Database::UpdateResult::Failed) {
            qCDebug(Database::lcRows) << "SQL::FileData::createFileData - failed to link file to new asset";
            return false;
        }
    }
    if (!isPositiveID(file.fileID()))
        return false;
    // Normally reached when the caller asked for no asset and neither the record nor an adopted
    // row had one. The result is then false although the record holds its file id.
    if (!isPositiveID(file.assetData().assetID())) {
        // Asked for no asset: the row alone is the whole of it.
        transaction.commit();
        return false;
    }
    if (!SQL::Asset::ensureLinks(file.fileID(), file.assetData().assetID()))
        return false;
    if (transaction.commit())
        return true;
    // The reply to the commit was lost: the file is stored when its row is there.
    return transaction.commitOutcomeUnknown()
        && executeSingleIntResultQuery(QStringLiteral("SELECT COUNT(*) FROM corvanel.files WHERE file_id=?"),
                                       connectionName, {file.fileID()})
        == 1;
}

// Reads the row with one SELECT, then loads the asset by the id found in it; fillCustom only
// matters to that second step.
FileData getFileData(int fileID, bool fillCustom)
{
    using namespace Database::FileRowsInternal;
    if (!isPositiveID(fileID))
        return FileData();
    const QList<QVariant> row = executeMultiColumnSelectQuery(
        QStringLiteral("SELECT %1 FROM corvanel.files WHERE file_id = ?").arg(columnNames().join(QLatin1Char(','))),
        connectionName, fieldCount, {fileID});
    if (row.isEmpty()) {
        qCDebug(Database::lcRows) << "SQL::FileData::getFileData: no file with id" << fileID;
        return FileData();
    }
    if (row.size() != fieldCount) {
        qCWarning(Database::lcRows) << "SQL::FileData::getFileData: incorrect number of values";
        return FileData();
    }
    FileData file;
    file.setFileID(fileID);
    int assetID = -1;
    for (int field = 0; field < fieldCount; ++field) {
        // fromDBValue has no case for the asset id, so it is set aside here and resolved to a
        // whole asset after the loop.
        if (field == FileData::FieldAssetID)
            assetID = row.at(field).isNull() ? -1 : row.at(field).toInt();
        else
            fromDBValue(row.at(field), field, file);
    }
    // Undoes what toDBValue made up, so the caller sees an empty hash again. A placeholder stored
    // with a real hash keeps it.
    if (file.isPlaceholder() && file.hash().startsWith("placeholder"))
        file.setHash(QByteArray());
    file.setAssetData(SQL::Asset::getAsset(assetID, fillCustom));
    // Has to follow the setters above, so that loading a row does not count as setting its fields.
    file.clearSetFields();
    return file;
}

// An invalid hash gives -1 without a statement. createFileData also calls this after a failed
// insert, to find a row stored in the meantime.
int fileIDForHash(const Quarn::Hash& hash)
{
    if (!hash.isValid())
        return -1;
    const int id = executeSingleIntResultQuery(QStringLiteral("SELECT file_id FROM corvanel.files WHERE hash = ?"),
                                               Database::FileRowsInternal::connectionName, {hash.toVersionedString()});
    return isPositiveID(id) ? id : -1;
}

QList<int> fileIDsForAsset(int assetID)
{
    return executeIntListSelectQuery(
        QStringLiteral("SELECT file_id FROM corvanel.files WHERE asset_id = '%1'").arg(assetID),
        Database::FileRowsInternal::connectionName);
}

// The statement behind this sets no order, so with several files on one asset callers cannot count
// on getting a particular one.
int fileIDForAsset(int assetID)
{
    const QList<int> ids = fileIDsForAsset(assetID);
    return ids.isEmpty() ? -1 : ids.first();
}

// The asset id is taken from the record, not read from the table: a record loaded before its file
// was linked to another asset still names the earlier one.
bool deleteFileAsset(FileData file)
{
    return SQL::Asset::deleteAsset(file.assetData().assetID());
}

} // namespace SQL::FileData

namespace SQL::File {

// Changes only the asset_id column of the file row; unlike createFileData it does not call
// SQL::Asset::ensureLinks.
bool linkToAsset(int fileID, int assetID)
{
    if (!isPositiveID(assetID) || !isPositiveID(fileID)) {
        qCWarning(Database::lcRows) << "SQL::File::linkToAsset: invalid ids supplied: file:" << fileID
                                    << "asset:" << assetID;
        return false;
    }
    return executeUpdateQuery(QStringLiteral("UPDATE corvanel.files SET asset_id=? WHERE file_id=?"),
                              Database::FileRowsInternal::connectionName, {assetID, fileID})
        != Database::UpdateResult::Failed;
}

} // namespace SQL::File

namespace SQL {

bool removeFromDatabase(int fileID)
{
    // Only -1 is turned away here; other ids, 0 included, go on to the statement.
    if (fileID == -1)
        return false;
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.files WHERE file_id = ?"),
                      Database::FileRowsInternal::connectionName, {fileID})) {
        qCWarning(Database::lcRows) << "SQL::removeFromDatabase: failed to remove file from corvanel database";
        return false;
    }
    return true;
}

} // namespace SQL
