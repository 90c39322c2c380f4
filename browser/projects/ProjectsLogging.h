#pragma once

#include <QtCore/QLoggingCategory>

namespace Browser {

// "browser.projects": the project tree's model, items, drops and live updates
Q_DECLARE_LOGGING_CATEGORY(lcProjects)

} // namespace Browser
