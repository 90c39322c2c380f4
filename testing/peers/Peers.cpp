/*
 * Reads a peer's address from four environment variables that share a prefix, and turns a bad
 * configuration into a skip or a failure of the running test. Both public lookups go through
 * fromEnvironment(), which checks for missing variables first and the port second. Each rejected
 * configuration returns a default address, whose isValid() is false.
 */
#include "testing/peers/Peers.h"

#include <QtCore/QByteArrayList>
#include <QtTest/QTest>

#include <iterator>

namespace Testing {

PeerAddress Peers::mysql()
{
    return fromEnvironment("RIZIVE_TEST_MYSQL_", "MariaDB");
}

PeerAddress Peers::amqp()
{
    return fromEnvironment("RIZIVE_TEST_AMQP_", "RabbitMQ");
}

bool Peers::underCi()
{
    // Spaces and case do not matter: " True " counts as true, while "yes" does not.
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return ci == "true" || ci == "1";
}

PeerAddress Peers::fromEnvironment(const char* variablePrefix, const char* serverName)
{
    const QByteArray prefix(variablePrefix);
    // The order is fixed: the code below reads host, port, user and password as names[0] to
    // names[3].
    const QByteArray names[] = {prefix + "HOST", prefix + "PORT", prefix + "USER", prefix + "PASSWORD"};
    QByteArrayList missing;
    for (const QByteArray& name : names) {
        // An empty password is a password; every other part must have a value.
        const bool set = name.endsWith("PASSWORD") ? qEnvironmentVariableIsSet(name.constData())
                                                   : !qEnvironmentVariableIsEmpty(name.constData());
        if (!set)
            missing.append(name);
    }

    // All four missing means not configured; one to three missing is a mistake and fails below.
    // With only the password set, for example, three are missing and the test fails even outside
    // CI.
    if (missing.size() == int(std::size(names))) {
        const QByteArray message = QByteArray(serverName) + " peer not configured: " + prefix
            + "* are not set (run testing/peers/start-all DIR, then source DIR/env)";
        if (underCi())
            QTest::qFail(message.constData(), __FILE__, __LINE__);
        else
            QTest::qSkip(message.constData(), __FILE__, __LINE__);
        // qSkip() and qFail() only record the result and do not leave the function, so it has to
        // return by itself.
        return {};
    }
    if (!missing.isEmpty()) {
        const QByteArray message
            = QByteArray(serverName) + " peer configured in part: " + missing.join(", ") + " not set";
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        return {};
    }

    bool portOk = false;
    const uint port = qEnvironmentVariable(names[1].constData()).toUInt(&portOk);
    // The range is checked before the cast to 16 bits: 70000 parses as a number but would wrap to
    // port 4464.
    if (!portOk || port == 0 || port > 65535) {
        const QByteArray message = QByteArray(serverName) + " peer: " + names[1] + " is not a port: \""
            + qgetenv(names[1].constData()) + '"';
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        return {};
    }

    PeerAddress address;
    address.host = qEnvironmentVariable(names[0].constData());
    address.port = quint16(port);
    address.user = qEnvironmentVariable(names[2].constData());
    address.password = qEnvironmentVariable(names[3].constData());
    return address;
}

} // namespace Testing
