/*
 * Defines lcProjectView once; the header only declares it.
 */
#include "browser/projects/view/ProjectViewLogging.h"

namespace Browser {

Q_LOGGING_CATEGORY(lcProjectView, "browser.projects.view")

} // namespace Browser
