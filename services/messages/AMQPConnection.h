#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

namespace Quarn::AMQP {

class Client;
struct Topology;

// The settings of one broker connection, shared by the publisher and the subscriber. Each object owns
// one connection of its own, made by init() and kept alive (reconnected) by its client.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // Plain setters, to be called before init(). The user defaults to "quarn" and the password to the
    // setting "amqp/password".
    void setHost(const QString& host);
    void setPort(quint16 port);
    void setCredentials(const QString& user, const QString& password);
    void setExchange(const QString& exchange);
    // Milliseconds; 0 (or less) means none.
    void setTtl(int ttlMs);

    QString host() const;
    quint16 port() const;
    QString exchange() const;
    quint32 ttl() const;

    // The broker as "amqp://user@host:port/" for logs: the password is left out, and the library gets
    // the fields themselves, not a URL.
    QString connectionUrl() const;

    virtual bool isConnected() const = 0;

protected:
    // A client with these settings and the topology, a child of this object, connecting already.
    Client* openClient(const Topology& topology);

private:
    class ConnectionPrivate;
    std::unique_ptr<ConnectionPrivate> d;
};

} // namespace Quarn::AMQP
