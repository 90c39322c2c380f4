#pragma once

#include "core/settings/SettingsStore.h"

#include <memory>

namespace Quarn {

class SettingUpdateThreadManager;

// The settings level kept in the schema "settings", so that a user finds the same settings on every
// workstation. Reads and writes go to a cache in memory; a flush thread of the store loads the user's
// values at first and writes changes every 10 s (sync() writes at once, on the calling thread). The
// store serves the one user named by its first call.
//
// A value stays marked changed until it is really written, so a failed write is tried again by the
// next flush. At exit the settings service calls sync(), then shutdown(), which ends the flush thread
// (waiting a bounded time) and reports every change that was not written.
class SettingsStore : public Settings::Store
{
public:
    SettingsStore();
    ~SettingsStore() override;

    // Takes the user and waits until the flush thread has loaded the user's values.
    void load(const QString& user) override;
    void setValue(const QString& user, const QString& key, const QVariant& value) override;
    QVariant value(const QString& user, const QString& key) override;
    void remove(const QString& user, const QString& key) override;
    // The keys below the group, relative to it ("thumbnail-size" for "mediabrowser"); every key for an
    // empty group.
    QList<Key> childKeys(const QString& group) override;
    void sync() override;
    // Tries each statement once and ends within a few seconds whatever the database does (the window waits
    // for it as it closes); what it could not write stays marked for the flush thread.
    void syncBounded() override;
    QStringList unsavedKeys() const override;
    // Removes only the value stored under the empty key: the store is shared by every workstation, so
    // one workstation's reset of its settings must not wipe the user's central ones.
    void clear(const QString& user) override;
    void shutdown() override;
    // How long shutdown() waits for the flush thread to end (5000 ms).
    void setShutdownWaitMs(int waitMs);

private:
    class SettingsStorePrivate;

    void deleteManager();

    std::unique_ptr<SettingsStorePrivate> d;
};

} // namespace Quarn
