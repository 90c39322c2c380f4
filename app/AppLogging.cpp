/*
 * Defines the two logging categories, which filter rules address by these names.
 */
#include "app/AppLogging.h"

Q_LOGGING_CATEGORY(lcAppStartUp, "app.startup")
Q_LOGGING_CATEGORY(lcAppLogin, "app.login")
