#pragma once

#include "IngestTestSupport.h"
#include "rpc/ingestserver/IngestServers.h"
#include "rpc/session/AdminSession.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/cluster/TemporarySettings.h"

#include <memory>

namespace IngestTesting {

// The stand-in admin and ingest servers, the admin session logged in as the demo user, and the set of
// ingest servers over it; channels claim and bind through them. The session and the bound server test
// a lost connection again every 200 ms.
struct ChannelFixture
{
    Testing::TemporarySettings settings;
    Testing::StandInAdminServer admin;
    IngestFixture ingest;
    std::unique_ptr<Admin::Server> session;
    std::unique_ptr<Ingest::Servers> servers;

    ~ChannelFixture();
    bool start();
    // The set's proxy of the stand-in, connected.
    Ingest::Server* boundServer();
};

} // namespace IngestTesting
