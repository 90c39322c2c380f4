#pragma once

#include <QtCore/QString>

// The "user_id" of the admin.users row with that user name; -1 when there is none.
int userIdForName(const QString& username);

// The number of items linked to a project in quarn_bins; -1 for an id that is not above 0 or a failed
// statement.
int projectItemCount(int projectId);
