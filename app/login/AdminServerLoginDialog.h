#pragma once

#include "app/login/LoginDialog.h"

#include <memory>

class Version;

namespace Admin {
class Server;
}

// The login that start-up runs before anything talks to the cluster: finds the admin server of a
// server group through service discovery (or takes a typed, stored or command-line address), shows
// whether it is being searched, connected or missing, fills in single sign-on credentials, offers a
// newer client package, refuses a client whose version does not fit the server, and logs in through
// the admin-server session. Destroyed while connected, it pins the server group and stores the
// connection choice for the next start.
class AdminServerLoginDialog : public LoginDialog
{
    Q_OBJECT

public:
    enum State { Searching = 0, Connected = 1, NotAvailable = 2 };
    // Validation result added to LoginDialog's: the client's version does not fit the admin server's.
    enum { VersionMismatch = 7 };

    // With the process-wide admin-server session.
    AdminServerLoginDialog(QWidget* parent, Qt::WindowFlags flags, int applicationId);
    // With a session of the caller's (tests and tools).
    AdminServerLoginDialog(Admin::Server& session, QWidget* parent, Qt::WindowFlags flags, int applicationId);
    ~AdminServerLoginDialog() override;

    State state() const;

    // The program's release version fits the admin server's: the same number of set parts, the same
    // major and minor, and not a program above 3.2.0.0 against a server of exactly 3.2.0.0.
    static bool versionsFit(const Version& server, const Version& program);

protected:
    void loadCredentials() override;
    int validate() override;
    void clusterChosen(const Cluster& cluster) override;

private:
    class AdminServerLoginDialogPrivate;
    AdminServerLoginDialogPrivate* d;
};

// The dialog start-up runs: this program's kind of client.
class DozorodLoginDialog : public AdminServerLoginDialog
{
    Q_OBJECT

public:
    explicit DozorodLoginDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
};
