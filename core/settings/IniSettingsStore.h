#pragma once

#include "core/settings/SettingsStore.h"

#include <memory>

namespace Core {

// The local settings store: an INI file readable by its owner only. The default file is
// "Corvanel/Rizive.ini" in the user's configuration folder.
class IniSettingsStore : public Settings::Store
{
public:
    explicit IniSettingsStore(const QString& filePath = defaultFilePath());
    ~IniSettingsStore() override;

    static QString defaultFilePath();
    QString filePath() const;
    // Where a file that could not be read was set aside; empty when none was.
    QString setAsidePath() const;

    void load(const QString& user) override;
    void setValue(const QString& user, const QString& key, const QVariant& value) override;
    QVariant value(const QString& user, const QString& key) override;
    void remove(const QString& user, const QString& key) override;
    QList<Key> childKeys(const QString& group) override;
    void sync() override;
    void clear(const QString& user) override;
    QString description() const override;

private:
    struct IniSettingsStorePrivate;
    std::unique_ptr<IniSettingsStorePrivate> d;
};

} // namespace Core
