/*
 * Turns what a test sets into the JSON a Consul agent would give and registers it as a ready reply
 * on m_service, the only state, so nothing is worked out when a request arrives. healthEntry()
 * shapes one registration and setHealth() gathers these into the list for a service.
 * failEverything() and answerGarbage() drop the routes first, so what was set before them has to
 * be set again.
 */
#include "testing/discovery/StandInConsul.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QVariantMap>

namespace Testing {

namespace {

// The value has to be a map or a list, since a document made from a plain text or number is null.
QByteArray consulJson(const QVariant& value)
{
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

} // namespace

StandInConsul::StandInConsul() = default;
StandInConsul::~StandInConsul() = default;

quint16 StandInConsul::port() const
{
    return m_service.port();
}

QString StandInConsul::agentText() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_service.port());
}

StandInService& StandInConsul::service()
{
    return m_service;
}

void StandInConsul::setCatalog(const QStringList& names)
{
    // The map sorts the names and merges duplicates, so the order given is lost. Each name gets an
    // empty tag list.
    QVariantMap catalog;
    for (const QString& name : names)
        catalog.insert(name, QVariantList());
    m_service.route("GET", QStringLiteral("/v1/catalog/services"))
        .reply(200, consulJson(catalog), "application/json")
        .header("X-Consul-Index", "1");
}

QVariantMap StandInConsul::healthEntry(const Registration& registration)
{
    QVariantMap node;
    node.insert(QStringLiteral("ID"), QStringLiteral("40e4a748-2192-161a-0510-9bf59fe950b5"));
    node.insert(QStringLiteral("Node"), registration.nodeName);
    node.insert(QStringLiteral("Address"), registration.nodeAddress);
    node.insert(QStringLiteral("Datacenter"), QStringLiteral("dc1"));
    node.insert(QStringLiteral("TaggedAddresses"), QVariantMap());
    node.insert(QStringLiteral("Meta"), QVariantMap());

    // With service "ndx" and no id of its own, the id becomes "ndx" and the check below is called
    // "service:ndx".
    const QString serviceId = registration.serviceId.isEmpty() ? registration.service : registration.serviceId;
    QVariantMap service;
    service.insert(QStringLiteral("ID"), serviceId);
    service.insert(QStringLiteral("Service"), registration.service);
    service.insert(QStringLiteral("Tags"), QVariantList());
    service.insert(QStringLiteral("Address"), registration.serviceAddress);
    service.insert(QStringLiteral("Meta"), registration.meta);
    // A negative port, the default, leaves the key out altogether; 0 is written as a number.
    if (registration.port >= 0)
        service.insert(QStringLiteral("Port"), registration.port);

    QVariantList checks;
    // An empty status still yields a "Checks" key, holding an empty list.
    if (!registration.checkStatus.isEmpty()) {
        QVariantMap check;
        check.insert(QStringLiteral("Node"), registration.nodeName);
        check.insert(QStringLiteral("CheckID"), QString(QStringLiteral("service:") + serviceId));
        check.insert(QStringLiteral("Name"), QStringLiteral("Service '%1' check").arg(registration.service));
        check.insert(QStringLiteral("Status"), registration.checkStatus);
        // Only this field follows checkServiceId: "CheckID" keeps the registration's own id, so a
        // test can make a check that points at another service.
        check.insert(QStringLiteral("ServiceID"),
                     registration.checkServiceId.isEmpty() ? serviceId : registration.checkServiceId);
        check.insert(QStringLiteral("ServiceName"), registration.service);
        check.insert(QStringLiteral("Output"), QString());
        checks.append(check);
    }
    QVariantMap entry;
    entry.insert(QStringLiteral("Node"), node);
    entry.insert(QStringLiteral("Service"), service);
    entry.insert(QStringLiteral("Checks"), checks);
    return entry;
}

void StandInConsul::setHealth(const QString& service, const QList<Registration>& registrations)
{
    QVariantList entries;
    for (const Registration& registration : registrations)
        entries.append(healthEntry(registration));
    // The path takes the service argument, not the names inside the registrations, and an empty
    // list answers "[]" with 200 rather than 404.
    m_service.route("GET", QStringLiteral("/v1/health/service/") + service)
        .reply(200, consulJson(entries), "application/json");
}

void StandInConsul::setLeader(const QString& service, const QUuid& machineId, const QString& hostName, bool held)
{
    QVariantMap value;
    value.insert(QStringLiteral("machine_id"), machineId.toString(QUuid::WithoutBraces));
    value.insert(QStringLiteral("hostname"), hostName);
    QVariantMap entry;
    const QString key = QStringLiteral("service/%1/leader").arg(service);
    entry.insert(QStringLiteral("Key"), key);
    // Consul carries key values as base64, so the inner JSON is encoded before it goes into the
    // outer one.
    entry.insert(QStringLiteral("Value"), QString::fromLatin1(consulJson(value).toBase64()));
    entry.insert(QStringLiteral("Flags"), 0);
    // Without a session the key and its value are still served; the missing "Session" alone tells
    // that nobody holds the leadership.
    if (held)
        entry.insert(QStringLiteral("Session"), QStringLiteral("adf4238a-882b-9ddc-4a9d-5b6758e4159e"));
    // A key read answers a list even for a single key.
    m_service.route("GET", QStringLiteral("/v1/kv/") + key)
        .reply(200, consulJson(QVariantList{entry}), "application/json");
}

void StandInConsul::removeLeader(const QString& service)
{
    m_service.route("GET", QStringLiteral("/v1/kv/service/%1/leader").arg(service)).reply(404);
}

void StandInConsul::failEverything(int status, const QByteArray& body)
{
    m_service.clearRoutes();
    m_service.routePrefix("GET", QStringLiteral("/v1/")).reply(status, body, "text/plain");
}

void StandInConsul::answerGarbage(const QByteArray& body)
{
    // The bytes go out unchanged but labelled as JSON, so the reader gets past status and content
    // type and fails only when parsing.
    m_service.clearRoutes();
    m_service.routePrefix("GET", QStringLiteral("/v1/")).reply(200, body, "application/json");
}

QList<StandInRequest> StandInConsul::requests() const
{
    return m_service.requests();
}

void StandInConsul::clearRequests()
{
    m_service.clearRequests();
}

} // namespace Testing
