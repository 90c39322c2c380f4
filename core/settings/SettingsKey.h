#pragma once

#include <QtCore/QHash>
#include <QtCore/QMetaType>
#include <QtCore/QString>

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
// Mode 1 also keeps the key's stored values when the settings are cleared after a version change.
// Safe during static initialisation and from any thread.
Key registerSettingsKey(const char* name, int mode = 0);
Key registerSettingsKey(const QString& name, int mode = 0);

namespace SettingsKeys {
// The names of every key registered so far, in registration order.
QStringList names();
// The keys registered with mode 1.
QList<Key> keptKeys();
} // namespace SettingsKeys

Q_DECLARE_METATYPE(Key)
