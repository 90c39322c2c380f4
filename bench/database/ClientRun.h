#pragma once

#include "LayerRun.h"

#include <memory>
#include <string>

struct ServerAddress
{
    std::string host;
    unsigned port = 0;
    std::string user;
    std::string password;
};

// The statements that the layer runs for a clip, in its order and with its values, one by one through
// libmariadb on a connection of its own: a statement with values prepared, bound, executed, its rows
// stored and fetched, then closed; one without values as text. With likeQtDriver each prepared
// statement is also reset before it executes and the connection reconnects, as Qt's MySQL driver and
// the layer's default connect options have it: that isolates what the layer's own code costs from the
// driver's protocol.
class ClientRun
{
public:
    ClientRun(const ServerAddress& server, bool likeQtDriver);
    ~ClientRun();

    bool isOpen() const;
    // Clips "<tag>-<first>" onwards.
    RunResult run(const std::string& tag, int first, int count);

    class Client;

private:
    std::unique_ptr<Client> m_client;
    long long m_videoCodec = -1;
    long long m_compression = -1;
};
