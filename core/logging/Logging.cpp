#include "core/logging/Logging.h"

#include "core/cmdline/CommandLineParser.h"
#include "core/logging/CoreLogging.h"
#include "core/util/BuildInfo.h"
#include "core/util/SystemInfo.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace Util {

namespace {

// Where the message handler writes; process-wide because Qt's handler is a plain function.
struct LogSink
{
    QMutex lock;
    QFile file;
    bool echoToStandardError = true;

    static LogSink& instance()
    {
        static LogSink sink;
        return sink;
    }

    void write(const QByteArray& line, bool fatal)
    {
        QMutexLocker locker(&lock);
        if (file.isOpen()) {
            file.write(line);
            file.flush();
        }
        if (echoToStandardError || fatal || !file.isOpen()) {
            std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
            std::fflush(stderr);
        }
    }
};

char levelLetter(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 'D';
    case QtInfoMsg:
        return 'I';
    case QtWarningMsg:
        return 'W';
    case QtCriticalMsg:
        return 'C';
    case QtFatalMsg:
        return 'F';
    }
    return 'D';
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QString category = context.category ? QString::fromLatin1(context.category) : QStringLiteral("default");
    const QString line = Logging::formatLine(type, QDateTime::currentDateTime(), category, message);
    LogSink::instance().write(line.toUtf8() + '\n', type == QtFatalMsg);
    if (type == QtFatalMsg)
        std::abort();
}

bool openLogFile(QFile& file, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Keep the previous run's log beside the new one.
    if (QFileInfo::exists(path)) {
        const QFileInfo info(path);
        const QString previous = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
            + QStringLiteral(".previous.") + info.suffix();
        QFile::remove(previous);
        QFile::rename(path, previous);
    }
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

} // namespace

QList<QDir> logFolders()
{
    QList<QDir> folders;
    const QString local = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!local.isEmpty() && QDir().mkpath(local))
        folders.append(QDir(local));
    folders.append(QDir(QDir::tempPath()));
    return folders;
}

namespace {

// The filter rules of a started log: debug output off, then the rules added, the later ones winning.
QString loggingRulesText(const QStringList& added)
{
    return (QStringList{QStringLiteral("*.debug = false")} + added).join(QLatin1Char('\n'));
}

} // namespace

struct Logging::LoggingPrivate
{
    QString applicationName;
    QStringList rules;
    QtMessageHandler previousHandler = nullptr;
    bool started = false;
};

Logging::Logging(const QString& applicationName)
    : d(new LoggingPrivate)
{
    d->applicationName = applicationName;
    QCoreApplication::setOrganizationName(QStringLiteral("Corvanel"));
    QCoreApplication::setApplicationName(applicationName);
    QCoreApplication::setApplicationVersion(releaseVersion().toString());
    auto* parser = CommandLineParser::instance();
    parser->addOption(QStringLiteral("log"),
                      QStringLiteral("Log file: a path, \"auto\" for the log folder, \"none\" for no file"),
                      QMetaType::QString, QStringLiteral("auto"));
    parser->addOption(QStringLiteral("process"),
                      QStringLiteral("A name for this process, added to its log file's name"), QMetaType::QString,
                      QVariant());
}

Logging::~Logging()
{
    if (!d->started)
        return;
    qInstallMessageHandler(d->previousHandler);
    LogSink& sink = LogSink::instance();
    QMutexLocker locker(&sink.lock);
    sink.file.close();
}

void Logging::start()
{
    if (d->started)
        return;
    d->started = true;

    auto* parser = CommandLineParser::instance();
    const QString option = parser->value(QStringLiteral("log"), QStringLiteral("auto")).toString();
    const QString process = parser->value(QStringLiteral("process")).toString();
    QString baseName = d->applicationName.toLower();
    if (!process.isEmpty())
        baseName += QLatin1Char('-') + process;

    QStringList candidates;
    if (option == QLatin1String("auto")) {
        for (const QDir& folder : logFolders())
            candidates.append(folder.filePath(baseName + QStringLiteral(".log")));
    } else if (option != QLatin1String("none")) {
        candidates.append(option);
        candidates.append(logFolders().constLast().filePath(baseName + QStringLiteral(".log")));
    }

    LogSink& sink = LogSink::instance();
    QStringList failed;
    {
        QMutexLocker locker(&sink.lock);
        for (const QString& path : qAsConst(candidates)) {
            if (openLogFile(sink.file, path))
                break;
            failed.append(path);
        }
        sink.echoToStandardError = !sink.file.isOpen() || qEnvironmentVariableIsSet("RIZIVE_LOG_STDERR");
    }
    d->previousHandler = qInstallMessageHandler(logMessageHandler);
    // Debug lines (of every poll, every frame) stay out of the log unless asked for: by a rule added
    // later, QT_LOGGING_RULES or a logging configuration file of Qt's.
    QLoggingCategory::setFilterRules(loggingRulesText(d->rules));

    qCInfo(Core::lcLogging).noquote() << QStringLiteral("==== %1 %2 (%3), build %4 ====")
                                             .arg(d->applicationName, releaseVersion().toString(), releaseType(),
                                                  buildIdentifier());
    qCInfo(Core::lcLogging).noquote() << "system:" << SystemInfo::instance()->description() << "host"
                                      << SystemInfo::instance()->localHostName();
    qCInfo(Core::lcLogging).noquote() << "arguments:" << QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    for (const QString& path : qAsConst(failed))
        qCWarning(Core::lcLogging).noquote() << "Logging::start: cannot write log file" << path;
    if (!logFilePath().isEmpty())
        qCInfo(Core::lcLogging).noquote() << "log file:" << logFilePath();
}

QString Logging::logFilePath() const
{
    LogSink& sink = LogSink::instance();
    QMutexLocker locker(&sink.lock);
    return sink.file.isOpen() ? sink.file.fileName() : QString();
}

void Logging::addFilterRule(const QString& rule)
{
    d->rules.append(rule);
    const QString rules = loggingRulesText(d->rules);
    QLoggingCategory::setFilterRules(rules);
    qCInfo(Core::lcLogging).noquote() << "Logging filter rules change to:" << rules;
}

QStringList Logging::filterRules() const
{
    return d->rules;
}

QString Logging::formatLine(QtMsgType type, const QDateTime& time, const QString& category, const QString& message)
{
    return QStringLiteral("(%1) %2: %3: %4")
        .arg(QString(QLatin1Char(levelLetter(type))), time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
             category, message);
}

} // namespace Util
