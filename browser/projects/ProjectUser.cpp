/*
 * Answers who the current user is, with the database id remembered between calls in a static
 * shared by currentId() and forgetCurrentId().
 */
#include "browser/projects/ProjectUser.h"

#include "assets/user/CurrentUser.h"
#include "database/lookup/Lookups.h"
#include "rpc/session/AdminSession.h"

namespace Browser::ProjectUser {

namespace {

// Painting asks for the lock of every sequence row; one database round trip per login is enough.
struct RememberedUserId
{
    QString name;
    int id = -1;
    bool known = false;
};

RememberedUserId& rememberedUserId()
{
    static RememberedUserId remembered;
    return remembered;
}

} // namespace

QString currentName()
{
    return Assets::CurrentUser::username();
}

int currentId()
{
    const QString name = currentName();
    RememberedUserId& remembered = rememberedUserId();
    // Comparing names makes a new login trigger a new lookup by itself. The separate flag lets -1
    // be remembered too, so an unknown user is not looked up again on each call.
    if (!remembered.known || remembered.name != name) {
        remembered.name = name;
        remembered.id = name.isEmpty() ? -1 : userIdForName(name);
        remembered.known = true;
    }
    return remembered.id;
}

Quarn::Owner currentOwner()
{
    return Quarn::Owner(currentName(), currentId());
}

bool isAdministrator()
{
    return Admin::Server::instance().isAdministrator();
}

void forgetCurrentId()
{
    rememberedUserId() = RememberedUserId();
}

} // namespace Browser::ProjectUser
