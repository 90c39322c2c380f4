#pragma once

#include "core/settings/Settings.h"

#include <QtCore/QStringList>

// The store of one settings level. Every call carries the settings' one user name.
class Settings::Store
{
public:
    virtual ~Store();
    // Called once when the store is installed.
    virtual void load(const QString& user);
    virtual void setValue(const QString& user, const QString& key, const QVariant& value) = 0;
    // Invalid when the key has no stored value.
    virtual QVariant value(const QString& user, const QString& key) = 0;
    virtual void remove(const QString& user, const QString& key) = 0;
    // The keys stored directly under a group, named relative to it ("thumbnail-size" for
    // "mediabrowser/thumbnail-size"): callers join them to the group to read them.
    virtual QList<Key> childKeys(const QString& group) = 0;
    virtual void sync() = 0;
    // A sync for a caller that cannot wait (the window closing): ends within a few seconds whatever the
    // store's server does; what it could not write stays unsaved. The default is sync().
    virtual void syncBounded();
    // The keys whose values the store has not yet written where it keeps them; none by default.
    virtual QStringList unsavedKeys() const;
    virtual void clear(const QString& user) = 0;
    virtual void shutdown();
    virtual QString description() const;
};
