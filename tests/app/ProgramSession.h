#pragma once

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <functional>

namespace ProgramSessionTesting {

// Runs a helper program to its end; its exit code, or -1 when it could not run or was killed.
int runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
            QString* output = nullptr, int timeoutMs = 120000);

// Polls the condition every 200 ms with the event loop running; false when it did not hold in time.
bool waitFor(const std::function<bool()>& condition, int timeoutMs);

// The real program against the local stand-in cluster, as scripts/run starts it: the cluster and an X
// server of its own (Xvfb) in a temporary folder, the program on them, the demo user logged in through
// the login dialog with keystrokes (xdotool). Everything it started is stopped when it is destroyed;
// the folder is kept when keep() was called.
class ProgramSession
{
public:
    ProgramSession();
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Fails the current test (QTest) and answers false when Xvfb or xdotool are missing under CI, the
    // cluster does not start or the display serves no client; skips the test without them otherwise.
    bool start();
    // Starts the program and logs the demo user in; false (the test failed) when that did not work.
    bool startAndLogIn();
    // Ends the program as a desktop session's logout does (SIGTERM); true when it ended normally.
    bool stopProgram();

    QStringList logLines() const;
    int xdotool(const QStringList& arguments, QString* output = nullptr) const;
    // The id of the first visible window whose name matches the pattern; empty when there is none.
    QString window(const QString& namePattern) const;
    // A picture of the whole screen, when ImageMagick's import is there; true when it was written.
    bool screenshot(const QString& path) const;
    // Where the stand-in metadata service listens ("http://127.0.0.1:port").
    QString metadataHost() const;
    // The settings file the program and the cluster share.
    QString settingsFile() const;

    QString folder() const { return m_folder.path(); }
    QProcessEnvironment environment() const { return m_environment; }
    QProcess& program() { return m_program; }
    void keep() { m_folder.setAutoRemove(false); }

private:
    bool startDisplay();

    QTemporaryDir m_folder;
    QProcessEnvironment m_environment;
    QString m_cluster;
    QProcess m_display;
    QProcess m_program;
    bool m_clusterStarted = false;
};

} // namespace ProgramSessionTesting
