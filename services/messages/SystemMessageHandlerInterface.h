#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

// A receiver of system messages: a QObject with this as its second base, registered with
// SystemMessageHandler::addHandler when built and removed with removeHandler before it goes.
class SystemMessageHandlerInterface
{
public:
    // The raw body of a message; the answer is not used.
    virtual bool handleMessage(const QByteArray& body)
    {
        Q_UNUSED(body)
        return false;
    }
    // One dispatched message; true when this receiver handled it.
    virtual bool handleMessage(const QString& subject, const QVariant& value)
    {
        Q_UNUSED(subject)
        Q_UNUSED(value)
        return false;
    }
    virtual ~SystemMessageHandlerInterface() = default;
};

Q_DECLARE_INTERFACE(SystemMessageHandlerInterface, "SystemMessageHandlerInterface")
