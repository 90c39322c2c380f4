/*
 * Converts a service between its wire map and the record. Decoding first checks that name and port
 * are there, then reads state and type through one lookup that takes texts or numbers; encoding
 * writes them as texts from the same tables. Comparison and debug output work on the decoded
 * fields.
 */
#include "services/discovery/ServiceInfo.h"

#include <QtCore/QDebug>
#include <QtCore/QVariantMap>

namespace {

// The position in a table is the enum's number, so the order must follow State and Type. The
// counts 7 and 6 are repeated where the tables are used and must change with them.
const char* const stateTexts[] = {"unknown", "stopped", "running", "stopping", "starting", "crashed", "disabled"};
const char* const typeTexts[] = {"unknown", "subprocess", "monitored_process", "unixservice", "static", "internal"};

// A text matched exactly against the table, 0 when none matches; a number clamped to the table.
int serviceInfoEnumValue(const QVariant& value, const char* const* texts, int count)
{
    // The match is case-sensitive, and digits in a string are not read as a number: "Running" and
    // "2" both give 0.
    if (value.type() == QVariant::String) {
        const QString text = value.toString();
        for (int i = 0; i < count; ++i) {
            if (text == QLatin1String(texts[i]))
                return i;
        }
        return 0;
    }
    // With the seven states, 2 gives 2, 9 is clamped to 6, and -1 gives 0.
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < 0)
        return 0;
    return number >= count ? count - 1 : int(number);
}

// A service map has a name and a port number.
bool serviceMapHasNameAndPort(const QVariantMap& map, qlonglong* portNumber)
{
    const QVariant nameValue = map.value(QStringLiteral("name"));
    const QVariant portValue = map.value(QStringLiteral("port"));
    bool portOk = false;
    *portNumber = portValue.toLongLong(&portOk);
    // A port sent as text such as "80" passes, as it converts to a number. An empty name passes
    // too; HostMonitor::merge drops it later.
    return nameValue.canConvert<QString>() && portValue.isValid() && portOk;
}

} // namespace

ServiceInfo::ServiceInfo()
{
    qRegisterMetaType<ServiceInfo::State>("ServiceInfo::State");
}

ServiceInfo::ServiceInfo(const QString& name, quint16 port, State state, Type type)
    : name(name)
    , port(port)
    , state(state)
    , type(type)
{}

bool ServiceInfo::isServiceMap(const QVariant& value)
{
    qlonglong portNumber = 0;
    return value.canConvert<QVariantMap>() && serviceMapHasNameAndPort(value.toMap(), &portNumber);
}

bool ServiceInfo::fromVariant(const QVariant& value)
{
    if (!value.canConvert<QVariantMap>()) {
        qWarning() << "ServiceInfo::fromVariant: failed to parse services map";
        return false;
    }
    const QVariantMap map = value.toMap();
    qlonglong portNumber = 0;
    // Both checks come before the first assignment, which is what leaves the record unchanged on
    // failure.
    if (!serviceMapHasNameAndPort(map, &portNumber)) {
        qWarning() << "ServiceInfo::fromVariant: failed to parse services data";
        return false;
    }
    name = map.value(QStringLiteral("name")).toString();
    // Keeps the low 16 bits: 65616 becomes 80.
    port = quint16(quint64(portNumber) & 0xffff);
    state = State(serviceInfoEnumValue(map.value(QStringLiteral("state")), stateTexts, 7));
    type = Type(serviceInfoEnumValue(map.value(QStringLiteral("type")), typeTexts, 6));
    if (map.contains(QStringLiteral("logging"))) {
        hasLogging = true;
        logging = map.value(QStringLiteral("logging")).toBool();
    }
    // A missing key leaves both flags as they were, so "no leader information" differs from "not
    // the leader". HostMonitor::merge decodes into a new record per element, where they start
    // false.
    if (map.contains(QStringLiteral("leader"))) {
        hasLeader = true;
        leader = map.value(QStringLiteral("leader")).toBool();
    }
    return true;
}

// The logging flag is not written, so it does not survive a round trip through fromVariant.
QVariant ServiceInfo::toVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("name"), name);
    map.insert(QStringLiteral("port"), int(port));
    map.insert(QStringLiteral("state"), stateName(state));
    map.insert(QStringLiteral("type"), typeName(type));
    if (hasLeader)
        map.insert(QStringLiteral("leader"), leader);
    return map;
}

QString ServiceInfo::stateName(State state)
{
    const int index = int(state);
    // A number outside the table, possible through a cast, reads as "unknown" instead of reaching
    // past the array.
    return QLatin1String(index >= 0 && index < 7 ? stateTexts[index] : stateTexts[0]);
}

QString ServiceInfo::typeName(Type type)
{
    const int index = int(type);
    return QLatin1String(index >= 0 && index < 6 ? typeTexts[index] : typeTexts[0]);
}

bool ServiceInfo::operator==(const ServiceInfo& other) const
{
    // HostMonitor::merge relies on this: a change of leadership alone leaves two records equal,
    // and it compares the led types separately.
    return name == other.name && port == other.port && state == other.state && type == other.type;
}

// Port 0 is left out, and the leader line appears only when leadership is known. The saver
// restores the stream's spacing and quoting for the caller.
QDebug operator<<(QDebug debug, const ServiceInfo& info)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "\tName:  " << info.name << ", " << ServiceInfo::typeName(info.type) << "\n";
    if (info.port != 0)
        debug << "\tPort:  " << info.port << "\n";
    debug << "\tState: " << ServiceInfo::stateName(info.state);
    if (info.hasLeader)
        debug << "\tHA:    " << (info.leader ? "leader" : "standby") << "\n";
    debug << "\n";
    return debug;
}
