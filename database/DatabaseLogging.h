#pragma once

#include <QtCore/QLoggingCategory>

namespace Database {

// Opening, keeping and closing server connections.
Q_DECLARE_LOGGING_CATEGORY(lcConnection)
// Running statements, their retries and transactions.
Q_DECLARE_LOGGING_CATEGORY(lcQuery)
// Reading and writing the rows of the table families.
Q_DECLARE_LOGGING_CATEGORY(lcRows)
// The cached lookup tables and codecs.
Q_DECLARE_LOGGING_CATEGORY(lcLookup)
// The settings kept in the database.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

} // namespace Database
