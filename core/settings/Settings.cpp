#include "core/settings/Settings.h"

#include "core/logging/CoreLogging.h"
#include "core/settings/SettingsStore.h"
#include "core/util/Version.h"

#include <QtCore/QDebug>
#include <QtCore/QMutex>
#include <QtCore/QReadWriteLock>
#include <QtCore/QSet>

namespace {

const QLatin1String encodedPrefix("#%@@");

// The program version the stores were last written by; kept when the stores are cleared.
Key versionKey()
{
    static const Key key = registerSettingsKey("version", Core::KeyMode::KeptOverReset);
    return key;
}

} // namespace

struct Settings::SettingsPrivate
{
    mutable QReadWriteLock lock; // guards every member but the notifiers
    std::unique_ptr<Store> stores[3]; // by level: 1 local, 2 database
    Level currentLevel = Level::Local;
    QString user;
    QHash<Key, QVariant> overrides;
    QHash<Key, QVariant> defaults;
    QSet<Key> keptByDefault;
    int transactionDepth = 0;
    QSet<int> unsyncedLevels;
    bool resetOnVersionChange = false;
    Version programVersion;

    QMutex notifierLock;
    QHash<Key, Core::SettingsChangeNotifier*> notifiers;

    Level resolve(Level level) const { return level == Level::Current ? currentLevel : level; }
    Store* store(Level level) const
    {
        const Level resolved = resolve(level);
        return resolved == Level::Local || resolved == Level::Database ? stores[int(resolved)].get() : nullptr;
    }
};

Settings* Settings::instance()
{
    static Settings settings;
    return &settings;
}

Settings::Settings()
    : d(new SettingsPrivate)
{
    qRegisterMetaType<Key>();
}

Settings::~Settings()
{
    for (auto& store : d->stores) {
        if (store) {
            store->sync();
            store->shutdown();
            store.reset();
        }
    }
    qDeleteAll(d->notifiers);
}

QVariant Settings::value(Key key, const QVariant& defaultValue, Level level) const
{
    if (!key.isValid())
        return defaultValue;
    QReadLocker locker(&d->lock);
    const auto override = d->overrides.constFind(key);
    if (override != d->overrides.constEnd())
        return *override;
    if (Store* store = d->store(level)) {
        const QVariant stored = store->value(d->user, key.name());
        if (stored.isValid())
            return decode(stored);
    }
    return defaultValue.isValid() ? defaultValue : d->defaults.value(key);
}

void Settings::setValue(Key key, const QVariant& value, Level level, Mode mode)
{
    if (!key.isValid()) {
        qCWarning(Core::lcSettings) << "Settings::setValue - invalid key";
        return;
    }
    if (level == Level::Override) {
        {
            QWriteLocker locker(&d->lock);
            if (!value.isValid()) {
                if (!d->overrides.remove(key))
                    return;
            } else {
                const auto current = d->overrides.constFind(key);
                if (current != d->overrides.constEnd() && *current == value)
                    return;
                d->overrides.insert(key, value);
            }
        }
        notifyChange(key, this->value(key));
        return;
    }

    {
        QReadLocker locker(&d->lock);
        Store* store = d->store(level);
        if (!store) {
            qCWarning(Core::lcSettings) << "Settings::setValue - no store" << key.name();
            return;
        }
        const QString name = key.name();
        const QVariant stored = store->value(d->user, name);
        if (!value.isValid()) {
            if (!stored.isValid())
                return;
            store->remove(d->user, name);
        } else {
            const QVariant toStore = mode == Mode::Encoded ? encode(value) : value;
            if (stored.isValid() && stored == toStore)
                return;
            store->setValue(d->user, name, toStore);
        }
        if (d->transactionDepth > 0) {
            locker.unlock();
            QWriteLocker writer(&d->lock);
            d->unsyncedLevels.insert(int(d->resolve(level)));
        }
    }
    notifyChange(key, value);
}

void Settings::remove(Key key)
{
    if (!key.isValid())
        return;
    {
        QWriteLocker locker(&d->lock);
        d->overrides.remove(key);
        for (auto& store : d->stores) {
            if (store)
                store->remove(d->user, key.name());
        }
    }
    notifyChange(key, QVariant());
}

QList<Key> Settings::keys(Key group) const
{
    QReadLocker locker(&d->lock);
    QList<Key> result;
    bool anyStore = false;
    for (const auto& store : d->stores) {
        if (store) {
            anyStore = true;
            result += store->childKeys(group.name());
        }
    }
    if (!anyStore)
        qCWarning(Core::lcSettings) << "Settings::keys: failed to find any stores";
    return result;
}

void Settings::sync()
{
    QReadLocker locker(&d->lock);
    for (const auto& store : d->stores) {
        if (store)
            store->sync();
    }
}

void Settings::syncBounded()
{
    QReadLocker locker(&d->lock);
    for (const auto& store : d->stores) {
        if (store)
            store->syncBounded();
    }
}

QStringList Settings::unsavedKeys(Level level) const
{
    QReadLocker locker(&d->lock);
    const Store* store = level == Level::Local || level == Level::Database ? d->stores[int(level)].get() : nullptr;
    return store ? store->unsavedKeys() : QStringList();
}

void Settings::beginTransaction()
{
    QWriteLocker locker(&d->lock);
    ++d->transactionDepth;
}

void Settings::endTransaction()
{
    QSet<int> levels;
    {
        QWriteLocker locker(&d->lock);
        if (d->transactionDepth == 0) {
            qCWarning(Core::lcSettings) << "Settings::endTransaction - no transaction";
            return;
        }
        if (--d->transactionDepth > 0)
            return;
        levels.swap(d->unsyncedLevels);
    }
    QReadLocker locker(&d->lock);
    for (int level : qAsConst(levels)) {
        if (Store* store = d->store(Level(level)))
            store->sync();
    }
}

bool Settings::registerDefault(Key key, const QVariant& value, Core::KeyMode mode)
{
    QWriteLocker locker(&d->lock);
    if (d->defaults.contains(key)) {
        qCWarning(Core::lcSettings) << "Settings - there is already a default value for" << key.name();
        return false;
    }
    d->defaults.insert(key, value);
    if (mode == Core::KeyMode::KeptOverReset)
        d->keptByDefault.insert(key);
    return true;
}

QVariant Settings::registeredDefault(Key key) const
{
    QReadLocker locker(&d->lock);
    return d->defaults.value(key);
}

void Settings::installStore(Level level, std::unique_ptr<Store> store)
{
    if (level != Level::Local && level != Level::Database) {
        qCWarning(Core::lcSettings) << "Settings::installStore - no store level" << int(level);
        return;
    }
    std::unique_ptr<Store> previous;
    QString user;
    {
        QWriteLocker locker(&d->lock);
        previous = std::move(d->stores[int(level)]);
        user = d->user;
    }
    if (previous) {
        previous->sync();
        previous->shutdown();
        previous.reset();
    }
    if (store) {
        store->load(user);
        resetIfVersionChanged(store.get());
    }
    QWriteLocker locker(&d->lock);
    d->stores[int(level)] = std::move(store);
}

bool Settings::hasStore(Level level) const
{
    QReadLocker locker(&d->lock);
    return d->store(level) != nullptr;
}

void Settings::setCurrentLevel(Level level)
{
    QWriteLocker locker(&d->lock);
    if (level == Level::Local || level == Level::Database)
        d->currentLevel = level;
    else
        qCWarning(Core::lcSettings) << "Settings::setCurrentLevel - not a store level" << int(level);
}

Settings::Level Settings::currentLevel() const
{
    QReadLocker locker(&d->lock);
    return d->currentLevel;
}

void Settings::setUserName(const QString& user)
{
    QWriteLocker locker(&d->lock);
    d->user = user;
}

QString Settings::userName() const
{
    QReadLocker locker(&d->lock);
    return d->user;
}

void Settings::setResetOnVersionChange(const Version& programVersion)
{
    QWriteLocker locker(&d->lock);
    d->resetOnVersionChange = programVersion.isValid();
    d->programVersion = programVersion;
}

void Settings::resetIfVersionChanged(Store* store)
{
    QList<Key> kept = Core::SettingsKeys::keptKeys();
    QString user;
    Version programVersion;
    {
        QReadLocker locker(&d->lock);
        if (!d->resetOnVersionChange)
            return;
        user = d->user;
        programVersion = d->programVersion;
        for (Key key : qAsConst(d->keptByDefault)) {
            if (!kept.contains(key))
                kept.append(key);
        }
    }
    const QString versionName = versionKey().name();
    const Version stored = Version::fromString(store->value(user, versionName).toString());
    if (stored.isValid() && stored != programVersion) {
        qCInfo(Core::lcSettings).noquote()
            << "version changed from" << stored.toString() << programVersion.toString() << "- clearing settings.";
        QList<QPair<QString, QVariant>> keptValues;
        for (Key key : qAsConst(kept)) {
            const QVariant value = store->value(user, key.name());
            if (value.isValid())
                keptValues.append({key.name(), value});
        }
        store->clear(user);
        for (const auto& value : qAsConst(keptValues))
            store->setValue(user, value.first, value.second);
    }
    if (stored != programVersion || !stored.isValid()) {
        store->setValue(user, versionName, programVersion.toString());
        store->sync();
    }
}

void Settings::clear()
{
    QWriteLocker locker(&d->lock);
    d->overrides.clear();
    for (auto& store : d->stores) {
        if (store) {
            store->clear(d->user);
            store->sync();
        }
    }
}

void Settings::shutdown()
{
    std::unique_ptr<Store> stores[3];
    {
        QWriteLocker locker(&d->lock);
        for (int level = 0; level < 3; ++level)
            stores[level] = std::move(d->stores[level]);
    }
    // The program is ending: a store whose server is away is not waited for.
    for (auto& store : stores) {
        if (store)
            store->syncBounded();
    }
    for (auto& store : stores) {
        if (store) {
            store->shutdown();
            store.reset();
        }
    }
}

bool Settings::connectToChange(Key key, const QObject* receiver, const char* slot)
{
    return bool(QObject::connect(changeNotifier(key), SIGNAL(valueChanged(QVariant)), receiver, slot));
}

Core::SettingsChangeNotifier* Settings::changeNotifier(Key key)
{
    QMutexLocker locker(&d->notifierLock);
    Core::SettingsChangeNotifier*& notifier = d->notifiers[key];
    if (!notifier) {
        notifier = new Core::SettingsChangeNotifier;
        notifier->moveToThread(thread());
    }
    return notifier;
}

void Settings::notifyChange(Key key, const QVariant& value)
{
    Core::SettingsChangeNotifier* notifier = nullptr;
    {
        QMutexLocker locker(&d->notifierLock);
        notifier = d->notifiers.value(key);
    }
    if (notifier)
        emit notifier->valueChanged(value);
    emit settingChanged(key, value);
}

QVariant Settings::encode(const QVariant& value)
{
    return QString(encodedPrefix + QString::fromLatin1(value.toString().toUtf8().toBase64()));
}

QVariant Settings::decode(const QVariant& value)
{
    if (value.userType() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (!text.startsWith(encodedPrefix))
        return value;
    return QString::fromUtf8(QByteArray::fromBase64(text.mid(encodedPrefix.size()).toLatin1()));
}

Settings::Store::~Store() = default;

void Settings::Store::load(const QString&)
{}

void Settings::Store::shutdown()
{}

void Settings::Store::syncBounded()
{
    sync();
}

QStringList Settings::Store::unsavedKeys() const
{
    return {};
}

QString Settings::Store::description() const
{
    return QString();
}
