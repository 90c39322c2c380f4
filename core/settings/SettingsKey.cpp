#include "core/settings/SettingsKey.h"

#include <QtCore/QReadWriteLock>
#include <QtCore/QStringList>

namespace {

struct KeyRegistry
{
    mutable QReadWriteLock lock;
    QStringList names;
    QHash<QString, int> indexes;
    QList<Key> kept;

    static KeyRegistry& instance()
    {
        static KeyRegistry registry;
        return registry;
    }

    Key add(const QString& name, Core::KeyMode mode)
    {
        {
            QReadLocker reader(&lock);
            const auto found = indexes.constFind(name);
            if (found != indexes.constEnd())
                return Key(*found);
        }
        QWriteLocker writer(&lock);
        const auto found = indexes.constFind(name);
        if (found != indexes.constEnd())
            return Key(*found);
        const Key key(names.size());
        names.append(name);
        indexes.insert(name, key.index());
        if (mode == Core::KeyMode::KeptOverReset)
            kept.append(key);
        return key;
    }
};

} // namespace

QString Key::name() const
{
    const KeyRegistry& registry = KeyRegistry::instance();
    QReadLocker reader(&registry.lock);
    return m_index >= 0 && m_index < registry.names.size() ? registry.names.at(m_index) : QString();
}

Key Key::join(Key first, Key second)
{
    return registerSettingsKey(first.name() + QLatin1Char('/') + second.name());
}

Key registerSettingsKey(const char* name, Core::KeyMode mode)
{
    return KeyRegistry::instance().add(QString::fromLatin1(name), mode);
}

Key registerSettingsKey(const QString& name, Core::KeyMode mode)
{
    return KeyRegistry::instance().add(name, mode);
}

namespace Core::SettingsKeys {

QStringList names()
{
    const KeyRegistry& registry = KeyRegistry::instance();
    QReadLocker reader(&registry.lock);
    return registry.names;
}

QList<Key> keptKeys()
{
    const KeyRegistry& registry = KeyRegistry::instance();
    QReadLocker reader(&registry.lock);
    return registry.kept;
}

} // namespace Core::SettingsKeys
