/*
 * Gives discovery tests a controlled surrounding: scope objects change environment variables,
 * settings and log handling and undo the change in their destructors. UdpConfiguration and
 * UdpMonitor build on these scopes to get UDP discovery on a free port, and a packet made from a
 * map can be handed straight to the monitor. The captured lines and the previous handler are
 * file-wide state, so two captures must not overlap.
 */
#include "DiscoveryTestSupport.h"

#include "core/settings/Settings.h"
#include "services/discovery/ServiceMonitorConsul.h"
#include "testing/discovery/PresencePackets.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMutex>

namespace DiscoveryTest {

EnvironmentScope::~EnvironmentScope()
{
    // Undone backwards because a name changed twice is saved twice. After setting a variable to 1
    // and then to 2, the list holds the old value and then 1; going forwards would leave 1 behind.
    for (int i = m_saved.size() - 1; i >= 0; --i) {
        const auto& saved = m_saved.at(i);
        if (saved.second.isNull())
            qunsetenv(saved.first.constData());
        else
            qputenv(saved.first.constData(), saved.second);
    }
    ServiceMonitorConsul::resetConsulHost();
}

void EnvironmentScope::remember(const char* name)
{
    // A null value marks a variable that was not set, so the destructor removes it. This has to
    // run before the change, or the new value would be saved as the old one.
    m_saved.append(qMakePair(QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()));
}

void EnvironmentScope::set(const char* name, const QByteArray& value)
{
    remember(name);
    qputenv(name, value);
    ServiceMonitorConsul::resetConsulHost();
}

void EnvironmentScope::unset(const char* name)
{
    remember(name);
    qunsetenv(name);
    ServiceMonitorConsul::resetConsulHost();
}

SettingsScope::~SettingsScope()
{
    for (const QByteArray& name : qAsConst(m_names))
        Settings::instance()->setValue(registerSettingsKey(name.constData()), QVariant(), Settings::Level::Override);
}

void SettingsScope::set(const char* name, const QVariant& value)
{
    m_names.append(name);
    Settings::instance()->setValue(registerSettingsKey(name), value, Settings::Level::Override);
}

UdpConfiguration::UdpConfiguration()
{
    environment.unset("CONSUL_HTTP_ADDR");
    settings.set("consul/host", QString());
    settings.set("broadcast-port", Testing::PresencePackets::freePort());
}

UdpMonitor::UdpMonitor()
{
    port = Testing::PresencePackets::freePort();
    SettingsScope settings;
    // The override ends with this constructor, so the monitor has to be built while it is in
    // place.
    settings.set("broadcast-port", port);
    monitor = std::make_unique<ServiceMonitor>(ServiceMonitor::Kind::Udp);
}

ServiceMonitorUdp* UdpMonitor::udp() const
{
    // The cast has no runtime check; it rests on the constructor having asked for Kind::Udp.
    return static_cast<ServiceMonitorUdp*>(monitor->primary());
}

void UdpMonitor::receive(const QVariantMap& packetMap) const
{
    udp()->onBroadcastPacketReceived(packetFromMap(packetMap));
}

namespace {

QMutex capturedMutex;
QStringList capturedLines;
QStringList capturedWarnings;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // Messages may arrive from several threads. The block releases the mutex before the
        // previous handler is called.
        QMutexLocker locker(&capturedMutex);
        capturedLines.append(message);
        if (type != QtDebugMsg && type != QtInfoMsg)
            capturedWarnings.append(message);
    }
    // Debug lines are kept for the test but not passed on.
    if (previousHandler && type != QtDebugMsg)
        previousHandler(type, context, message);
}

} // namespace

MessageCapture::MessageCapture()
{
    {
        QMutexLocker locker(&capturedMutex);
        capturedLines.clear();
        capturedWarnings.clear();
    }
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    previousHandler = qInstallMessageHandler(captureMessage);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

QStringList MessageCapture::lines() const
{
    QMutexLocker locker(&capturedMutex);
    return capturedLines;
}

QStringList MessageCapture::warnings() const
{
    QMutexLocker locker(&capturedMutex);
    return capturedWarnings;
}

bool MessageCapture::contains(const QString& text) const
{
    const QStringList all = lines();
    for (const QString& line : all) {
        if (line.contains(text))
            return true;
    }
    return false;
}

BroadcastPacket packetFromMap(const QVariantMap& map)
{
    BroadcastPacket packet;
    packet.fromVariant(map);
    return packet;
}

} // namespace DiscoveryTest
