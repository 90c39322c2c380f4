#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <memory>

// Runs a program to its end and keeps its standard output.
class SyncSubprocess
{
public:
    SyncSubprocess(const QString& program, const QStringList& arguments);
    ~SyncSubprocess();

    // Starts the program, waiting up to timeoutMs for the start and up to timeoutMs more for the end.
    // True only when it ended normally with exit code 0. A program still running at the time-out is
    // killed and reaped.
    bool run(int timeoutMs);

    // Everything the program wrote to its standard output.
    QByteArray standardOutput() const;
    int exitCode() const;
    bool timedOut() const;

private:
    class SyncSubprocessPrivate;
    std::unique_ptr<SyncSubprocessPrivate> d;
};
