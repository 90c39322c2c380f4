#pragma once

#include "services/messages/SystemMessageHandler.h"
#include "testing/peers/Peers.h"

#include <memory>

namespace Testing {

// Two dispatchers on an exchange of their own on the test RabbitMQ server: one that posts (for a
// stand-in server) and one that listens (for the program's receivers). Main thread.
class BrokerLink
{
public:
    explicit BrokerLink(const PeerAddress& broker);
    ~BrokerLink();
    BrokerLink(const BrokerLink&) = delete;
    BrokerLink& operator=(const BrokerLink&) = delete;

    SystemMessageHandler* poster() const;
    SystemMessageHandler* listener() const;
    // Posts probes until the listener hears one, so that nothing posted afterwards is lost to a queue
    // not yet bound; false when none arrives within the time.
    bool waitUntilBound(int timeoutMs = 20000);
    // As waitUntilBound, and the poster hears the listener's probes too, for a test that also listens on the
    // poster's end to what the program posts. Both ways are probed at once: each first message of a
    // dispatcher waits for its publisher to open.
    bool waitUntilBoundBothWays(int timeoutMs = 20000);

private:
    std::unique_ptr<SystemMessageHandler> m_poster;
    std::unique_ptr<SystemMessageHandler> m_listener;
};

} // namespace Testing
