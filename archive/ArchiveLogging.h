#pragma once

#include <QtCore/QLoggingCategory>

// Deleting assets: the plan, its records and their execution.
Q_DECLARE_LOGGING_CATEGORY(lcArchiveDelete)
// Restore jobs of the archive server.
Q_DECLARE_LOGGING_CATEGORY(lcArchiveRestore)
