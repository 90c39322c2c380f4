#pragma once

#include <QtCore/QPointer>

class SystemMessageHandler;
class SystemMessageHandlerInterface;

// A receiver's place with a system-message dispatcher for the receiver's life: added when made, removed
// when destroyed (unless the dispatcher went first), so a late delivery cannot reach a destroyed
// receiver. A null dispatcher registers nothing.
class DispatcherRegistration
{
public:
    DispatcherRegistration(SystemMessageHandler* dispatcher, SystemMessageHandlerInterface* receiver);
    ~DispatcherRegistration();
    DispatcherRegistration(const DispatcherRegistration&) = delete;
    DispatcherRegistration& operator=(const DispatcherRegistration&) = delete;

private:
    QPointer<SystemMessageHandler> m_dispatcher;
    SystemMessageHandlerInterface* m_receiver;
};
