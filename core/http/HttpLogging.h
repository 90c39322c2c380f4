#pragma once

#include <QtCore/QLoggingCategory>

// The blocking client and its pool.
Q_DECLARE_LOGGING_CATEGORY(lcHttpSync)
// The request runner and its wrapper thread.
Q_DECLARE_LOGGING_CATEGORY(lcHttpWrapper)
