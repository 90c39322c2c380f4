#pragma once

#include "services/messages/DispatcherRegistration.h"
#include "services/messages/SystemMessageHandlerInterface.h"

#include <QtCore/QObject>

class SystemMessageHandler;

// Turns messages about sequences (a change to read again, a lock taken or given back) into changes of
// the live sequences the asset register keeps. Main thread; no state of its own.
class SequenceMessageHandler : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    // Registers with the dispatcher of "quarn_system_messages".
    explicit SequenceMessageHandler(QObject* parent = nullptr);
    // Registers with the given dispatcher, none for null.
    SequenceMessageHandler(SystemMessageHandler* dispatcher, QObject* parent);
    ~SequenceMessageHandler() override;

    bool handleMessage(const QString& subject, const QVariant& payload) override;

private:
    DispatcherRegistration m_registration;
};
