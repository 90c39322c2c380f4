/*
 * Keeps the address and login of one service in an implicitly shared record, filled by setters,
 * from JSON or from a data stream. Copies share one private object until a non-const access
 * through d detaches it, so a change to one copy does not show in another. The list reader builds
 * on fromJSON and drops the elements it refuses.
 */
#include "services/details/ServiceDetails.h"

#include "services/ServicesLogging.h"

#include <QtCore/QDataStream>

// A detach copies this object with its implicit copy constructor, so a new member has to be
// copyable.
class ServiceDetails::ServiceDetailsPrivate : public QSharedData
{
public:
    QHostAddress address;
    quint16 port = 0;
    QString userName;
    QString password;
    QString root;
    QString share;
    QString serverHostName;
    bool hasMount = false;
    Util::MountPoint mount;
    // The map of the last successful fromJSON; setters and the stream reader do not update it, so
    // it can differ from the members above.
    QVariantMap json;
};

// Before main, with its stream operators: a serialised variant from a server names the type, and is read
// only when the name is known by then.
[[maybe_unused]] static const bool serviceDetailsRegistered = [] {
    // QVariant writes this name in front of a value of a user type, so both ends of a stream have
    // to use the same spelling.
    qRegisterMetaType<ServiceDetails>("ServiceDetails");
    qRegisterMetaTypeStreamOperators<ServiceDetails>("ServiceDetails");
    return true;
}();

ServiceDetails::ServiceDetails()
    : d(new ServiceDetailsPrivate)
{}

// Defaulted here and not in the header, because QSharedDataPointer needs the complete private
// class to copy or delete it.
ServiceDetails::ServiceDetails(const ServiceDetails& other) = default;
ServiceDetails& ServiceDetails::operator=(const ServiceDetails& other) = default;
ServiceDetails::~ServiceDetails() = default;

QHostAddress ServiceDetails::address() const
{
    return d->address;
}

void ServiceDetails::setAddress(const QHostAddress& address)
{
    d->address = address;
}

quint16 ServiceDetails::port() const
{
    return d->port;
}

void ServiceDetails::setPort(quint16 port)
{
    d->port = port;
}

QString ServiceDetails::userName() const
{
    return d->userName;
}

void ServiceDetails::setUserName(const QString& userName)
{
    d->userName = userName;
}

QString ServiceDetails::password() const
{
    return d->password;
}

void ServiceDetails::setPassword(const QString& password)
{
    d->password = password;
}

QString ServiceDetails::root() const
{
    return d->root;
}

void ServiceDetails::setRoot(const QString& root)
{
    d->root = root;
}

QString ServiceDetails::share() const
{
    return d->share;
}

QString ServiceDetails::serverHostName() const
{
    return d->serverHostName;
}

bool ServiceDetails::hasMount() const
{
    return d->hasMount;
}

Util::MountPoint ServiceDetails::mount() const
{
    return d->mount;
}

QVariantMap ServiceDetails::json() const
{
    return d->json;
}

bool ServiceDetails::fromJSON(const QVariant& json)
{
    const QVariantMap map = json.toMap();
    if (map.isEmpty()) {
        qCWarning(lcServicesDetails) << "ServiceDetails::fromJSON - invalid JSON";
        return false;
    }
    // Missing or unparsable text gives a null address; fromJSON still returns true then, and
    // isValid tells the difference.
    d->address = QHostAddress(map.value(QStringLiteral("address")).toString());
    d->port = quint16(map.value(QStringLiteral("port")).toInt());
    d->userName = map.value(QStringLiteral("username")).toString();
    d->password = map.value(QStringLiteral("password")).toString();
    d->root = map.value(QStringLiteral("root")).toString();
    d->share = map.value(QStringLiteral("share")).toString();
    const auto hostName = map.constFind(QStringLiteral("server_host_name"));
    if (hostName != map.constEnd())
        d->serverHostName = hostName.value().toString();
    const auto mount = map.constFind(QStringLiteral("mount"));
    if (mount != map.constEnd()) {
        // Read into a local first, so a mount that does not parse leaves the earlier mount and its
        // flag alone.
        Util::MountPoint read;
        if (read.fromJSON(mount.value())) {
            d->mount = read;
            d->hasMount = true;
        }
    }
    d->json = map;
    return true;
}

bool ServiceDetails::isValid() const
{
    return !d->address.isNull();
}

QList<ServiceDetails> readServiceDetailsList(const QVariant& json)
{
    QList<ServiceDetails> list;
    // A lone object is wrapped so that both reply forms share one loop. A null reply is wrapped as
    // well and then refused by fromJSON; an empty list gives no records.
    const QVariantList elements = json.type() == QVariant::List ? json.toList() : QVariantList{json};
    for (const QVariant& element : elements) {
        // Made anew for each element, since fromJSON keeps an old host name or mount when the key
        // is absent.
        ServiceDetails details;
        if (details.fromJSON(element))
            list.append(details);
    }
    return list;
}

QDataStream& operator<<(QDataStream& stream, const ServiceDetails& details)
{
    // The cast keeps all 16 bits: port 50000 travels as -15536, and the cast back to quint16 in
    // the reader gives 50000 again.
    return stream << details.address() << qint16(details.port()) << details.userName() << details.password()
                  << details.root();
}

QDataStream& operator>>(QDataStream& stream, ServiceDetails& details)
{
    QHostAddress address;
    qint16 port = 0;
    QString userName;
    QString password;
    QString root;
    // Nothing in the stream marks the fields, so this order has to mirror the writer's.
    stream >> address >> port >> userName >> password >> root;
    details.d->address = address;
    details.d->port = quint16(port);
    details.d->userName = userName;
    details.d->password = password;
    details.d->root = root;
    return stream;
}
