#pragma once

#include <QtCore/QLoggingCategory>

// Start-up and exit.
Q_DECLARE_LOGGING_CATEGORY(lcAppStartUp)
// The login dialogs and single sign-on.
Q_DECLARE_LOGGING_CATEGORY(lcAppLogin)
