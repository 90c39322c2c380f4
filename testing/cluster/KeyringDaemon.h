#pragma once

#include <QtCore/QString>

#include <memory>

namespace Testing {

// A private session bus with a real keyring daemon (gnome-keyring's secret service, unlocked) on it,
// for the tests of remembered passwords. The bus has no activatable services, so once the daemon is
// stopped nothing starts another: the keyring is then simply gone.
//
// D-Bus clients keep the first bus they connect to, so a test program has one of these, made on first
// use (it points the process's DBUS_SESSION_BUS_ADDRESS at its bus) and ended with the application.
class KeyringDaemon
{
public:
    // The process's keyring daemon; null (the current test skipped, or failed under CI) when none can
    // run here.
    static KeyringDaemon* shared();
    ~KeyringDaemon();

    // Ends the keyring daemon for the rest of the process; the bus stays.
    void stopKeyring();

private:
    KeyringDaemon();
    bool start();
    bool startKeyring();

    class KeyringDaemonPrivate;
    std::unique_ptr<KeyringDaemonPrivate> d;
};

} // namespace Testing
