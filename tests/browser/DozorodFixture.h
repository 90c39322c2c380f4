#pragma once

#include "MetaDataPanelsFixture.h"
#include "browser/shell/Dozorod.h"
#include "playback/audio/OpenAlSystem.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace BrowserTest {

// What the main window is built against: the metadata and admin stand-ins of the detail panels' fixture,
// a settings store of its own at the database level (current, as after start-up) and users with the
// rights that decide the modes: "all" (every right), "ingester" ("ingest" only), "devicer" ("devices"
// only) and "nobody" (none), each with the password "pw".
class DozorodFixture : public MetaDataPanelsFixture
{
public:
    DozorodFixture();
    ~DozorodFixture();

    // Logs the process-wide session in and makes the user the program's current user.
    bool loginAs(const QString& user);
    // A new main window that restores the saved state at its first show, as at program start.
    Dozorod* buildWindow();
    // Puts the database store away and installs a fresh one on the same file, as the next run finds it.
    void reopenDatabaseStore();

    static QStringList featuresOf(const QString& user);

    // The player panel's sound needs the process's audio system.
    OpenAlSystem audio;
    QTemporaryDir databaseFolder;
    QString databaseFile;
};

// The window as start-up builds it for the user "all", shown, with the process-wide log-entry and marker
// panels emptied of what earlier windows gave them; deleted without closing, which would log the session out.
struct ShownDozorod
{
    explicit ShownDozorod(DozorodFixture* fixture);

    bool loggedIn;
    std::unique_ptr<Dozorod> window;
    Dozorod::DozorodPrivate* d = nullptr;
};

} // namespace BrowserTest
