#pragma once

#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace Util {

// The folders where log files are written, best first: the application's local data folder
// (created when missing), then the temporary folder. Never empty.
QList<QDir> logFolders();

// The logging service. Its constructor names the organisation and the application and registers the
// command-line options "log" (a file path, "auto" for the log folder, "none" for no file) and
// "process" (a name that keeps this process's log file apart). start() opens the log file, installs
// the message handler that writes "(%1) %2: %3: %4" lines (level letter, local time, category,
// message) and writes the banner. The handler stays until the service is destroyed.
class Logging
{
public:
    explicit Logging(const QString& applicationName);
    ~Logging();

    // Opens the log file named by the command line. A folder that cannot be written gives way to
    // the next log folder; with none left the messages go to the standard error stream only. Debug
    // output is off from then on unless a rule added, QT_LOGGING_RULES or Qt's logging configuration
    // turns it on.
    void start();

    // The file being written; empty when there is none.
    QString logFilePath() const;

    // Adds a rule ("openAlPlayer.debug = true") to the category filter rules, after those before it.
    void addFilterRule(const QString& rule);
    // The rules added.
    QStringList filterRules() const;

    // The one line format of the log file.
    static QString formatLine(QtMsgType type, const QDateTime& time, const QString& category, const QString& message);

private:
    struct LoggingPrivate;
    std::unique_ptr<LoggingPrivate> d;
};

} // namespace Util
