#include "core/process/SyncSubprocess.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QProcess>

class SyncSubprocess::SyncSubprocessPrivate
{
public:
    QString program;
    QStringList arguments;
    QByteArray output;
    int exitCode = -1;
    bool timedOut = false;
};

SyncSubprocess::SyncSubprocess(const QString& program, const QStringList& arguments)
    : d(std::make_unique<SyncSubprocessPrivate>())
{
    d->program = program;
    d->arguments = arguments;
}

SyncSubprocess::~SyncSubprocess() = default;

bool SyncSubprocess::run(int timeoutMs)
{
    d->output.clear();
    d->exitCode = -1;
    d->timedOut = false;

    QProcess process;
    process.start(d->program, d->arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(timeoutMs)) {
        qCWarning(Core::lcProcess) << "SyncSubprocess::run: failed to start" << d->program << d->arguments
                                   << process.errorString();
        return false;
    }
    // Nothing is written to the program: a program that reads its input sees its end at once.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        d->timedOut = process.state() != QProcess::NotRunning;
        if (d->timedOut) {
            process.kill();
            process.waitForFinished(-1);
        }
        qCWarning(Core::lcProcess) << "subprocess exited with error:" << d->program << d->arguments
                                   << (d->timedOut ? QStringLiteral("timed out after %1 ms").arg(timeoutMs)
                                                   : process.errorString());
        d->output = process.readAllStandardOutput();
        return false;
    }
    d->output = process.readAllStandardOutput();
    d->exitCode = process.exitCode();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCWarning(Core::lcProcess) << "subprocess exited with error:" << d->program << d->arguments
                                   << process.exitStatus() << process.exitCode();
        return false;
    }
    return true;
}

QByteArray SyncSubprocess::standardOutput() const
{
    return d->output;
}

int SyncSubprocess::exitCode() const
{
    return d->exitCode;
}

bool SyncSubprocess::timedOut() const
{
    return d->timedOut;
}
