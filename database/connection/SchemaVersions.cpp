/*
 * Checks that a database schema has exactly the version this program was built for.
 * checkSchemaVersions looks the schema up in a fixed table, opens the connection for that schema,
 * reads its version row and compares the two. The first step that fails decides the returned state
 * and message, so Open is returned only after every step has passed.
 */
#include "database/connection/SchemaVersions.h"

#include "database/DatabaseLogging.h"
#include "database/connection/Connection.h"
#include "database/query/Queries.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>

namespace Database::SchemaVersionsInternal {

struct Required
{
    const char* schema;
    int major;
    int minor;
    int revision;
};

const Required required[] = {
    {"admin", 5, 0, 1},        {"corvanel", 5, 0, 10},  {"settings", 5, 0, 0},         {"quarn_custom", 5, 0, 0},
    {"quarn_scan", 5, 0, 8},   {"quarn_bins", 5, 0, 1}, {"quarn_automation", 5, 0, 0}, {"quarn_render", 5, 0, 1},
    {"quarn_ingest", 5, 0, 0},
};

QString tr(const char* text)
{
    return QCoreApplication::translate("Database", text);
}

} // namespace Database::SchemaVersionsInternal

namespace Database {

bool CheckResult::isOk() const
{
    return code == ConnectionState::Open;
}

Version requiredSchemaVersion(const QString& schema)
{
    // The comparison is case-sensitive: "Admin" finds no entry and gets the unset version, which
    // checkSchemaVersions detects with isValid().
    for (const auto& entry : SchemaVersionsInternal::required) {
        if (schema == QLatin1String(entry.schema))
            return Version(entry.major, entry.minor, entry.revision);
    }
    return Version();
}

} // namespace Database

Database::CheckResult checkSchemaVersions(const QString& schema)
{
    using namespace Database;
    const Version required = requiredSchemaVersion(schema);
    if (!required.isValid()) {
        qCWarning(lcConnection) << "checkSchemaVersions: unknown database" << schema;
        return {ConnectionState::UnknownDatabase, SchemaVersionsInternal::tr("Unknown database")};
    }

    Connection* connection = Connection::keepAlive(schema);
    // When opening fails, the connection's own state and error text are passed on, so the caller
    // can tell this from a version mismatch.
    if (!connection->openWithRetries())
        return {connection->state(), connection->lastError()};

    // The schema name comes from the table above, never from outside.
    const QList<QVariant> row = executeMultiColumnSelectQuery(
        QStringLiteral("SELECT major, minor, revision FROM %1.version").arg(schema), schema, 3);
    Version version;
    // A result without exactly three values leaves the version unset, which is reported below as a
    // version that could not be verified.
    if (row.size() == 3)
        version = Version(row.at(0).toInt(), row.at(1).toInt(), row.at(2).toInt());
    if (!version.isValid())
        return {ConnectionState::IncompatibleVersion,
                SchemaVersionsInternal::tr("Could not verify the database version number.")};

    qCDebug(lcConnection) << "Database - version of" << schema << "is" << version.toString();
    // A newer database is refused too: "corvanel" requires 5.0.10, so 5.0.9 and 5.0.11 both fail.
    if (version != required) {
        return {ConnectionState::IncompatibleVersion,
                SchemaVersionsInternal::tr("Incompatible database version. Requires v%1 - the database is v%2.")
                    .arg(required.toString(), version.toString())};
    }
    return {ConnectionState::Open, QString()};
}
