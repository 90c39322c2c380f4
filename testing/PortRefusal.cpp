/*
 * Probes a local port with fresh connections until one is refused or the time is up.
 */
#include "testing/PortRefusal.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

namespace Testing {

bool waitUntilPortRefuses(quint16 port, int timeoutMs)
{
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < timeoutMs) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        // Only an outright refusal counts; a connection made or a probe that times out leads to
        // another try. The limit is checked between probes, so one begun just before it can
        // overrun it by up to 5 s.
        if (!probe.waitForConnected(5000) && probe.error() == QAbstractSocket::ConnectionRefusedError)
            return true;
        probe.abort();
        QThread::msleep(10);
    }
    return false;
}

} // namespace Testing
