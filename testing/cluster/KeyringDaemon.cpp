/*
 * Gives tests a private D-Bus session bus with a secret service on it, apart from the user's own
 * keyring. The first call of shared() starts the one instance: start() brings up the bus, points
 * the program's environment at it and goes on to startKeyring(), which waits until the service has
 * its name. The keyring can be stopped and started again on its own while the bus keeps running. A
 * failing step leaves its reason in one shared text, which shared() turns into a skipped test, or
 * a failed one under CI.
 */
#include "testing/cluster/KeyringDaemon.h"

#include "testing/ChildProcess.h"
#include "testing/peers/Peers.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>

namespace Testing {

namespace {

// Kept beyond the failed start because that is tried only once, and later calls of shared() have
// to report the same reason.
QString sharedKeyringFailureText;

bool missingKeyringTool(const QString& what)
{
    // Returning false lets a failing step record its reason and leave in one statement.
    sharedKeyringFailureText = what;
    return false;
}

void reportMissingKeyring()
{
    const QString message = QStringLiteral("no keyring daemon can run here: %1").arg(sharedKeyringFailureText);
    // These calls only record the result and do not leave the test function, so after a failed
    // start the caller gets a null pointer from shared() and must return by itself.
    if (Peers::underCi())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        QTest::qSkip(qPrintable(message), __FILE__, __LINE__);
}

void endProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The process is first asked to end and is killed only if it has not done so within five
    // seconds, so this can block for about ten.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

class KeyringDaemon::KeyringDaemonPrivate
{
public:
    // Declared first and so destroyed last: the folder goes only after the processes that keep
    // their socket and files in it.
    QTemporaryDir folder;
    // Both end with the test program, however it ends: the bus forwards its errors to ctest's output.
    ChildProcess bus;
    ChildProcess keyring;
    QString busPath() const { return folder.filePath(QStringLiteral("bus")); }
};

KeyringDaemon::KeyringDaemon()
    : d(new KeyringDaemonPrivate)
{}

namespace {
std::unique_ptr<KeyringDaemon> sharedKeyringDaemon;

void endSharedKeyringDaemon()
{
    // Run as a post routine, while the application object is being destroyed, so the processes are
    // not left to the destruction of statics after main.
    sharedKeyringDaemon.reset();
}
} // namespace

KeyringDaemon* KeyringDaemon::shared()
{
    // The initialiser runs once, so a failed start is not repeated. In that case the local pointer
    // destroys the daemon, and its destructor ends a bus that was already up.
    static const bool started = [] {
        std::unique_ptr<KeyringDaemon> daemon(new KeyringDaemon);
        if (!daemon->start())
            return false;
        sharedKeyringDaemon = std::move(daemon);
        qAddPostRoutine(endSharedKeyringDaemon);
        return true;
    }();
    if (!started)
        reportMissingKeyring();
    return sharedKeyringDaemon.get();
}

KeyringDaemon::~KeyringDaemon()
{
    // The keyring is a client of the bus and goes first, so that it does not lose its connection
    // while still running.
    stopKeyring();
    endProcess(d->bus);
}

bool KeyringDaemon::start()
{
    const QString busProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (busProgram.isEmpty())
        return missingKeyringTool(QStringLiteral("dbus-daemon is not installed"));
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        return missingKeyringTool(QStringLiteral("gnome-keyring-daemon is not installed"));
    if (!d->folder.isValid())
        return missingKeyringTool(QStringLiteral("no temporary folder"));

    // Only what a session bus needs: no service folders, so nothing is activated behind our back.
    const QString config = d->folder.filePath(QStringLiteral("bus.conf"));
    QFile configFile(config);
    if (!configFile.open(QIODevice::WriteOnly))
        return missingKeyringTool(QStringLiteral("cannot write the bus configuration"));
    configFile.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:path="
                     + QFile::encodeName(d->busPath())
                     + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                       "<allow own=\"*\"/></policy></busconfig>\n");
    // Closing flushes the text to disk, which must happen before the bus reads its configuration.
    configFile.close();
    d->bus.setProgram(busProgram);
    // Without --nofork the bus could move to the background, and ending the child process would no
    // longer reach it.
    d->bus.setArguments({QStringLiteral("--nofork"), QStringLiteral("--config-file=") + config});
    d->bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    d->bus.start();
    if (!d->bus.waitForStarted(5000))
        return missingKeyringTool(QStringLiteral("dbus-daemon does not start"));
    QElapsedTimer waited;
    waited.start();
    // A started process does not mean a listening one, so the socket file is looked for every 20
    // ms, for up to five seconds.
    while (!QFile::exists(d->busPath()) && waited.elapsed() < 5000)
        QThread::msleep(20);
    if (!QFile::exists(d->busPath()))
        return missingKeyringTool(QStringLiteral("dbus-daemon made no socket"));
    // This changes the test program's own environment, which processes started later inherit as
    // well. It has to come before the program first connects to its session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(d->busPath()));
    return startKeyring();
}

bool KeyringDaemon::startKeyring()
{
    // A keyring of its own, unlocked with a password of ours.
    const QString run = d->folder.filePath(QStringLiteral("keyring"));
    // Existing folders are no error for mkpath, so after stopKeyring() a new start finds the data
    // of the previous one.
    QDir().mkpath(run + QStringLiteral("/data"));
    QDir().mkpath(run + QStringLiteral("/runtime"));
    // A runtime directory is expected to be accessible to its owner alone.
    QFile::setPermissions(run + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + d->busPath());
    environment.insert(QStringLiteral("HOME"), run);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), run + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run + QStringLiteral("/runtime"));
    d->keyring.setProcessEnvironment(environment);
    d->keyring.setProgram(QStringLiteral("gnome-keyring-daemon"));
    d->keyring.setArguments(
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    // The output is held back for the failure message below, with errors and normal output in one
    // stream.
    d->keyring.setProcessChannelMode(QProcess::MergedChannels);
    d->keyring.start();
    if (!d->keyring.waitForStarted(5000))
        return missingKeyringTool(QStringLiteral("gnome-keyring-daemon does not start"));
    // The daemon reads the unlock password up to the end of its input; no event loop runs here to
    // write it, so it is pushed out before the channel closes.
    d->keyring.write("rizive-test-keyring");
    d->keyring.waitForBytesWritten(5000);
    d->keyring.closeWriteChannel();

    // Ready once the secret service owns its name on the bus.
    QProcess ask;
    QElapsedTimer waited;
    waited.start();
    // The wait ends early when the daemon exits. If dbus-send cannot run, its output stays empty
    // and the loop goes on to the ten-second limit.
    while (waited.elapsed() < 10000 && d->keyring.state() == QProcess::Running) {
        ask.setProcessEnvironment(environment);
        ask.start(QStringLiteral("dbus-send"),
                  {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                   QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                   QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                   QStringLiteral("string:org.freedesktop.secrets")});
        ask.waitForFinished(5000);
        if (ask.readAllStandardOutput().contains("boolean true"))
            return true;
        QThread::msleep(50);
    }
    // A short wait lets a daemon that is just exiting be seen as such, so its exit code can be
    // reported; -1 stands for one still running.
    d->keyring.waitForFinished(100);
    const QByteArray output = d->keyring.readAll();
    return missingKeyringTool(QStringLiteral("gnome-keyring-daemon did not come up (exit %1): %2")
                                  .arg(d->keyring.state() == QProcess::Running ? -1 : d->keyring.exitCode())
                                  .arg(QString::fromLocal8Bit(output.left(300))));
}

void KeyringDaemon::stopKeyring()
{
    // Only the keyring ends here. The bus and its address stay valid, so startKeyring() can follow
    // directly.
    endProcess(d->keyring);
}

} // namespace Testing
