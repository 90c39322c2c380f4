/*
 * Keeps one user record for the whole process behind a mutex, and gives out copies instead of
 * references. Readers and writers go through the same function-local static, so they share one
 * lock and see each other's changes.
 */
#include "assets/user/CurrentUser.h"

#include <QtCore/QMutex>

namespace Assets {

namespace {

struct CurrentUserRecord
{
    QMutex lock;
    Quarn::UserData record;
};

// Made on first use; C++ makes a function-local static once even when several threads ask at once.
CurrentUserRecord& currentUserRecord()
{
    static CurrentUserRecord current;
    return current;
}

} // namespace

Quarn::UserData CurrentUser::record()
{
    CurrentUserRecord& current = currentUserRecord();
    QMutexLocker locker(&current.lock);
    // The return value is built before the locker is destroyed, so the copying happens under the
    // lock.
    return current.record;
}

QString CurrentUser::username()
{
    CurrentUserRecord& current = currentUserRecord();
    QMutexLocker locker(&current.lock);
    return current.record.username();
}

QString CurrentUser::password()
{
    CurrentUserRecord& current = currentUserRecord();
    QMutexLocker locker(&current.lock);
    return current.record.password();
}

QPair<QString, QString> CurrentUser::credentials()
{
    CurrentUserRecord& current = currentUserRecord();
    QMutexLocker locker(&current.lock);
    return current.record.credentials();
}

void CurrentUser::setUsername(const QString& name)
{
    CurrentUserRecord& current = currentUserRecord();
    QMutexLocker locker(&current.lock);
    current.record.setUsername(name);
}

void CurrentUser::setPassword(const QString& password)
{
    CurrentUserRecord& current = currentUserRecord();
    QMutexLocker locker(&current.lock);
    current.record.setPassword(password);
}

void CurrentUser::setCredentials(const QString& name, const QString& password)
{
    CurrentUserRecord& current = currentUserRecord();
    QMutexLocker locker(&current.lock);
    // Written straight to the record: calling setUsername() here would lock the same non-recursive
    // mutex again and hang. One lock over both writes keeps credentials() from pairing a new name
    // with an old password.
    current.record.setUsername(name);
    current.record.setPassword(password);
}

} // namespace Assets

namespace Quarn {

UserData emptyUserData()
{
    // A snapshot: later setter calls do not reach it.
    return Assets::CurrentUser::record();
}

} // namespace Quarn
