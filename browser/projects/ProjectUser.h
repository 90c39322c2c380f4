#pragma once

#include "records/user/Owner.h"

#include <QtCore/QString>

// The user the project tree acts for, as its locks and new records need it.
namespace Browser::ProjectUser {

QString currentName();
// The database id of the current user, asked once per login name; -1 when unknown.
int currentId();
// The current user as a lock owner.
Quarn::Owner currentOwner();
// The administrator may force another user's lock open.
bool isAdministrator();
// Forgets the remembered id (the next call asks the database again).
void forgetCurrentId();

} // namespace Browser::ProjectUser
