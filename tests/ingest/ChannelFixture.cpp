/*
 * Starts the admin and ingest servers, logs a session in, builds the server set over it and
 * publishes both through the static configuration setters. start() has to succeed before
 * boundServer() is called, and the destructor undoes the work in reverse.
 */
#include "ChannelFixture.h"

#include "services/details/ServiceDetails.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace IngestTesting {

using Testing::StandInAdminServer;

namespace {

// The classes kill and restart the stand-ins: a lost server is tested again every 200 ms instead of
// every 10000 ms, so a test waits for the return it proves rather than for the next tick.
const int channelServiceTestIntervalMs = 200;

} // namespace

// The static pointers are cleared first, so nothing reaches the objects through them during
// teardown. The set holds a plain pointer to the session and so goes before it. It is null if
// start() gave up early.
ChannelFixture::~ChannelFixture()
{
    Channel::ConfigurationPrivate::setAdminServer(nullptr);
    Ingest::ConfigurationPrivate::setServerSet(nullptr);
    if (servers)
        servers->shutdown();
    servers.reset();
    session.reset();
}

bool ChannelFixture::start()
{
    ingest.ingest.setId(StandInAdminServer::demoIngestServerId());
    if (!admin.start() || !ingest.start())
        return false;
    admin.placeAdminService();
    ServiceDetails details;
    details.setAddress(QHostAddress(QHostAddress::LocalHost));
    admin.setServerDetails(StandInAdminServer::ServerKind::Ingest, {details});
    session = std::make_unique<Admin::Server>(QHostAddress(QHostAddress::LocalHost), admin.rpcPort());
    session->setServiceTestIntervalMs(channelServiceTestIntervalMs);
    // The login needs a connection, so the first change is awaited; a timeout makes start() fail.
    QSignalSpy up(session.get(), &ManagedServer::connectionChanged);
    if (!up.wait(connectWaitMs))
        return false;
    if (session->login(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword(), Quarn::AppRizive)
        != Admin::Server::LoginResult::LoggedIn)
        return false;
    servers = std::make_unique<Ingest::Servers>(session.get(), nullptr);
    Channel::ConfigurationPrivate::setAdminServer(session.get());
    Ingest::ConfigurationPrivate::setServerSet(servers.get());
    return true;
}

// Returns null if the server isn't connected in time. The set keeps ownership of the result.
Ingest::Server* ChannelFixture::boundServer()
{
    servers->setMonitoringEnabled(true);
    const QUuid id = StandInAdminServer::demoIngestServerId();
    // The set may not list the server yet, so the lookup is tested for null before isConnected().
    if (!QTest::qWaitFor([&] { return servers->server(id) && servers->server(id)->isConnected(); }, connectWaitMs))
        return nullptr;
    Ingest::Server* server = servers->server(id);
    server->setServiceTestIntervalMs(channelServiceTestIntervalMs);
    return server;
}

} // namespace IngestTesting
