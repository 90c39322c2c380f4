#pragma once

#include "core/util/Version.h"
#include "database/connection/Connection.h"

#include <QtCore/QString>

namespace Database {

// The outcome of a schema check: a Database::ConnectionState and a message (empty when there is
// nothing to say).
struct CheckResult
{
    ConnectionState code = ConnectionState::NotOpened;
    QString message;

    bool isOk() const;
};

// The schema version this program was built for; an unset version for a schema it does not know.
Version requiredSchemaVersion(const QString& schema);

} // namespace Database

// Opens the calling thread's connection (with retries) and compares the schema's version row with the
// required one: major, minor and revision must all be equal. The schemas known are "admin",
// "corvanel", "settings", "quarn_custom", "quarn_scan", "quarn_bins", "quarn_automation", "quarn_render"
// and "quarn_ingest"; any other gives UnknownDatabase without touching the database.
Database::CheckResult checkSchemaVersions(const QString& schema);
