/*
 * Writes a map of custom values into one asset's row, a column at a time. write() drops keys that
 * cannot be columns, looks up the type each remaining key's field is defined with, and has
 * storedCustomValue() turn the value into the form for that type. All statements go through the
 * caller's connection, and its error text decides at the end whether anything is reported as
 * written.
 */
#include "testing/cluster/StoredCustomValues.h"

#include "records/json/JsonText.h"
#include "testing/cluster/DemoRowsConnection.h"

#include <QtCore/QDateTime>
#include <QtCore/QMetaType>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace Testing::StoredCustomValues {

namespace {

// The field's type picks the form, not the type the value came in: the text "12" for an integer
// field is stored as the number 12.
QVariant storedCustomValue(const QVariant& value, int type)
{
    // A null QVariant is passed on as such, so an empty value clears the column instead of
    // becoming 0 or an empty text.
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (type) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QStringList:
        return QString::fromUtf8(variantToJson(value.toStringList()));
    // A type name that Qt does not know arrives as 0 and lands here too.
    default:
        if (value.userType() == QMetaType::QStringList || value.userType() == QMetaType::QVariantList)
            return QString::fromUtf8(variantToJson(value.toStringList()));
        return value.toString();
    }
}

} // namespace

QVariantMap write(DemoRowsConnection& db, int assetId, const QVariantMap& values)
{
    // The key becomes a column name inside the UPDATE text, which a bound placeholder cannot
    // supply.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_]+$"));
    QVariantMap written;
    if (assetId <= 0)
        return written;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!identifier.match(it.key()).hasMatch())
            continue;
        bool defined = false;
        // The join asks for a real column besides the field's definition: an UPDATE of a column
        // that does not exist would fail, and that error would empty the whole result.
        const QString typeName = db.value(QStringLiteral("SELECT f.type FROM quarn_custom.custom_fields f "
                                                         "JOIN information_schema.columns c "
                                                         "ON c.table_schema = 'quarn_custom' "
                                                         "AND c.table_name = 'link_custom_asset_meta_data' "
                                                         "AND c.column_name = f.column_key "
                                                         "WHERE f.extends = 0 AND f.column_key = ?"),
                                          {it.key()}, &defined)
                                     .toString();
        if (!defined)
            continue;
        // An UPDATE changes nothing for an asset without a row, so the row is made first; IGNORE
        // passes over a duplicate key.
        db.run(QStringLiteral("INSERT IGNORE INTO quarn_custom.link_custom_asset_meta_data (asset_id) VALUES (?)"),
               {assetId});
        db.run(QStringLiteral("UPDATE quarn_custom.link_custom_asset_meta_data SET `%1` = ? WHERE asset_id = ?")
                   .arg(it.key()),
               {storedCustomValue(it.value(), QMetaType::type(typeName.toLatin1())), assetId});
        written.insert(it.key(), it.value());
    }
    return db.error.isEmpty() ? written : QVariantMap();
}

} // namespace Testing::StoredCustomValues
