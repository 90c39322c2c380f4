#pragma once

#include "core/settings/SettingsKey.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>

class Version;

namespace Core {

// Announces the changes of one settings key; made on first use by Settings::connectToChange.
class SettingsChangeNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void valueChanged(const QVariant& value);
};

} // namespace Core

// The process-wide settings. Values live in levels over the registered defaults: Local (1) the
// local store, Database (2) the database store, Override (3) values for this run only (no store
// keeps them). Current (0) means the current level: the database store once start-up has made it
// current, else the local store. Thread-safe; change signals are emitted on the thread that made the change.
class Settings : public QObject
{
    Q_OBJECT

public:
    class Store;

    enum class Level { Current = 0, Local = 1, Database = 2, Override = 3 };
    enum class Mode { Plain = 0, Encoded = 1 };

    static Settings* instance();
    ~Settings() override;

    // The key's value: a value for this run wins; else the store of the level; when that holds
    // nothing (or there is no store), the caller's default when valid, else the registered default.
    // Texts stored encoded come back decoded. Never fails.
    QVariant value(Key key, const QVariant& defaultValue = QVariant(), Level level = Level::Current) const;

    // Stores the value at the level when it differs from what is stored there, then notifies the
    // key's listeners and emits settingChanged. Mode Encoded stores a text as "#%@@" and Base64.
    // Setting an invalid value for this run only drops the run's value again.
    void setValue(Key key, const QVariant& value, Level level = Level::Current, Mode mode = Mode::Plain);

    // Removes the key's value from every store and from this run's values.
    void remove(Key key);

    // The keys stored under a group, named relative to it, gathered from every store in turn.
    QList<Key> keys(Key group) const;

    // Writes every store out at once.
    void sync();
    // The same within a few seconds whatever the stores' servers do (Store::syncBounded), for a caller that
    // cannot wait: the window as it closes, the program as it ends.
    void syncBounded();
    // The keys that a store of the level has not written yet (after a sync: those it could not write).
    QStringList unsavedKeys(Level level) const;

    // Brackets several setValue calls so that the stores write them together. Nestable.
    void beginTransaction();
    void endTransaction();

    // A key's default, registered once; KeptOverReset also keeps the key's values over a version reset.
    bool registerDefault(Key key, const QVariant& value, Core::KeyMode mode = Core::KeyMode::Plain);
    QVariant registeredDefault(Key key) const;

    // Installs the store of a level (Local or Database) and calls its load with the user name; replaces and
    // shuts down an earlier store of that level.
    void installStore(Level level, std::unique_ptr<Store> store);
    bool hasStore(Level level) const;
    void setCurrentLevel(Level level);
    Level currentLevel() const;

    // The one user name passed to every store call; set once by start-up.
    void setUserName(const QString& user);
    QString userName() const;

    // When set, each store installed later whose recorded program version differs from this one
    // is cleared, keeping only the values of the keys registered as KeptOverReset.
    void setResetOnVersionChange(const Version& programVersion);

    // Clears every value of every store and of this run.
    void clear();

    // Syncs (bounded: syncBounded), shuts down and deletes every store. Called once at exit.
    void shutdown();

    // Connects a receiver's slot (a SLOT() signature; it may take the new QVariant or nothing) to
    // the changes of one key. The connection lasts as long as the receiver.
    bool connectToChange(Key key, const QObject* receiver, const char* slot);
    template <typename Functor>
    QMetaObject::Connection connectToChange(Key key, const QObject* context, Functor functor)
    {
        return connect(changeNotifier(key), &Core::SettingsChangeNotifier::valueChanged, context, functor);
    }

    // The per-key notifier behind connectToChange, made on first use.
    Core::SettingsChangeNotifier* changeNotifier(Key key);

    static QVariant encode(const QVariant& value);
    static QVariant decode(const QVariant& value);

signals:
    void settingChanged(Key key, const QVariant& value);

private:
    Settings();
    void notifyChange(Key key, const QVariant& value);
    void resetIfVersionChanged(Store* store);

    struct SettingsPrivate;
    std::unique_ptr<SettingsPrivate> d;
};
