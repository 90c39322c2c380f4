/*
 * Defines the logging category that the project tree writes to.
 */
#include "browser/projects/ProjectsLogging.h"

namespace Browser {

Q_LOGGING_CATEGORY(lcProjects, "browser.projects")

} // namespace Browser
