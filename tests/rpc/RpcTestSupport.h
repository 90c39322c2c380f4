#pragma once

#include "rpc/client/ClientObject.h"
#include "testing/rpc/StandInRpcServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <functional>

namespace RpcTest {

// Bytes written by hand with a data stream, for golden comparisons.
QByteArray streamed(const std::function<void(QDataStream&)>& write);

// A stand-in accepting the one interface, and a client of it connected with a time-out.
template <typename Client> struct Fixture
{
    explicit Fixture(int timeoutMs = 5000)
    {
        server.acceptInterface(client.interfaceName());
        client.setTimeout(timeoutMs);
        client.connectToServer(server.host(), server.port());
    }
    ~Fixture() { client.disconnectFromServer(); }

    Testing::StandInRpcServer server;
    Client client;
};

// One method of an interface: its number, its arguments as the wire carries them (built by hand), the
// result the stand-in sends, and the call that checks what the stub made of it.
template <typename Client> struct MethodCase
{
    const char* name;
    qint32 method;
    QByteArray arguments;
    QByteArray result;
    std::function<void(Client&)> call;
};

// Runs one case against a fresh stand-in: the result is decoded as the call expects, and the request
// carried the method number and the arguments byte for byte.
template <typename Client> void checkMethodCase(const MethodCase<Client>& c)
{
    Fixture<Client> fixture;
    fixture.server.answer(fixture.client.interfaceName(), c.method, Testing::StandInRpcAnswer::ok(c.result));
    c.call(fixture.client);
    const QList<Testing::StandInRpcCall> calls = fixture.server.calls();
    QCOMPARE(calls.size(), 1);
    const QByteArray expected = streamed([&](QDataStream& out) { out << c.method; }) + c.arguments;
    QCOMPARE(calls.at(0).payload.toHex(), expected.toHex());
}

// Every log line of the program while it lives, with debug output of every category turned on.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString& text) const;

private:
    QString m_filterRules;
};

} // namespace RpcTest
