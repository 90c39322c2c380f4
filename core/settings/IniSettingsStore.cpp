#include "core/settings/IniSettingsStore.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

namespace Core {

namespace {

const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

struct IniSettingsStore::IniSettingsStorePrivate
{
    QString filePath;
    QString setAsidePath;
    QMutex lock;
    std::unique_ptr<QSettings> settings;

    // Creates the file readable by its owner only, before QSettings first writes it: later
    // writes replace the file but keep its permissions.
    void prepareFile()
    {
        const QFileInfo info(filePath);
        QDir().mkpath(info.absolutePath());
        if (!info.exists()) {
            QFile file(filePath);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                file.close();
        }
        QFile::setPermissions(filePath, ownerOnly);
    }

    void open()
    {
        settings.reset(new QSettings(filePath, QSettings::IniFormat));
        settings->setFallbacksEnabled(false);
    }

    // A file we cannot read is moved aside, never overwritten: the user may want it back.
    void setAsideIfUnreadable()
    {
        const QFileInfo info(filePath);
        if (!info.exists())
            return;
        QFile probe(filePath);
        const bool readable = info.isFile() && probe.open(QIODevice::ReadOnly);
        probe.close();
        if (readable && settings->status() == QSettings::NoError)
            return;
        const QString aside
            = QStringLiteral("%1.unreadable-%2")
                  .arg(filePath, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
        if (QFile::rename(filePath, aside)) {
            setAsidePath = aside;
            qCWarning(Core::lcSettings).noquote()
                << "IniSettingsStore: could not read" << filePath << "- set aside as" << aside;
        } else {
            qCWarning(Core::lcSettings).noquote() << "IniSettingsStore: could not read" << filePath
                                                  << "and could not set it aside; settings will not be saved";
            settings.reset();
            return;
        }
        prepareFile();
        open();
    }
};

IniSettingsStore::IniSettingsStore(const QString& filePath)
    : d(new IniSettingsStorePrivate)
{
    d->filePath = filePath;
}

IniSettingsStore::~IniSettingsStore()
{
    if (d->settings)
        d->settings->sync();
}

QString IniSettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Corvanel/Rizive.ini");
}

QString IniSettingsStore::filePath() const
{
    return d->filePath;
}

QString IniSettingsStore::setAsidePath() const
{
    return d->setAsidePath;
}

void IniSettingsStore::load(const QString&)
{
    QMutexLocker locker(&d->lock);
    d->open();
    d->setAsideIfUnreadable();
    if (d->settings && !QFileInfo::exists(d->filePath))
        d->prepareFile();
}

void IniSettingsStore::setValue(const QString&, const QString& key, const QVariant& value)
{
    QMutexLocker locker(&d->lock);
    if (d->settings)
        d->settings->setValue(key, value);
}

QVariant IniSettingsStore::value(const QString&, const QString& key)
{
    QMutexLocker locker(&d->lock);
    return d->settings ? d->settings->value(key) : QVariant();
}

void IniSettingsStore::remove(const QString&, const QString& key)
{
    QMutexLocker locker(&d->lock);
    if (d->settings)
        d->settings->remove(key);
}

QList<Key> IniSettingsStore::childKeys(const QString& group)
{
    QStringList names;
    {
        QMutexLocker locker(&d->lock);
        if (!d->settings)
            return {};
        d->settings->beginGroup(group);
        names = d->settings->childKeys();
        d->settings->endGroup();
    }
    QList<Key> keys;
    for (const QString& name : qAsConst(names))
        keys.append(registerSettingsKey(name));
    return keys;
}

void IniSettingsStore::sync()
{
    QMutexLocker locker(&d->lock);
    if (!d->settings)
        return;
    d->settings->sync();
    if (d->settings->status() != QSettings::NoError)
        qCWarning(Core::lcSettings).noquote() << "IniSettingsStore::sync: could not write" << d->filePath;
    QFile::setPermissions(d->filePath, ownerOnly);
}

void IniSettingsStore::clear(const QString&)
{
    QMutexLocker locker(&d->lock);
    if (d->settings)
        d->settings->clear();
}

QString IniSettingsStore::description() const
{
    return QStringLiteral("local settings file %1").arg(d->filePath);
}

} // namespace Core
