/*
 * Reads and writes values in two tables whose columns are defined at run time by the rows of
 * custom_fields. Table, key column and column key become part of the SQL text, so recordKindOf
 * checks the first two, and fieldsFor and isPlainColumnKey settle which column keys may be used.
 * Reads then pass through selectValues and valuesFromRow, where fromStoredForm turns stored values
 * back into the types of their fields, undoing the conversions setValue makes. Field definitions
 * are queried again on each call that needs them, not cached. The asset and log entry functions
 * only supply the matching table and key names.
 */
#include "database/custom/CustomFieldRows.h"

#include "database/DatabaseLogging.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "records/json/JsonText.h"

#include <QtCore/QDebug>
#include <QtCore/QSet>

namespace Database::CustomFieldRowsInternal {

const QString connectionName = QStringLiteral("quarn_custom");
// Each table name belongs with the key name that follows it. recordKindOf refuses a mixed pair,
// such as the asset table with log_entry_id.
const QString assetTable = QStringLiteral("link_custom_asset_meta_data");
const QString assetKey = QStringLiteral("asset_id");
const QString logEntryTable = QStringLiteral("link_custom_log_entry_data");
const QString logEntryKey = QStringLiteral("log_entry_id");

// The record kind of a value table with its key column; -1, with a warning, for any other pair.
int recordKindOf(const QString& valueTable, const QString& keyColumn, const char* caller)
{
    if (valueTable == assetTable && keyColumn == assetKey)
        return Quarn::CustomMetaDataFieldData::ExtendsAssets;
    if (valueTable == logEntryTable && keyColumn == logEntryKey)
        return Quarn::CustomMetaDataFieldData::ExtendsLogs;
    qCWarning(Database::lcRows) << caller << "- not a custom value table:" << valueTable << keyColumn;
    return -1;
}

// Backticks let a key that is also an SQL word, such as order, stand as a column name. A backtick
// inside the key is not escaped, so the key must have passed isPlainColumnKey first.
QString quoted(const QString& columnKey)
{
    return QLatin1Char('`') + columnKey + QLatin1Char('`');
}

// Strings, string lists and date-times have no filler and stay invalid even with fill set, so
// callers that ask for filling must still expect invalid values for those types.
QVariant missingValue(int type, bool fill)
{
    if (!fill)
        return QVariant();
    switch (type) {
    case QMetaType::Bool:
        return false;
    case QMetaType::Int:
        return 0;
    case QMetaType::Double:
        return 0.0;
    default:
        return QVariant();
    }
}

QVariant fromStoredForm(const QVariant& stored, int type)
{
    switch (type) {
    case QMetaType::QDateTime: {
        const QDateTime time = stored.toDateTime();
        // A value that cannot be read as a date-time is returned as stored instead of being
        // replaced by an invalid time.
        return time.isValid() ? QVariant(dateTimeFromDatabase(time)) : stored;
    }
    case QMetaType::Bool:
        // Only numbers above zero count as true: 1 gives true, 0 and -1 give false.
        return stored.toInt() > 0;
    case QMetaType::QString: {
        // A text field may hold a JSON array. Only text that starts with [ and ends with ] is
        // parsed, so a leading space is enough to keep it as plain text. Bracketed text whose
        // parse gives no valid value is also returned as stored.
        const QByteArray bytes = stored.toByteArray();
        if (!bytes.startsWith('[') || !bytes.endsWith(']'))
            return stored;
        const QVariant parsed = jsonToVariant(bytes);
        if (!parsed.isValid())
            return stored;
        if (parsed.userType() == QMetaType::QVariantList || parsed.userType() == QMetaType::QStringList) {
            // Short lists collapse to plain text: [] becomes an empty string and ["a"] becomes a.
            const QStringList list = parsed.toStringList();
            if (list.isEmpty())
                return QString();
            if (list.size() == 1)
                return list.first();
        }
        // A list of two or more, such as ["a","b"], is returned as a list, so a caller reading a
        // QString field must be ready for a list value.
        return parsed;
    }
    case QMetaType::QStringList:
        // Reverses the JSON text that setValue writes for string lists.
        return jsonToVariant(stored.toByteArray());
    default:
        return stored;
    }
}

// The fields usable in statements on the table of the record kind: those that custom_fields lists for
// that kind under a plain column key. The others are dropped with a warning.
QList<Quarn::CustomMetaDataFieldData> listedFields(const QList<Quarn::CustomMetaDataFieldData>& fields, int recordKind,
                                                   const char* caller)
{
    // Collecting the keys in a set needs one query for the whole field list instead of one per
    // field. Only the keys are compared; the type used later for conversion is the one in the
    // caller's field, not the one in custom_fields.
    QSet<QString> listed;
    for (const Quarn::CustomMetaDataFieldData& field : CustomMetaDataField::fieldsFor(recordKind))
        listed.insert(field.dbKey());
    QList<Quarn::CustomMetaDataFieldData> result;
    for (const Quarn::CustomMetaDataFieldData& field : fields) {
        if (listed.contains(field.dbKey()) && CustomMetaDataField::isPlainColumnKey(field.dbKey()))
            result.append(field);
        else
            qCWarning(Database::lcRows) << caller << "- not a custom field of record kind" << recordKind << ":"
                                        << field.dbKey();
    }
    return result;
}

QVariantMap selectValues(const QString& valueTable, const QString& keyColumn, int recordID,
                         const QList<Quarn::CustomMetaDataFieldData>& fields, bool fill)
{
    // Without columns the SELECT would not be valid SQL. The empty map also leaves the missing
    // values prepared by values() untouched.
    if (fields.isEmpty())
        return QVariantMap();
    QStringList columns;
    for (const Quarn::CustomMetaDataFieldData& field : fields)
        columns.append(quoted(field.dbKey()));
    // The first arg call fills %1 to %3 in one pass and the record id then takes %4. Fields width
    // and note for asset 7 give SELECT `width`,`note` FROM
    // quarn_custom.link_custom_asset_meta_data WHERE( asset_id='7' ). The columns follow the order
    // of the fields, which valuesFromRow relies on to match them by position.
    const QList<QVariant> row
        = executeMultiColumnSelectQuery(QStringLiteral("SELECT %1 FROM quarn_custom.%2 WHERE( %3='%4' )")
                                            .arg(columns.join(QLatin1Char(',')), valueTable, keyColumn)
                                            .arg(recordID),
                                        connectionName, fields.size());
    return CustomMetaDataField::valuesFromRow(fields, row, fill);
}

} // namespace Database::CustomFieldRowsInternal

namespace CustomMetaDataField {

bool isPlainColumnKey(const QString& columnKey)
{
    if (columnKey.isEmpty() || columnKey.size() > 64)
        return false;
    for (const QChar c : columnKey) {
        const ushort u = c.unicode();
        // Only ASCII letters count, so an accented letter fails as a space, a hyphen or a backtick
        // does: cam_2 passes, cam-2 does not.
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        if (!plain)
            return false;
    }
    return true;
}

QList<Quarn::CustomMetaDataFieldData> fieldsFor(int recordKind)
{
    const QList<QList<QVariant>> rows
        = executeMultiRowSelectQuery(QStringLiteral("SELECT custom_field_id, custom_field_uuid, column_key, type FROM "
                                                    "quarn_custom.custom_fields WHERE ( extends=? )"),
                                     Database::CustomFieldRowsInternal::connectionName, 4, {recordKind});
    QList<Quarn::CustomMetaDataFieldData> fields;
    for (const QList<QVariant>& row : rows) {
        // Rows of another length are skipped, which keeps the four at() calls below within range.
        if (row.size() != 4)
            continue;
        Quarn::CustomMetaDataFieldData field;
        field.setID(row.at(0).toInt());
        field.setUuid(QUuid(row.at(1).toString()));
        field.setDbKey(row.at(2).toString());
        // The type column holds a Qt type name, so "bool" becomes QMetaType::Bool, the id the
        // switches above compare with. A name Qt does not know gives 0, which those switches send
        // to their default branch.
        field.setType(int(QVariant::nameToType(row.at(3).toString().toLatin1().constData())));
        // The query already restricts rows to this record kind, so the value is copied from the
        // argument instead of being selected.
        field.setExtends(recordKind);
        fields.append(field);
    }
    return fields;
}

bool hasEntry(const QString& valueTable, const QString& keyColumn, int recordID)
{
    if (Database::CustomFieldRowsInternal::recordKindOf(valueTable, keyColumn, "CustomMetaDataField::hasEntry") < 0)
        return false;
    // COUNT(*) yields a number even when no row matches, so a record without a row gives 0 and the
    // result is false.
    return executeSingleIntResultQuery(QStringLiteral("SELECT COUNT(*) FROM quarn_custom.%1 WHERE( %2='%3')")
                                           .arg(valueTable, keyColumn)
                                           .arg(recordID),
                                       Database::CustomFieldRowsInternal::connectionName)
        > 0;
}

int addEntry(const QString& valueTable, const QString& keyColumn, int recordID)
{
    if (Database::CustomFieldRowsInternal::recordKindOf(valueTable, keyColumn, "CustomMetaDataField::addEntry") < 0)
        return 0;
    // Looking first keeps a repeated call from inserting a second row for the same record.
    if (hasEntry(valueTable, keyColumn, recordID))
        return 2;
    // Only the key column is given a value; the field columns start with whatever default the
    // table defines.
    if (!executeInsertQuery(
            QStringLiteral("INSERT INTO quarn_custom.%1 (%2 ) VALUES( '%3' )").arg(valueTable, keyColumn).arg(recordID),
            Database::CustomFieldRowsInternal::connectionName)) {
        qCWarning(Database::lcRows) << "Failed to add CustomMetaDataField database entry";
        return 0;
    }
    return 1;
}

QVariantMap values(const QString& valueTable, const QString& keyColumn, int recordID,
                   const QList<Quarn::CustomMetaDataFieldData>& fields, bool fill)
{
    using namespace Database::CustomFieldRowsInternal;
    // A record id that is not positive gives an empty map, unlike a refused table below, which
    // still gives an entry per requested field.
    if (!isPositiveID(recordID) || fields.isEmpty())
        return QVariantMap();
    const int kind = recordKindOf(valueTable, keyColumn, "CustomMetaDataField::values");
    // For a refused table the usable list is empty, so no SELECT is run, but the function carries
    // on to return the missing values.
    const QList<Quarn::CustomMetaDataFieldData> usable = kind < 0
        ? QList<Quarn::CustomMetaDataFieldData>()
        : listedFields(fields, kind, "CustomMetaDataField::values");
    // The map is first filled for every requested field and then overwritten with what was read,
    // so dropped fields keep their key. With fill set, an Int field a stored as 5 and an unlisted
    // Int field b give a = 5 and b = 0.
    QVariantMap result;
    for (const Quarn::CustomMetaDataFieldData& field : fields)
        result.insert(field.dbKey(), missingValue(field.type(), fill));
    const QVariantMap read = selectValues(valueTable, keyColumn, recordID, usable, fill);
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

QVariantMap values(int recordKind, const QString& valueTable, const QString& keyColumn, int recordID, bool fill)
{
    using namespace Database::CustomFieldRowsInternal;
    if (!isPositiveID(recordID))
        return QVariantMap();
    const int tableKind = recordKindOf(valueTable, keyColumn, "CustomMetaDataField::values");
    if (tableKind != recordKind) {
        // recordKindOf has already warned about an unknown table, so this warning is kept for a
        // known table of the other kind, such as the asset table asked for log values.
        if (tableKind >= 0)
            qCWarning(Database::lcRows) << "CustomMetaDataField::values -" << valueTable
                                        << "holds no values of record kind" << recordKind;
        return QVariantMap();
    }
    // These fields come straight from custom_fields, so only the form of the key is tested. A
    // field with an unusable key is absent from the result, whereas the overload above would give
    // it a missing value.
    QList<Quarn::CustomMetaDataFieldData> fields;
    for (const Quarn::CustomMetaDataFieldData& field : fieldsFor(recordKind)) {
        if (isPlainColumnKey(field.dbKey()))
            fields.append(field);
        else
            qCWarning(Database::lcRows) << "CustomMetaDataField::values - unusable column key:" << field.dbKey();
    }
    return selectValues(valueTable, keyColumn, recordID, fields, fill);
}

QVariantMap valuesFromRow(const QList<Quarn::CustomMetaDataFieldData>& fields, const QVariantList& row, bool fill)
{
    QVariantMap result;
    // Position is the only link between a field and its value, so when the lengths differ no value
    // can be assigned to a field.
    if (row.size() != fields.size()) {
        for (const Quarn::CustomMetaDataFieldData& field : fields)
            result.insert(field.dbKey(), Database::CustomFieldRowsInternal::missingValue(field.type(), fill));
        return result;
    }
    for (int i = 0; i < fields.size(); ++i) {
        const Quarn::CustomMetaDataFieldData& field = fields.at(i);
        const QVariant& stored = row.at(i);
        // NULL is tested before conversion; otherwise a NULL in a Bool column would read as false
        // even when the caller asked for no filling.
        result.insert(field.dbKey(),
                      stored.isNull() ? Database::CustomFieldRowsInternal::missingValue(field.type(), fill)
                                      : Database::CustomFieldRowsInternal::fromStoredForm(stored, field.type()));
    }
    return result;
}

Database::UpdateResult setValue(const QString& valueTable, const QString& keyColumn, int recordID,
                                const QString& columnKey, const QVariant& value)
{
    using namespace Database::CustomFieldRowsInternal;
    const int kind = recordKindOf(valueTable, keyColumn, "CustomMetaDataField::setValue");
    if (kind < 0)
        return Database::UpdateResult::Failed;
    // -1 marks a key that was not found. 0 could not serve, because a listed field whose type name
    // Qt does not know has type 0.
    int type = -1;
    for (const Quarn::CustomMetaDataFieldData& field : fieldsFor(kind)) {
        if (field.dbKey() == columnKey) {
            type = field.type();
            break;
        }
    }
    if (type < 0 || !isPlainColumnKey(columnKey)) {
        qCWarning(Database::lcRows) << "CustomMetaDataField::setValue: not a custom field of record kind" << kind << ":"
                                    << columnKey;
        return Database::UpdateResult::Failed;
    }

    // The conversion works in place, so it gets a copy and the warning can still show the value as
    // it was passed in.
    QVariant converted = value;
    if (!Quarn::convertCustomValue(converted, type)) {
        qCWarning(Database::lcRows) << "CustomMetaDataField::setValue: unexpected type" << columnKey << value
                                    << "Expected:" << type << "and could not convert to it";
        return Database::UpdateResult::Failed;
    }
    // A list of a and b is bound as the text ["a","b"]. A null list skips this branch and is bound
    // as null instead of as JSON text.
    if (type == QMetaType::QStringList && !converted.isNull())
        converted = QString::fromUtf8(variantToJson(converted));
    else if (converted.userType() == QMetaType::QDateTime)
        converted = dateTimeToDatabase(converted.toDateTime());

    // UPDATE changes existing rows only, so a record without a row must get one first. For a
    // record that has one, addEntry inserts nothing.
    addEntry(valueTable, keyColumn, recordID);
    // The table, column and key names cannot be bound, so they are placed in the text after the
    // checks above; the value itself goes through the placeholder.
    const Database::UpdateResult result
        = executeUpdateQuery(QStringLiteral("UPDATE quarn_custom.%1 SET %2=? WHERE( %3='%4')")
                                 .arg(valueTable, quoted(columnKey), keyColumn)
                                 .arg(recordID),
                             connectionName, {converted});
    if (result == Database::UpdateResult::Failed)
        qCWarning(Database::lcRows) << "CustomMetaDataField::setValue - update failed";
    return result;
}

QVariantMap assetValues(int assetID, bool fill)
{
    return values(Quarn::CustomMetaDataFieldData::ExtendsAssets, Database::CustomFieldRowsInternal::assetTable,
                  Database::CustomFieldRowsInternal::assetKey, assetID, fill);
}

QVariantMap assetValues(int assetID, const QList<Quarn::CustomMetaDataFieldData>& fields, bool fill)
{
    return values(Database::CustomFieldRowsInternal::assetTable, Database::CustomFieldRowsInternal::assetKey, assetID,
                  fields, fill);
}

// Filling is fixed to true here, so missing Bool, Int and Double values come back as false, 0 and
// 0.0.
QVariantMap logEntryValues(int logEntryID, const QList<Quarn::CustomMetaDataFieldData>& fields)
{
    return values(Database::CustomFieldRowsInternal::logEntryTable, Database::CustomFieldRowsInternal::logEntryKey,
                  logEntryID, fields, true);
}

int addAssetEntry(int assetID)
{
    return addEntry(Database::CustomFieldRowsInternal::assetTable, Database::CustomFieldRowsInternal::assetKey,
                    assetID);
}

Database::UpdateResult setAssetValue(int assetID, const QString& columnKey, const QVariant& value)
{
    return setValue(Database::CustomFieldRowsInternal::assetTable, Database::CustomFieldRowsInternal::assetKey, assetID,
                    columnKey, value);
}

} // namespace CustomMetaDataField

namespace CustomField {

int type(const QString& columnKey)
{
    // The lookup goes by column key alone. setValue instead takes the type from the definitions of
    // its table's record kind.
    const QString name = executeSingleStringResultQuery(
        QStringLiteral("SELECT type FROM quarn_custom.custom_fields WHERE( column_key=? )"),
        Database::CustomFieldRowsInternal::connectionName, {columnKey});
    if (name.isEmpty()) {
        qCWarning(Database::lcRows) << "CustomField::type: could not retrieve type for" << columnKey;
        return 0;
    }
    // A definition whose type name Qt does not know also gives 0, so 0 does not prove that the
    // definition is absent.
    return int(QVariant::nameToType(name.toLatin1().constData()));
}

} // namespace CustomField
