/*
 * Answers two single-number questions with one statement each, the id of a user by name and the
 * item count of a project.
 */
#include "database/lookup/Lookups.h"

#include "database/query/Conversions.h"
#include "database/query/Queries.h"

int userIdForName(const QString& username)
{
    return executeSingleIntResultQuery(QStringLiteral("SELECT user_id FROM admin.users WHERE( username=? )"),
                                       QStringLiteral("admin"), {username});
}

int projectItemCount(int projectId)
{
    // An existing project without items gives 0, so -1 stays free to mean that no count was made.
    if (!isPositiveID(projectId))
        return -1;
    return executeSingleIntResultQuery(
        QStringLiteral("SELECT COUNT(*) FROM quarn_bins.link_project_items WHERE( project_id='%1' )").arg(projectId),
        QStringLiteral("quarn_bins"));
}
