#pragma once

#include "database/query/Queries.h"
#include "records/custom/CustomMetaDataFieldData.h"

#include <QtCore/QList>
#include <QtCore/QVariantMap>

// Custom metadata in the schema quarn_custom: the field definitions (custom_fields) and one value table
// per record kind, with a row per record and a column per field named by the field's column key.
//
// The value tables are the program's own: link_custom_asset_meta_data keyed by asset_id (record kind 0)
// and link_custom_log_entry_data keyed by log_entry_id (kind 1); any other table or key column is
// refused. A column key is used only when custom_fields lists it for the table's record kind and it is
// made of letters, digits and "_"; it is quoted in the statement. Values are always bound.
//
// Reads fill a missing value, with the fill flag, with the typed zero of its field (false, 0, 0.0) and
// otherwise with an invalid QVariant.
namespace CustomMetaDataField {

QList<Quarn::CustomMetaDataFieldData> fieldsFor(int recordKind);

bool hasEntry(const QString& valueTable, const QString& keyColumn, int recordID);
// 2 the row existed, 1 the row was inserted, 0 failure.
int addEntry(const QString& valueTable, const QString& keyColumn, int recordID);

// The values of the given fields, keyed by column key; a field that is not one of the table's record
// kind gets the missing value, with a warning.
QVariantMap values(const QString& valueTable, const QString& keyColumn, int recordID,
                   const QList<Quarn::CustomMetaDataFieldData>& fields, bool fill);
// The values of every field of the record kind.
QVariantMap values(int recordKind, const QString& valueTable, const QString& keyColumn, int recordID, bool fill);
// One row's values converted by their fields' types; a row of another length gives every field the
// missing value.
QVariantMap valuesFromRow(const QList<Quarn::CustomMetaDataFieldData>& fields, const QVariantList& row, bool fill);

// Converts the value to the field's type and writes it, adding the record's row when it has none:
// Failed, Changed, or Unchanged when the row already held the value. String lists are stored as JSON
// array text, date-times in UTC.
Database::UpdateResult setValue(const QString& valueTable, const QString& keyColumn, int recordID,
                                const QString& columnKey, const QVariant& value);

QVariantMap assetValues(int assetID, bool fill);
QVariantMap assetValues(int assetID, const QList<Quarn::CustomMetaDataFieldData>& fields, bool fill);
QVariantMap logEntryValues(int logEntryID, const QList<Quarn::CustomMetaDataFieldData>& fields);
int addAssetEntry(int assetID);
Database::UpdateResult setAssetValue(int assetID, const QString& columnKey, const QVariant& value);

// Whether a column key may stand in a statement: 1 to 64 letters, digits and "_".
bool isPlainColumnKey(const QString& columnKey);

} // namespace CustomMetaDataField

namespace CustomField {

// The Qt variant type id of the field with that column key; 0 when it has no definition.
int type(const QString& columnKey);

} // namespace CustomField
