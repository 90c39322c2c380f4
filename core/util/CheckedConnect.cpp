/*
 * Wraps the text-based QObject::connect, whose mismatches show up only at run time, and turns the
 * returned connection handle into a bool the caller can test.
 */
#include "core/util/CheckedConnect.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>

bool checkedConnect(const QObject* sender, const char* signal, const QObject* receiver, const char* slot,
                    Qt::ConnectionType type)
{
    const bool connected = bool(QObject::connect(sender, signal, receiver, slot, type));
    if (!connected)
        qCWarning(Core::lcUtil) << "checkedConnect: failed to connect" << sender << signal << "to" << receiver << slot;
    return connected;
}
