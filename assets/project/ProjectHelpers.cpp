/*
 * Counts a project's linked items with one SQL query and derives edit rights from its read-only
 * check.
 */
#include "assets/project/ProjectHelpers.h"

#include "assets/user/CurrentUser.h"
#include "database/query/Queries.h"
#include "records/project/ProjectData.h"

namespace Assets {

int projectItemCount(const Quarn::ProjectData& project)
{
    // An id of 0 or below answers -1 without a query.
    if (project.projectID() <= 0)
        return -1;
    return executeSingleIntResultQuery(
        QStringLiteral("SELECT COUNT(*) FROM quarn_bins.link_project_items WHERE( project_id=? )"),
        QStringLiteral("quarn_bins"), {project.projectID()});
}

bool currentUserCanEdit(const Quarn::ProjectData& project)
{
    return !project.isReadOnlyFor(CurrentUser::username());
}

} // namespace Assets
