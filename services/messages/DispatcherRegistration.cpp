/*
 * Adds a receiver to a dispatcher and takes it out again, holding the dispatcher through a
 * QPointer that turns null if the dispatcher is destroyed first.
 */
#include "services/messages/DispatcherRegistration.h"

#include "services/messages/SystemMessageHandler.h"

DispatcherRegistration::DispatcherRegistration(SystemMessageHandler* dispatcher,
                                               SystemMessageHandlerInterface* receiver)
    : m_dispatcher(dispatcher)
    , m_receiver(receiver)
{
    if (dispatcher)
        dispatcher->addHandler(receiver);
}

DispatcherRegistration::~DispatcherRegistration()
{
    if (m_dispatcher)
        m_dispatcher->removeHandler(m_receiver);
}
