#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QDebug;

// One service of a server as its presence packet announces it.
class ServiceInfo
{
    Q_GADGET

public:
    // The numbers and texts are the wire forms.
    enum State { Unknown = 0, Stopped = 1, Running = 2, Stopping = 3, Starting = 4, Crashed = 5, Disabled = 6 };
    Q_ENUM(State)
    enum Type { UnknownType = 0, Subprocess = 1, MonitoredProcess = 2, UnixService = 3, Static = 4, Internal = 5 };

    ServiceInfo();
    ServiceInfo(const QString& name, quint16 port, State state, Type type);

    // Fills the record from a service map: "name" and "port" are required, "state" and "type" are
    // texts or numbers (clamped), "leader" and "logging" optional. False, with a warning and the record
    // unchanged, when the value is no such map.
    bool fromVariant(const QVariant& value);
    // Whether fromVariant takes the value, asked without its warnings.
    static bool isServiceMap(const QVariant& value);
    // "name", "port", "state" and "type" as texts, and "leader" when the record has one.
    QVariant toVariant() const;

    static QString stateName(State state);
    static QString typeName(Type type);

    // By name, port, state and type; the leader and logging flags take no part.
    bool operator==(const ServiceInfo& other) const;
    bool operator!=(const ServiceInfo& other) const { return !(*this == other); }

    QString name;
    quint16 port = 0;
    State state = Unknown;
    Type type = UnknownType;
    bool hasLeader = false;
    bool leader = false;
    bool hasLogging = false;
    bool logging = false;
};

QDebug operator<<(QDebug debug, const ServiceInfo& info);

Q_DECLARE_METATYPE(ServiceInfo)
