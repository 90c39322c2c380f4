#pragma once

#include "testing/peers/Peers.h"

#include <memory>

namespace Testing {

// A RabbitMQ server of one test's own (testing/peers/rabbitmq-node), for a test that stops and starts
// its broker while other tests use the shared one. Each step runs the script while the event loop keeps
// turning, so that the test's connections see the broker go and come back. The server is stopped and
// its folder removed with the object.
class RabbitMqNode
{
public:
    RabbitMqNode();
    ~RabbitMqNode();
    RabbitMqNode(const RabbitMqNode&) = delete;
    RabbitMqNode& operator=(const RabbitMqNode&) = delete;

    // Starts the server in the background and returns at once, for a class whose other cases can run
    // meanwhile; start() then waits for it.
    void beginStart();
    // Each returns false, with the script's output as a warning, when the step fails.
    bool start();
    bool stop();
    // Starts the stopped server again on the same port, with its durable exchanges and queues.
    bool resume();

    // Invalid until start() succeeded.
    PeerAddress address() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Testing
