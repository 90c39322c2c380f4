/*
 * Listens on a UDP port for the broadcasts of servers, passes them on as signals and keeps a list
 * of the hosts heard. Reading starts from the socket's readyRead signal or from the check timer,
 * and a datagram has to pass the tests for id, group, version and services before it is tracked
 * and emitted. The timer counts the ticks each host stays silent and announces those that stopped.
 * The host list and its index by machine id have to change together.
 */
#include "services/discovery/BroadcastListener.h"

#include "core/settings/Settings.h"
#include "core/util/BuildInfo.h"
#include "core/util/Uuid.h"
#include "services/ServicesLogging.h"
#include "services/discovery/IPMonitor.h"
#include "services/discovery/ServiceInfo.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QUdpSocket>

namespace {

const QString traceReadyRead
    = QStringLiteral("BroadcastListener: ") + QStringLiteral("BroadcastListenerPrivate::onReadyRead ");

// Switches for log warnings about dropped packets; the drop itself is traced through logMessage
// either way.
struct ListenerSettings
{
    bool warnDeformed = false;
    bool warnVersion = false;
};

// Read once, on the first datagram of the process.
const ListenerSettings& listenerSettings()
{
    static const ListenerSettings settings = [] {
        ListenerSettings read;
        read.warnDeformed
            = Settings::instance()->value(registerSettingsKey("broadcast-warn-deformed-packets"), false).toBool();
        read.warnVersion
            = Settings::instance()->value(registerSettingsKey("broadcast-warn-version-mismatch"), false).toBool();
        return read;
    }();
    return settings;
}

// How many ticks a host may miss before it is dropped. Read once per process, so a changed setting
// counts from the next start.
int broadcastTimeoutCount()
{
    static const int count = Settings::instance()->value(registerSettingsKey("broadcast-timeout-count"), 3).toInt();
    return count;
}

// Every part must match, an unset part counting as -1.
bool sameVersion(const Version& a, const Version& b)
{
    return a.equalParts(b, Version::Major | Version::Minor | Version::Revision | Version::SubRevision);
}

// How long one turn of reading may hold the event loop. A flood of datagrams is read in turns of
// this length, with the rest of the program's events between them.
constexpr qint64 readTurnMs = 50;

} // namespace

class BroadcastListener::BroadcastListenerPrivate
{
public:
    // One machine heard at one address. Id and address together are the key, so a machine that
    // broadcasts from two addresses has two entries.
    struct Host
    {
        QUuid machineId;
        QHostAddress address;
        QString hostname;
        QUuid groupId;
        QString groupName;
        // Raised by each timer tick and set back to 0 by a packet from the host.
        int missedTicks = 0;
    };

    explicit BroadcastListenerPrivate(BroadcastListener* owner)
        : port(quint16(Settings::instance()->value(registerSettingsKey("broadcast-port"), 10101).toUInt()))
        , ownVersion(Util::releaseVersion())
        , q(owner)
    {
        // Children of the listener, so that they move with it to another thread.
        checkTimer.setParent(owner);
        // Having a parent does not get these members deleted twice: d goes before the QObject base
        // does, and each member then leaves the parent's child list.
        ipMonitor.setParent(owner);
        checkTimer.setInterval(5000);
        // The starting list of local addresses; the listener's constructor connects the monitor's
        // signals that keep it current.
        networkEntries = ipMonitor.entries();
    }

    // The signal goes out whether or not the debug category is on; toDebugLog only adds the log
    // line.
    void trace(const QString& text, bool toDebugLog = false)
    {
        if (toDebugLog)
            qCDebug(lcServiceMonitorUdp).noquote() << text;
        emit q->logMessage(text);
    }

    void setEnabled(bool enable);
    void onReadyRead();
    // Reads on in a later turn of the event loop.
    void readOnLater();
    void onTimerTimeout();
    void trackHost(const BroadcastPacket& packet);
    void addHost(const Host& host);
    // The position of the host in the list; -1 when it is not there.
    int hostPosition(const QUuid& machineId, const QHostAddress& address) const;
    void indexHosts();
    bool isLocalAddress(const QHostAddress& address) const;

    // Used only when setEnabled binds, so a new port takes effect with the next setEnabled(true).
    quint16 port;
    // Keeps local hosts out of the host list only; their packets are still emitted.
    bool ignoreLocal = false;
    QTimer checkTimer;
    // Null lets packets of every group through.
    QUuid groupId;
    QString groupName;
    // An invalid version turns the version test off.
    Version ownVersion;
    BroadcastListener* q;
    QList<QNetworkAddressEntry> networkEntries;
    IPMonitor ipMonitor;
    std::unique_ptr<QUdpSocket> socket;
    // Held by setEnabled and onReadyRead while they call other members. It is not recursive, so
    // nothing called from there may lock it again.
    QMutex mutex;
    QList<Host> hosts;
    // The positions of the hosts of each machine id in the list: a flood of new ids costs no walk
    // through the hosts per datagram.
    QHash<QUuid, QList<int>> hostPositions;
    bool readPending = false;
};

// Enabling while already enabled starts over with a new socket, which is also how a changed port
// is taken up.
void BroadcastListener::BroadcastListenerPrivate::setEnabled(bool enable)
{
    QMutexLocker locker(&mutex);
    checkTimer.stop();
    if (socket) {
        socket->close();
        // release empties the pointer at once, so isEnabled gives false from here on, while the
        // socket object is deleted later from the event loop.
        socket.release()->deleteLater();
    }
    // The hosts heard so far stay in the list, and with the timer stopped none of them is
    // announced as gone.
    if (!enable)
        return;
    socket = std::make_unique<QUdpSocket>(q);
    QObject::connect(socket.get(), &QUdpSocket::readyRead, q, [this] { onReadyRead(); });
    // The two flags let other sockets share the port, so several listeners can run on one machine.
    const bool bound
        = socket->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    const QString prefix = QStringLiteral("BroadcastListener: BroadcastListenerPrivate::setEnabled ");
    if (bound)
        trace(prefix + QStringLiteral("Socket bound successfully!"), true);
    else
        trace(prefix + QStringLiteral("Failed to bind socket!"), true);
    // Connected after the bind, so the state changes of the bind itself are not traced here.
    QObject::connect(socket.get(), &QUdpSocket::stateChanged, q, [this](QAbstractSocket::SocketState state) {
        trace(QStringLiteral("BroadcastListener: BroadcastListenerPrivate::onStateChanged. State =  ")
              + QString::number(int(state)));
    });
    // Runs after a failed bind too; the timer handler tests for the bound state before it reads.
    checkTimer.start();
}

void BroadcastListener::BroadcastListenerPrivate::onReadyRead()
{
    trace(traceReadyRead);
    const ListenerSettings& settings = listenerSettings();
    // The last packet of this turn that passed the tests. An equal one after it is not emitted
    // again, but the memory ends with the turn, so a repeat read in the next turn is.
    BroadcastPacket last;
    QElapsedTimer turn;
    turn.start();
    QMutexLocker locker(&mutex);
    while (socket && socket->hasPendingDatagrams()) {
        // Datagrams may still be waiting, and no new readyRead is sure to announce them, so the
        // next turn is booked by hand.
        if (turn.elapsed() >= readTurnMs) {
            readOnLater();
            return;
        }
        const QNetworkDatagram datagram = socket->receiveDatagram();
        const QHostAddress sender = datagram.senderAddress();
        BroadcastPacket packet = BroadcastPacket::fromJSON(datagram.data(), sender);
        // Set after parsing, so it is the address the datagram came from, whatever its text says.
        packet.receivedOn = sender;
        trace(traceReadyRead + QStringLiteral("BroadcastPacket received"));
        // The machine id is half of the key in the host list, so a packet without one could not be
        // tracked.
        if (packet.id.isNull()) {
            trace(traceReadyRead + QStringLiteral("BroadcastPacket received with null id"));
            if (settings.warnDeformed)
                qCWarning(lcServiceMonitorUdp) << "BroadcastListener: found malformed broadcast packet:" << packet;
            continue;
        }
        if (!groupId.isNull() && packet.groupId != groupId) {
            trace(traceReadyRead + QStringLiteral("BroadcastPacket group id don't match "));
            continue;
        }
        if (ownVersion.isValid() && !sameVersion(ownVersion, packet.version)) {
            trace(traceReadyRead + QStringLiteral("BroadcastPacket versions don't match "));
            // With a group set, only packets of that group get this far, so another version here
            // belongs to a server of the same group and is reported even with the setting off.
            if (settings.warnVersion || !groupId.isNull()) {
                qCWarning(lcServiceMonitorUdp) << "Received broadcast from server running a different version of Quarn";
                qCWarning(lcServiceMonitorUdp).noquote() << " this server:\t" << ownVersion.toString();
                qCWarning(lcServiceMonitorUdp).noquote()
                    << " other server:\t" << packet.version.toString() << "(" << sender.toString() << ")";
                qCWarning(lcServiceMonitorUdp)
                    << "Please make sure all servers in this Server Group are running the same version";
            }
            continue;
        }
        // Garbled services would stand for the host's real ones, or take over its address under
        // another id: the packet is dropped as a malformed one.
        if (packet.hasUnreadableServices()) {
            trace(traceReadyRead + QStringLiteral("BroadcastPacket services unreadable "));
            if (settings.warnDeformed)
                qCWarning(lcServiceMonitorUdp) << "BroadcastListener: found malformed broadcast packet:" << packet;
            continue;
        }
        // Only reported: the packet is still tracked and emitted, as its id is enough to show that
        // the host is alive.
        if (!packet.data.isValid()) {
            qCWarning(lcServiceMonitorUdp) << "BroadcastListener: no message in broadcast packet:" << packet;
            emit q->logMessage(QStringLiteral("BroadcastListener: no message in broadcast packet"));
        }
        if (packet != last) {
            // Tracking comes before the emit, so a new host is announced by broadcastingStarted
            // ahead of its first packet, and a directly connected slot already finds it in
            // hosts().
            trackHost(packet);
            trace(traceReadyRead + QStringLiteral("BroadcastPacket about to emit "));
            emit q->broadcastPacketReceived(packet);
            trace(traceReadyRead + QStringLiteral("BroadcastPacket emitted "));
        } else {
            trace(traceReadyRead + QStringLiteral("repeated packet"));
        }
        last = packet;
    }
}

void BroadcastListener::BroadcastListenerPrivate::readOnLater()
{
    // Both readyRead and the timer can start a reading turn, and without the flag each could queue
    // a further one, so that turns pile up in a flood.
    if (readPending)
        return;
    readPending = true;
    // Not a direct call, because the caller still holds the mutex that onReadyRead takes. Zero
    // delay lets the events already waiting go first, and q as context cancels the call if the
    // listener is gone by then. The flag is cleared before reading, so that turn can book another.
    QTimer::singleShot(0, q, [this] {
        readPending = false;
        onReadyRead();
    });
}

// Walks only the entries of this machine id; an id not in the index gives an empty list and so -1.
int BroadcastListener::BroadcastListenerPrivate::hostPosition(const QUuid& machineId, const QHostAddress& address) const
{
    for (int position : hostPositions.value(machineId)) {
        if (hosts.at(position).address == address)
            return position;
    }
    return -1;
}

// Needed whenever hosts leave the list, because the later ones move up: with A, B and C, dropping
// A takes B from position 1 to 0. addHost only appends and updates the index itself.
void BroadcastListener::BroadcastListenerPrivate::indexHosts()
{
    hostPositions.clear();
    for (int position = 0; position < hosts.size(); ++position)
        hostPositions[hosts.at(position).machineId].append(position);
}

void BroadcastListener::BroadcastListenerPrivate::trackHost(const BroadcastPacket& packet)
{
    if (ignoreLocal && isLocalAddress(packet.ip))
        return;
    Host host;
    host.machineId = packet.id;
    host.address = packet.ip;
    host.hostname = packet.hostname;
    host.groupId = packet.groupId;
    host.groupName = packet.groupName;
    const int known = hostPosition(host.machineId, host.address);
    // A known host just has its count reset; the entry keeps the host name and group of its first
    // packet.
    if (known >= 0) {
        hosts[known].missedTicks = 0;
        return;
    }
    // Read for the log only; the host entry does not hold the services. Elements that do not parse
    // are left out.
    QList<ServiceInfo> services;
    const QVariantList elements = packet.data.toList();
    for (const QVariant& element : elements) {
        ServiceInfo info;
        if (info.fromVariant(element))
            services.append(info);
    }
    QString text = QStringLiteral("BroadcastListener:") + host.address.toString();
    // With no readable service the data itself is shown, cut to 256 characters to keep the message
    // short.
    if (services.isEmpty())
        text += packet.data.toString().left(256);
    text += QStringLiteral("\n\t machine id:") + uuidToString(host.machineId) + QStringLiteral("is broadcasting")
        + QStringLiteral("\n\t   group id:") + uuidToString(host.groupId) + QStringLiteral("group name:")
        + host.groupName;
    trace(text, true);
    if (!services.isEmpty() && lcServiceMonitorUdp().isDebugEnabled()) {
        for (const ServiceInfo& info : qAsConst(services))
            qCDebug(lcServiceMonitorUdp) << "Services:" << info;
    }
    addHost(host);
}

void BroadcastListener::BroadcastListenerPrivate::addHost(const Host& host)
{
    trace(QStringLiteral("BroadcastListener: BroadcastListenerPrivate::addHost About to add host"), true);
    // These entries have the same machine id at other addresses, since trackHost has ruled out the
    // known pair. Another address in the same group passes silently; another group means two
    // servers carry one id. That is only reported, and the host is added all the same.
    for (int position : hostPositions.value(host.machineId)) {
        const Host& known = hosts.at(position);
        if (known.groupId == host.groupId)
            continue;
        trace(QStringLiteral("BroadcastListener: same machine id seen on two servers in different clusters"), true);
        for (const Host* shown : {&host, &known}) {
            trace(QStringLiteral("\t") + shown->address.toString() + QStringLiteral("machine:")
                      + uuidToString(shown->machineId) + QStringLiteral("group:") + uuidToString(shown->groupId)
                      + shown->groupName,
                  true);
        }
        trace(QStringLiteral("Make sure /etc/corvanel/machine.uuid and /etc/corvanel/cluster.conf are different"),
              true);
        qCWarning(lcServiceMonitorUdp).noquote()
            << "BroadcastListener: same machine id seen on two servers in different clusters:"
            << host.address.toString() << known.address.toString();
    }
    // Has to come before the append: the size is then the position the new entry is about to get,
    // 3 when the list holds three hosts.
    hostPositions[host.machineId].append(hosts.size());
    hosts.append(host);
    // Sent once list and index both hold the host, so a slot that asks for hosts() sees it.
    emit q->broadcastingStarted(host.address, host.machineId);
    trace(QStringLiteral("BroadcastListener: BroadcastListenerPrivate::setEnabled Broadcasting started emitted!"),
          true);
}

void BroadcastListener::BroadcastListenerPrivate::onTimerTimeout()
{
    // Spends up to one turn on waiting datagrams before counting, so a host is not held silent for
    // a packet that has arrived but was not read. onReadyRead locks the mutex itself, so it must
    // not be held here.
    if (socket && socket->state() == QAbstractSocket::BoundState && socket->hasPendingDatagrams())
        onReadyRead();
    const int count = broadcastTimeoutCount();
    QList<Host> silent;
    for (Host& host : hosts) {
        ++host.missedTicks;
        // With a count of 3, a host at 3 missed ticks stays and goes at the fourth. At the default
        // interval of 5000 ms that is 15 to 20 seconds after its last packet, depending on where
        // the packet fell between two ticks.
        if (host.missedTicks > count) {
            qCInfo(lcServiceMonitorUdp).noquote()
                << "BroadcastListener: no packets received from"
                << "host:" << host.address.toString() << "id:" << uuidToString(host.machineId);
            silent.append(host);
        }
    }
    if (silent.isEmpty())
        return;
    // Gone from the list in one pass before anyone hears of it.
    QList<Host> broadcasting;
    for (const Host& host : qAsConst(hosts)) {
        // The exact opposite of the test above, so a host lands in one of the two lists and never
        // in both.
        if (host.missedTicks <= count)
            broadcasting.append(host);
    }
    hosts.swap(broadcasting);
    // Until this call the index holds the old positions, and a lookup could hit the wrong host or
    // run past the end of the list.
    indexHosts();
    // The loop runs over copies, so a slot that causes a change in the host list does not disturb
    // it.
    for (const Host& host : qAsConst(silent)) {
        trace(QStringLiteral("BroadcastListener::removeHost:") + host.address.toString() + uuidToString(host.machineId)
                  + QStringLiteral("stopped broadcasting"),
              true);
        emit q->broadcastingStopped(host.address, host.machineId);
    }
}

bool BroadcastListener::BroadcastListenerPrivate::isLocalAddress(const QHostAddress& address) const
{
    for (const QNetworkAddressEntry& entry : networkEntries) {
        if (entry.ip() == address)
            return true;
    }
    return false;
}

BroadcastListener::BroadcastListener(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<BroadcastListenerPrivate>(this))
{
    // Both types are arguments of the listener's signals, and a queued connection, as used between
    // threads, can only carry registered types.
    qRegisterMetaType<BroadcastPacket>("BroadcastPacket");
    qRegisterMetaType<QHostAddress>("QHostAddress");
    connect(&d->ipMonitor, &IPMonitor::networkEntryAdded, this,
            [this](const QNetworkAddressEntry& entry) { d->networkEntries.append(entry); });
    connect(&d->ipMonitor, &IPMonitor::networkEntryRemoved, this,
            [this](const QNetworkAddressEntry& entry) { d->networkEntries.removeAll(entry); });
    connect(&d->checkTimer, &QTimer::timeout, this, [this] { d->onTimerTimeout(); });
}

BroadcastListener::~BroadcastListener()
{
    // The socket's own signals must not reach a half-destroyed listener.
    if (d->socket)
        d->socket->disconnect(this);
}

void BroadcastListener::setEnabled(bool enable)
{
    d->setEnabled(enable);
}

bool BroadcastListener::isEnabled() const
{
    // Tells that a socket exists, not that its bind succeeded.
    return bool(d->socket);
}

void BroadcastListener::setPort(quint16 port)
{
    d->port = port;
}

quint16 BroadcastListener::port() const
{
    return d->port;
}

void BroadcastListener::setIgnoreLocal(bool ignore)
{
    d->ignoreLocal = ignore;
}

// Counts from the next datagram on. Hosts of other groups already in the list are not removed
// here; their packets are now dropped, so they leave it as silent hosts.
void BroadcastListener::setGroup(const QUuid& id, const QString& name)
{
    d->groupId = id;
    d->groupName = name;
}

// Replaces the release version that the constructor took as the default.
void BroadcastListener::setOwnVersion(const Version& version)
{
    d->ownVersion = version;
}

// The time until a silent host is dropped follows this interval: 1000 ms with a count of 3 gives 3
// to 4 seconds.
void BroadcastListener::setCheckInterval(int intervalMs)
{
    d->checkTimer.setInterval(intervalMs);
}

bool BroadcastListener::isLocalAddress(const QHostAddress& address) const
{
    return d->isLocalAddress(address);
}

QList<QHostAddress> BroadcastListener::localAddresses() const
{
    QList<QHostAddress> addresses;
    for (const QNetworkAddressEntry& entry : qAsConst(d->networkEntries))
        addresses.append(entry.ip());
    return addresses;
}

// In the order the hosts were added; a machine heard at two addresses appears twice with the same
// id.
QList<QPair<QHostAddress, QUuid>> BroadcastListener::hosts() const
{
    QList<QPair<QHostAddress, QUuid>> result;
    for (const auto& host : qAsConst(d->hosts))
        result.append(qMakePair(host.address, host.machineId));
    return result;
}
