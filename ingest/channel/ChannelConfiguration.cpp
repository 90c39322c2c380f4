/*
 * Implements the base channel configuration as a public object that forwards to a private part
 * holding its state. Changes are made in either of them, and both announce through notifyChanged,
 * which emits the public object's signal until shutdown has run. The private part claims and
 * releases the channel on an admin session that is looked up at each call. Shutdown has to come
 * before destruction, since the destructor only warns and releases nothing.
 */
#include "ingest/channel/ChannelConfiguration.h"

#include "ingest/IngestLogging.h"
#include "rpc/session/AdminSession.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QPointer>

namespace Channel {

namespace {

QAtomicInt liveConfigurationParts;
// Clears itself when the session it points to is deleted; adminServer then falls back to the
// process-wide one.
QPointer<Admin::Server> adminSessionOverride;
bool adminSessionOverridden = false;

} // namespace

Configuration::Configuration(ConfigurationPrivate* d, int channelId, int channelNumber, QObject* parent)
    : QObject(parent)
    , d(d)
{
    // Here d is the parameter, which hides the member of the same name; both point to the same
    // object, which must not be null.
    d->channelId = channelId;
    d->channelNumber = channelNumber;
}

Configuration::~Configuration() = default;

int Configuration::channelId() const
{
    return d->channelId;
}

int Configuration::channelNumber() const
{
    return d->channelNumber;
}

QObject* Configuration::managedServer() const
{
    return d->managedServer;
}

QString Configuration::serverName() const
{
    return d->serverName;
}

void Configuration::setActive(bool active)
{
    if (active == d->active)
        return;
    // The flag is stored before the announcement, so a receiver that asks isActive gets the new
    // value. After shutdown the flag still changes, but silently.
    d->active = active;
    d->notifyChanged(ACTIVE);
}

bool Configuration::isActive() const
{
    return d->active;
}

// The base answers false here and in isPlaying; a kind that records or plays has to override them.
bool Configuration::isRecording() const
{
    return false;
}

bool Configuration::isPlaying() const
{
    return false;
}

bool Configuration::connectNamed(const char* name, const char* signal, QObject* target, const char* slot)
{
    if (!target) {
        qCWarning(Ingest::lcChannel).noquote()
            << QStringLiteral("Configuration::%1 - no target for connection to").arg(QLatin1String(name))
            << QLatin1String(slot ? slot : "");
        return false;
    }
    // Signal and slot are matched as text at run time, so a misspelt or mismatched signature
    // compiles and shows up only as this warning.
    if (!connect(this, signal, target, slot)) {
        qCWarning(Ingest::lcChannel).noquote()
            << QStringLiteral("Configuration::%1 - failed to connect").arg(QLatin1String(name));
        return false;
    }
    return true;
}

bool Configuration::connectConfigurationChanged(QObject* target, const char* slot)
{
    // The argument type must be written with its full scope, as in the signal's declaration,
    // because Qt compares the signatures as strings. A receiving slot has to spell it the same
    // way.
    return connectNamed("connectConfigurationChanged", SIGNAL(configurationChanged(Channel::Configuration::Field)),
                        target, slot);
}

bool Configuration::disconnectValueChanged(QObject* target, const char* slot)
{
    // A null target together with a null slot drops every receiver of this signal.
    if (!disconnect(this, SIGNAL(configurationChanged(Channel::Configuration::Field)), target, slot)) {
        qCWarning(Ingest::lcChannel) << "Configuration::disconnectValueChanged - failed to disconnect";
        return false;
    }
    return true;
}

ConfigurationPrivate::ConfigurationPrivate(Configuration* q)
    : q(q)
{
    // Receivers may queue the field, and spies read it by name.
    static const int fieldType = qRegisterMetaType<Configuration::Field>("Channel::Configuration::Field");
    Q_UNUSED(fieldType)
    const int live = ++liveConfigurationParts;
    qCDebug(Ingest::lcChannel).nospace() << "ConfigurationPrivate::CTOR@[" << this << "] " << live;
    // This binds to the session in use at construction. A session set later through setAdminServer
    // serves acquire and release, but its login changes do not reach this object.
    connect(&adminServer(), &Admin::Server::loggedInChanged, this, &ConfigurationPrivate::onAdminServerChanged);
}

ConfigurationPrivate::~ConfigurationPrivate()
{
    if (!shutDown)
        qCWarning(Ingest::lcChannel) << "ConfigurationPrivate::DTOR@: hasn't been shutdown properly";
    const int live = --liveConfigurationParts;
    qCDebug(Ingest::lcChannel).nospace() << "ConfigurationPrivate::DTOR@[" << this << "] " << live;
}

void ConfigurationPrivate::notifyChanged(Configuration::Field field)
{
    // A shut-down channel announces nothing more.
    if (shutDown)
        return;
    emit q->configurationChanged(field);
}

void ConfigurationPrivate::setManagedServer(QObject* server)
{
    if (server == managedServer)
        return;
    // The old connection goes first, or the slot would still run for a server that is no longer
    // followed. Null is accepted and just stops following.
    if (managedServer)
        disconnect(managedServer, SIGNAL(connectionChanged(bool)), this, SLOT(onManagedServerConnectionChanged(bool)));
    managedServer = server;
    // The server is known only as a QObject, hence the connection by name; the slot is virtual, so
    // a kind's override is what runs.
    if (managedServer)
        connect(managedServer, SIGNAL(connectionChanged(bool)), this, SLOT(onManagedServerConnectionChanged(bool)));
    // Announced last, when managedServer already returns the new server. The server's name and
    // uuid are not touched here.
    notifyChanged(Configuration::SERVER);
}

void ConfigurationPrivate::shutdown()
{
    qCDebug(Ingest::lcChannel) << "ConfigurationPrivate::shutdown" << this;
    // Set before the release, so whatever releaseChannel triggers is no longer announced.
    // blockSignals covers only this object's own signals; configurationChanged belongs to the
    // public object and is held back by this flag.
    shutDown = true;
    blockSignals(true);
    releaseChannel();
}

bool ConfigurationPrivate::acquireChannel()
{
    return adminServer().acquire(channelId);
}

void ConfigurationPrivate::releaseChannel()
{
    adminServer().release(channelId);
}

Admin::Server& ConfigurationPrivate::adminServer()
{
    if (adminSessionOverridden && adminSessionOverride)
        return *adminSessionOverride;
    return Admin::Server::instance();
}

void ConfigurationPrivate::setAdminServer(Admin::Server* session)
{
    adminSessionOverride = session;
    // Passing null goes back to the process-wide session.
    adminSessionOverridden = session != nullptr;
}

int ConfigurationPrivate::liveCount()
{
    return liveConfigurationParts.loadRelaxed();
}

// The base ignores this and the two changes below; a kind overrides the ones it has to react to.
void ConfigurationPrivate::onTrelmServerChanged(bool)
{}

void ConfigurationPrivate::onAdminServerChanged(bool)
{}

void ConfigurationPrivate::onManagedServerConnectionChanged(bool)
{}

} // namespace Channel

QDebug operator<<(QDebug debug, Channel::Configuration::Field field)
{
    // Restores the stream's spacing and quoting on return, so the caller's further output is
    // formatted as before.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote();
    switch (field) {
    case Channel::Configuration::VALID:
        return debug << "VALID";
    case Channel::Configuration::SERVER:
        return debug << "SERVER";
    case Channel::Configuration::SERVER_CONNECTION:
        return debug << "SERVER_CONNECTION";
    case Channel::Configuration::INGEST_SOURCE:
        return debug << "INGEST_SOURCE";
    case Channel::Configuration::OUTPUT_FORMAT:
        return debug << "OUTPUT_FORMAT";
    case Channel::Configuration::MOUNT_POINT:
        return debug << "MOUNT_POINT";
    case Channel::Configuration::ACTIVE:
        return debug << "ACTIVE";
    case Channel::Configuration::CONTROL_STATE:
        return debug << "CONTROL_STATE";
    case Channel::Configuration::CAN_RECORD:
        return debug << "CAN_RECORD";
    case Channel::Configuration::JOBS:
        return debug << "JOBS";
    case Channel::Configuration::CROP:
        return debug << "CROP";
    case Channel::Configuration::DUMMY:
        return debug << "DUMMY";
    default:
        // METADATA, TRIM and DEVICE_INPUT included: receivers' logs have always shown them so.
        return debug << "UNKNOWN";
    }
}
