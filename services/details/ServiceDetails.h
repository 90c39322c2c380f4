#pragma once

#include "records/mediaspace/MountPoint.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtNetwork/QHostAddress>

class QDataStream;

// Where one kind of service runs and how to log in to it, as the admin server hands it out.
class ServiceDetails
{
public:
    ServiceDetails();
    ServiceDetails(const ServiceDetails& other);
    ServiceDetails& operator=(const ServiceDetails& other);
    ~ServiceDetails();

    QHostAddress address() const;
    void setAddress(const QHostAddress& address);
    quint16 port() const;
    void setPort(quint16 port);
    QString userName() const;
    void setUserName(const QString& userName);
    QString password() const;
    void setPassword(const QString& password);
    QString root() const;
    void setRoot(const QString& root);
    QString share() const;
    QString serverHostName() const;
    bool hasMount() const;
    Util::MountPoint mount() const;
    // The whole object as received.
    QVariantMap json() const;

    // Fills the record from a JSON object; an empty or non-object value warns and gives false with the
    // record unchanged. Address, port, user name, password, root and share are set whether present or
    // not; the server host name and the mount only when present.
    bool fromJSON(const QVariant& json);
    // The address is not null.
    bool isValid() const;

private:
    friend QDataStream& operator>>(QDataStream& stream, ServiceDetails& details);
    class ServiceDetailsPrivate;
    QSharedDataPointer<ServiceDetailsPrivate> d;
};

// The binary RPC form: address, port as a qint16, user name, password and root. The other members do
// not travel; reading leaves them as they were.
QDataStream& operator<<(QDataStream& stream, const ServiceDetails& details);
QDataStream& operator>>(QDataStream& stream, ServiceDetails& details);

// The admin service's reply to a service-details request: a list of objects, or one object. The
// records that parse, in order.
QList<ServiceDetails> readServiceDetailsList(const QVariant& json);

Q_DECLARE_METATYPE(ServiceDetails)
