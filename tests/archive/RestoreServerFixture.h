#pragma once

#include "archive/restore/VaulkJob.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "testing/archive/StandInVaulkServer.h"

#include <QtNetwork/QHostAddress>
#include <QtTest/QTest>

#include <memory>

// The stand-in archive server on the admin RPC port, and the proxy the restore jobs go through.
struct RestoreServerFixture
{
    Testing::StandInVaulkServer vaulk;
    std::unique_ptr<Vaulk::Server> proxy;

    bool start()
    {
        if (!vaulk.start())
            return false;
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), vaulk.port(), Settings::Level::Override);
        proxy = std::make_unique<Vaulk::Server>(QHostAddress(QHostAddress::LocalHost));
        // A killed and restarted stand-in is found again within 200 ms, not at the next 10 s tick.
        proxy->setServiceTestIntervalMs(200);
        proxy->connectToServer();
        if (!QTest::qWaitFor([this] { return proxy->isConnected(); }, 10000))
            return false;
        Vaulk::setRestoreServer(proxy.get());
        return true;
    }

    void stop()
    {
        Vaulk::setRestoreServer(nullptr);
        proxy.reset();
        vaulk.stop();
    }
};
