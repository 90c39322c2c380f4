#pragma once

#include <QtCore/QLoggingCategory>

namespace Browser {

// "browser.projects.view": the project pane, its tree and menu, the details dialog and the chooser
Q_DECLARE_LOGGING_CATEGORY(lcProjectView)

} // namespace Browser
