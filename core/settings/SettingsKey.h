#pragma once

#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QString>

namespace Core {
// How a key's values fare when the settings are cleared after a version change.
enum class KeyMode { Plain = 0, KeptOverReset = 1 };
} // namespace Core

// A registered settings key: the index of its name in the process-wide list of key names.
class Key
{
public:
    Key() = default;
    explicit Key(int index)
        : m_index(index)
    {}

    int index() const { return m_index; }
    bool isValid() const { return m_index >= 0; }
    // The registered name; empty for an invalid key.
    QString name() const;

    // The key named "<first>/<second>", registered when new.
    static Key join(Key first, Key second);

    bool operator==(Key other) const { return m_index == other.m_index; }
    bool operator!=(Key other) const { return m_index != other.m_index; }

private:
    int m_index = -1;
};

inline uint qHash(Key key, uint seed = 0)
{
    return ::qHash(key.index(), seed);
}

// Registers a key name and returns its key; a known name keeps its index and changes nothing.
// KeptOverReset also keeps the key's stored values when the settings are cleared after a version
// change.
// Safe during static initialisation and from any thread.
Key registerSettingsKey(const char* name, Core::KeyMode mode = Core::KeyMode::Plain);
Key registerSettingsKey(const QString& name, Core::KeyMode mode = Core::KeyMode::Plain);

namespace Core::SettingsKeys {
// The names of every key registered so far, in registration order.
QStringList names();
// The keys registered as KeptOverReset.
QList<Key> keptKeys();
} // namespace Core::SettingsKeys

Q_DECLARE_METATYPE(Key)
