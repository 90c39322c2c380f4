#pragma once

#include <QtCore/QLoggingCategory>

// The program-wide undo stack and its commands.
Q_DECLARE_LOGGING_CATEGORY(lcLogEntriesUndo)
// The log list and its entries.
Q_DECLARE_LOGGING_CATEGORY(lcLogEntriesList)
