#pragma once

#include "testing/ChildProcess.h"
#include "testing/peers/Peers.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <functional>

namespace AppTest {

// The lines an idle minute of a logged-in program may write at the default level: a few, never one per
// poll.
constexpr int idleLinesAllowed = 5;

// Waits on the condition, polling every 200 ms with the event loop running; false when it did not hold
// within the time.
bool waitFor(const std::function<bool()>& condition, int timeoutMs);

// The pixels of the place on the screen whose colour the test accepts: what a state shows in.
int pixelsIn(const QImage& screen, const QRect& place, const std::function<bool(const QColor&)>& accepted);

// The mean difference of the two pictures' grey, pixel by pixel, 0 to 255; 255 when their sizes differ.
double meanGreyDifference(const QImage& one, const QImage& other);

using Testing::ChildProcess;

// The place as "x,y widthxheight", for a failure's message.
QString placeText(const QRect& place);

// A pattern for a text that begins so, the rest of it free.
QRegularExpression startingWith(const QString& text);

// Runs a helper program to its end; its exit code, or -1 when it could not run or was killed. A tool that
// does not end within the time is killed with what it started, and the test fails naming it and its
// arguments.
int runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
            QString* output = nullptr, int timeoutMs = 120000);

// The real program against the local stand-in cluster, as scripts/run starts it: the cluster, an X
// server of its own (Xvfb), the program on the cluster's settings folder, and the demo user logged in
// through the login dialog with keystrokes (xdotool). Everything it started is stopped when it goes;
// after a failure its folder is kept and named.
class ProgramSession
{
public:
    ProgramSession();
    ~ProgramSession();

    // Starts the cluster and the X server; false (the test failed or skipped) when one cannot run.
    bool start();
    // Stops the cluster and starts it again in its folder, as the next scripts/run does; the program must
    // have ended. False (the test failed) when it did not come back.
    bool restartCluster();
    // Whether the program's environment names the test's session bus, or none as a plain X session's.
    enum class SessionBus { Inherited, None };

    // Starts the program with these additions to its environment, logs the demo user in and waits until
    // the session's databases are available; false (the test failed) when that did not happen.
    bool startAndLogIn(const QProcessEnvironment& additions = QProcessEnvironment(),
                       SessionBus bus = SessionBus::Inherited);
    // Ends the program as a desktop session's logout does (SIGTERM); true when it ended normally.
    bool stopProgram();
    // The command line of the next start (none by default; scripts/run names the demo cards).
    void setProgramArguments(const QStringList& arguments) { m_arguments = arguments; }
    // Every later start runs as on a machine without a sound device: the audio library is offered no driver.
    void setNoSoundDevice() { m_programEnvironment.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("none")); }
    // The command line with which scripts/run names the cluster's demo cards as devices.
    QStringList demoCardArguments() const;
    // What the next start does once the login dialog shows, before the login is typed into it.
    void setAtLoginDialog(const std::function<void()>& atLoginDialog) { m_atLoginDialog = atLoginDialog; }

    bool isProgramRunning() const { return m_program.state() == QProcess::Running; }
    qint64 programId() const { return m_program.processId(); }
    // How the last program ended, for a failure's record ("running" while it runs).
    QString programEnd() const;
    // The threads' stacks of a program that crashed here, from its core (removed once read); empty
    // when there is none.
    QString crashStacks();
    qint64 displayId() const { return m_display.processId(); }
    int xdotool(const QStringList& arguments, QString* output = nullptr) const;
    // The X id of the program's main window once it shows; empty when it does not within the time.
    QString mainWindow(int timeoutMs = 120000) const;
    // Where the X server has the window; empty when it cannot say.
    QRect windowPlace(const QString& window) const;
    QStringList logLines() const;
    // The warning and critical lines among log lines.
    static QStringList warningLines(const QStringList& lines);
    // A picture of the whole screen (ImageMagick's import); true when it was written.
    bool screenshot(const QString& path) const;
    // Where the stand-in metadata service listens ("http://127.0.0.1:port").
    QString metadataHost() const;
    // The stand-in metadata service's JSON answer at the path, read as any client of it reads it; an
    // empty document when it has none.
    QJsonDocument storedJson(const QString& path) const;
    // The stand-in metadata service's objects at "<collection>/<id>" for the ids 1 to lastId, by id
    // ("/log_entries"): the demo's records have the first ids and the store counts on from them.
    QMap<int, QJsonObject> storedObjects(const QString& collection, int lastId) const;
    // The ids of the jobs the stand-in ingest service holds, read as any client of it reads them; one
    // "(no answer)" when it does not answer.
    QStringList storedIngestJobIds() const;
    // Where the stand-in files service serves ("http://127.0.0.1:port"), as the program's settings name it.
    QString filesHost() const;
    // The picture at the address, as a browser fetches it; null when there is none.
    QImage fetchedPicture(const QString& url) const;
    // The database of the session's cluster, as start-cluster's peers/env names it; invalid before the
    // cluster started.
    Testing::PeerAddress clusterDatabase() const;
    // The rows a query of that database gives, each its columns as text; none when it cannot be asked.
    QList<QStringList> clusterRows(const QString& sql, const QVariantList& values = {}) const;
    // The interchange documents (xmeml and fcpxml) in the program's temporary folder, which drags leave.
    QStringList interchangeFiles() const;
    // The folder of this session's files: the cluster's, the program's home and its log.
    QString filePath(const QString& name) const { return m_folder.filePath(name); }
    // The environment of the test's tools: the cluster's exports and the display.
    const QProcessEnvironment& environment() const { return m_environment; }
    void keepFolder() { m_failed = true; }
    // Names the process's group to the session's watch (tests/app/end-session), which ends it when the test
    // ends without ending it; call before the process starts.
    void watchProcess(QProcess& process);

private:
    bool startWatch();
    void tellWatch(const QByteArray& line);
    bool startCluster();
    bool startDisplay();

    QTemporaryDir m_folder;
    QProcessEnvironment m_environment;
    QString m_cluster;
    ChildProcess m_display;
    ChildProcess m_program;
    QTime m_programEndedAt;
    QStringList m_arguments;
    QProcessEnvironment m_programEnvironment;
    std::function<void()> m_atLoginDialog;
    bool m_clusterStarted = false;
    bool m_failed = false;
    // The session's end of the socket to its watch; -1 without one.
    int m_watch = -1;
};

} // namespace AppTest
