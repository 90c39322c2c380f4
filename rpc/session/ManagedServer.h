#pragma once

#include "core/util/Version.h"

#include <QtCore/QObject>
#include <QtNetwork/QHostAddress>

#include <memory>

namespace QRPC {
class ClientObject;
}

// The base of every connection to a binary RPC server (the admin session, the ingest and archive
// proxies). A subclass supplies the stub; the base finds the server (a fixed address, or the one
// service discovery announces for serviceType()), proves it answers with a throw-away stub on a test
// thread of its own every 10000 ms while disconnected, only then connects the real stub on the main
// thread, and drops the link on socket errors and keep-alive time-outs. Every change is announced as
// connectionChanged. Main thread only, except what the test thread calls: address(), rpcPort() and
// createClientObject() must be safe to call from it.
class ManagedServer : public QObject
{
    Q_OBJECT

public:
    // Does not connect: a subclass calls setAddress at the end of its constructor.
    explicit ManagedServer(const Version& interfaceVersion, QObject* parent = nullptr);
    ~ManagedServer() override;

    // Stops the periodic test and detaches: afterwards isConnected() is false and address() null.
    virtual void shutdown();
    // The server's address; null once shut down, null or Any while discovery has found none.
    virtual QHostAddress address() const;
    virtual quint16 rpcPort() const = 0;
    // A new, unconnected stub of the server's interface, owned by the caller; called on the test thread.
    virtual QRPC::ClientObject* createClientObject() const = 0;
    // The subclass's own long-lived stub.
    virtual QRPC::ClientObject* clientObject() const = 0;
    // Starts the connection test; whether the connection is up at this moment. Never blocks.
    virtual bool connectToServer();
    virtual Version serverInterfaceVersion() const = 0;
    virtual Version serverReleaseVersion() const = 0;
    virtual Version interfaceVersion() const;
    // A hook for proxies that follow their server's own signals; does nothing here.
    virtual void setActive(bool active);
    // Targets the connection once; a null or Any address follows service discovery.
    virtual void setAddress(const QHostAddress& address);
    // The service type (Quarn::Service) under which discovery announces the server.
    virtual int serviceType() const = 0;

    // How long a disconnected server waits between connection tests (10000 ms); a running wait takes the
    // new interval from now on.
    void setServiceTestIntervalMs(int intervalMs);
    // Moves an existing connection to another address; nothing when it is the current one.
    void changeAddress(const QHostAddress& address);
    bool isConnected() const;

signals:
    // True when the connection came up, false when it went down (never for a failed attempt).
    void connectionChanged(bool connected);

protected:
    // Logs and emits connectionChanged; subclasses extend it and call the base last.
    virtual void handleConnectionChanged(bool connected);

private:
    class ManagedServerImpl;
    // A child of this object; detached (null) after shutdown.
    ManagedServerImpl* d;
};
