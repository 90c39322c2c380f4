#include "database/site/SiteRows.h"

#include "core/util/Uuid.h"
#include "database/DatabaseLogging.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/rows/RowStatements.h"

#include <QtCore/QDebug>

#include <iterator>

namespace Database::SiteRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

// The columns of inserts and reads, in this order.
const int columnOrder[] = {Quarn::SiteData::FieldUuid,
                           Quarn::SiteData::FieldName,
                           Quarn::SiteData::FieldLabel,
                           Quarn::SiteData::FieldColor,
                           Quarn::SiteData::FieldGatewayLanAddress,
                           Quarn::SiteData::FieldIsLocal,
                           Quarn::SiteData::FieldDeleted,
                           Quarn::SiteData::FieldConnected,
                           Quarn::SiteData::FieldStorage};

QStringList columnNames()
{
    QStringList names;
    for (int field : columnOrder)
        names.append(SQL::Sites::databaseFieldName(field));
    return names;
}

Quarn::SiteData firstSite(const QList<int>& ids, const char* multipleWarning, const QUuid& uuid = QUuid())
{
    if (ids.isEmpty())
        return Quarn::SiteData();
    if (ids.size() > 1) {
        if (uuid.isNull())
            qCWarning(Database::lcRows) << multipleWarning;
        else
            qCWarning(Database::lcRows) << multipleWarning << uuid.toString();
    }
    return SQL::Sites::getSite(ids.first());
}

} // namespace Database::SiteRowsInternal

namespace SQL::Sites {

QString databaseFieldName(int fieldID)
{
    switch (fieldID) {
    case Quarn::SiteData::FieldID:
        return QStringLiteral("site_id");
    case Quarn::SiteData::FieldUuid:
        return QStringLiteral("uuid");
    case Quarn::SiteData::FieldName:
        return QStringLiteral("name");
    case Quarn::SiteData::FieldLabel:
        return QStringLiteral("label");
    case Quarn::SiteData::FieldColor:
        return QStringLiteral("color");
    case Quarn::SiteData::FieldIsLocal:
        return QStringLiteral("is_local");
    case Quarn::SiteData::FieldGatewayLanAddress:
        return QStringLiteral("hostname");
    case Quarn::SiteData::FieldDeleted:
        return QStringLiteral("deleted");
    case Quarn::SiteData::FieldConnected:
        return QStringLiteral("connected");
    case Quarn::SiteData::FieldStorage:
        return QStringLiteral("storage");
    default:
        qCWarning(Database::lcRows) << "SQL::Sites::databaseFieldName Do not know field name for " << fieldID;
        return QString();
    }
}

QVariant toDBValue(const Quarn::SiteData& site, int fieldID)
{
    switch (fieldID) {
    case Quarn::SiteData::FieldUuid:
        return uuidToString(site.uuid());
    case Quarn::SiteData::FieldName:
        return site.name();
    case Quarn::SiteData::FieldLabel:
        return site.label();
    case Quarn::SiteData::FieldColor:
        return colorToDatabase(site.color());
    case Quarn::SiteData::FieldIsLocal:
        return site.isLocal();
    case Quarn::SiteData::FieldGatewayLanAddress:
        return site.gatewayLanAddress();
    case Quarn::SiteData::FieldDeleted:
        return dateTimeToDatabase(site.deleted());
    case Quarn::SiteData::FieldConnected:
        return site.isConnected();
    case Quarn::SiteData::FieldStorage:
        return site.hasStorage();
    default:
        qCWarning(Database::lcRows) << "SQL::Sites::toDBValue Cannot convert to database value " << fieldID;
        return QVariant();
    }
}

bool fromDBValue(Quarn::SiteData& site, int fieldID, const QVariant& value)
{
    switch (fieldID) {
    case Quarn::SiteData::FieldUuid: {
        const QUuid uuid(value.toString());
        if (!uuid.isNull())
            site.setUuid(uuid);
        return true;
    }
    case Quarn::SiteData::FieldName:
        site.setName(value.toString());
        return true;
    case Quarn::SiteData::FieldLabel:
        site.setLabel(value.toString());
        return true;
    case Quarn::SiteData::FieldColor:
        site.setColor(colorFromDatabase(value));
        return true;
    case Quarn::SiteData::FieldIsLocal:
        site.setLocal(value.toBool());
        return true;
    case Quarn::SiteData::FieldGatewayLanAddress:
        site.setGatewayLanAddress(value.toString());
        return true;
    case Quarn::SiteData::FieldDeleted:
        site.setDeleted(value.isNull() ? QDateTime() : dateTimeFromDatabase(value.toDateTime()));
        return true;
    case Quarn::SiteData::FieldConnected:
        site.setConnected(value.toBool());
        return true;
    case Quarn::SiteData::FieldStorage:
        site.setStorage(value.toBool());
        return true;
    default:
        qCWarning(Database::lcRows) << "SQL::Sites::fromDBValue Cannot convert from database value " << fieldID;
        return false;
    }
}

bool createSite(Quarn::SiteData& site)
{
    using namespace Database::SiteRowsInternal;
    if (site.uuid().isNull()) {
        const bool wasMarked = site.isFieldSet(Quarn::SiteData::FieldUuid);
        site.setUuid(newUuid());
        if (!wasMarked)
            site.unmarkFieldSet(Quarn::SiteData::FieldUuid);
    }
    QList<QVariant> values;
    for (int field : columnOrder)
        values.append(toDBValue(site, field));
    int id = -1;
    if (!executeInsertQuery(Database::RowStatements::insertStatement(QStringLiteral("corvanel.sites"), columnNames()),
                            connectionName, values, &id)) {
        qCWarning(Database::lcRows) << "failed to exec meta data insert query";
        return false;
    }
    site.setID(id);
    return true;
}

Quarn::SiteData getSite(int siteID)
{
    using namespace Database::SiteRowsInternal;
    if (!isPositiveID(siteID))
        return Quarn::SiteData();
    const int columnCount = int(std::size(columnOrder));
    const QList<QVariant> row
        = executeMultiColumnSelectQuery(QStringLiteral("SELECT %1 FROM corvanel.sites WHERE site_id = '%2'")
                                            .arg(columnNames().join(QLatin1Char(',')))
                                            .arg(siteID),
                                        connectionName, columnCount);
    if (row.size() != columnCount) {
        qCWarning(Database::lcRows) << "SQL::Sites::getSite: incorrect number of values";
        return Quarn::SiteData();
    }
    Quarn::SiteData site;
    site.setID(siteID);
    for (int i = 0; i < columnCount; ++i)
        fromDBValue(site, columnOrder[i], row.at(i));
    site.clearSetFields();
    return site;
}

Quarn::SiteData getLocalSite()
{
    return Database::SiteRowsInternal::firstSite(
        executeIntListSelectQuery(QStringLiteral("SELECT site_id FROM corvanel.sites WHERE is_local = 1"),
                                  Database::SiteRowsInternal::connectionName),
        "More than 1 local site in the database");
}

Quarn::SiteData getSiteByUuid(const QUuid& uuid)
{
    return Database::SiteRowsInternal::firstSite(
        executeIntListSelectQuery(QStringLiteral("SELECT site_id FROM corvanel.sites WHERE uuid = ?"),
                                  Database::SiteRowsInternal::connectionName, {uuidToString(uuid)}),
        "More than 1 site in the database with uuid", uuid);
}

} // namespace SQL::Sites
