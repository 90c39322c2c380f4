/*
 * Makes the media fixtures by running a script and gets reference data by running ffmpeg and
 * ffprobe, each time blocking until the process ends or a time limit passes. folder() remembers
 * the script's outcome for the whole process, while folderWith() runs it at each call. path() only
 * composes a name, so one of those two has to succeed before the file can be relied on. The tool
 * helpers share runTool(), which reports failure through its error text.
 */
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

namespace Testing::MediaFixtures {

namespace {

constexpr int ScriptTimeoutMs = 300000;
constexpr int ToolTimeoutMs = 120000;

struct FixtureFolder
{
    // Guards the other two fields and is held while the script runs, so that a second caller waits
    // for the result instead of starting another run.
    QMutex mutex;
    bool made = false;
    QString error;
};

FixtureFolder& fixtureFolder()
{
    static FixtureFolder folder;
    return folder;
}

// Empty output alone does not mean failure, as a tool may print nothing; `error` is written only
// when something went wrong.
QByteArray runTool(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        *error = QStringLiteral("%1 did not start: %2").arg(program, process.errorString());
        return {};
    }
    // Closing standard input gives the tool an end of file should it try to read from there.
    process.closeWriteChannel();
    if (!process.waitForFinished(ToolTimeoutMs)) {
        process.kill();
        // Gives the killed process time to end before the QProcess object is destroyed.
        process.waitForFinished(5000);
        *error = QStringLiteral("%1 did not finish").arg(program);
        return {};
    }
    // The channels stay separate here, so messages cannot mix with the media bytes on standard
    // output.
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
        return {};
    }
    return output;
}

} // namespace

// waitForFinished() is also false when the script could not start or ran out of time, so those
// cases reach the failure text too. That text is never empty, which lets folder() use emptiness as
// the sign of success.
QString runMakeScript(const QString& script, const QString& folder, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(script, {folder});
    if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return QStringLiteral("%1 failed: %2 %3")
        .arg(QFileInfo(script).fileName(), process.errorString(), QString::fromLocal8Bit(process.readAll()));
}

QString folder(QString* error)
{
    FixtureFolder& state = fixtureFolder();
    QMutexLocker locker(&state.mutex);
    if (!state.made) {
        // Set whatever the outcome: a failed run is not repeated, and later callers get the same
        // stored error.
        state.made = true;
        state.error = runMakeScript(QStringLiteral(RIZIVE_MEDIA_FIXTURE_SCRIPT),
                                    QStringLiteral(RIZIVE_MEDIA_FIXTURE_DIR), ScriptTimeoutMs);
    }
    if (!state.error.isEmpty()) {
        if (error)
            *error = state.error;
        return {};
    }
    return QStringLiteral(RIZIVE_MEDIA_FIXTURE_DIR);
}

QString folderWith(const QStringList& names, QString* error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(RIZIVE_MEDIA_FIXTURE_SCRIPT),
                  QStringList{QStringLiteral(RIZIVE_MEDIA_FIXTURE_DIR)} + names);
    if (process.waitForFinished(ScriptTimeoutMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0)
        return QStringLiteral(RIZIVE_MEDIA_FIXTURE_DIR);
    if (error)
        *error
            = QStringLiteral("make-fixtures %1 failed: %2 %3")
                  .arg(names.join(QLatin1Char(' ')), process.errorString(), QString::fromLocal8Bit(process.readAll()));
    return {};
}

QString path(const QString& name)
{
    return QDir(QStringLiteral(RIZIVE_MEDIA_FIXTURE_DIR)).filePath(name);
}

// With "-" as output there is no file extension to tell ffmpeg the format, so `arguments` has to
// name it.
QByteArray ffmpegOutput(const QStringList& arguments, QString* error)
{
    return runTool(QStringLiteral("ffmpeg"),
                   QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                               QStringLiteral("-nostdin")}
                       + arguments + QStringList{QStringLiteral("-")},
                   error);
}

QList<QByteArray> ffmpegOutputs(const QStringList& inputs, const QStringList& options, QString* error)
{
    QTemporaryDir outputs;
    if (!outputs.isValid()) {
        *error = QStringLiteral("no folder for ffmpeg's outputs: %1").arg(outputs.errorString());
        return {};
    }
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                          QStringLiteral("-nostdin")};
    // Inputs a and b give "-i a -i b -map 0 <options> 0 -map 1 <options> 1", the outputs lying in
    // the temporary folder. Options hold for one output only and are therefore repeated; they must
    // name the format, as these file names have no extension.
    for (const QString& input : inputs)
        arguments << QStringLiteral("-i") << input;
    for (int i = 0; i < inputs.size(); ++i)
        arguments << QStringLiteral("-map") << QString::number(i) << options << outputs.filePath(QString::number(i));
    // A separate text, so that anything already in `error` is not mistaken for a failure of this
    // run.
    QString failure;
    runTool(QStringLiteral("ffmpeg"), arguments, &failure);
    if (!failure.isEmpty()) {
        *error = failure;
        return {};
    }
    QList<QByteArray> results;
    // Results keep the order of `inputs`, and the files are read before the temporary folder is
    // removed on return.
    for (int i = 0; i < inputs.size(); ++i) {
        QFile file(outputs.filePath(QString::number(i)));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("ffmpeg wrote nothing for %1: %2").arg(inputs.at(i), file.errorString());
            return {};
        }
        results.append(file.readAll());
    }
    return results;
}

QByteArray waveSamples(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // RIFF header, then chunks: the samples are the "data" chunk's, as long as the file holds them.
    int at = 12;
    while (at + 8 <= bytes.size()) {
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        // The declared length is capped at what follows the chunk header, so a length larger than
        // the file yields the bytes that are there.
        if (bytes.mid(at, 4) == "data")
            return bytes.mid(at + 8, int(qMin<quint32>(length, quint32(bytes.size() - at - 8))));
        // Chunks of odd length are followed by a padding byte. A 16-byte format chunk at 12 leads
        // to 12 + 8 + 16 = 36, with the samples from 44.
        at += 8 + int(length) + int(length % 2);
    }
    return {};
}

QJsonObject probeStream(const QString& file)
{
    QString error;
    const QByteArray json = runTool(QStringLiteral("ffprobe"),
                                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                     QStringLiteral("-of"), QStringLiteral("json"), file},
                                    &error);
    // When ffprobe fails, the empty text parses to a null document and ends as an empty array, so
    // failure needs no branch of its own.
    const QJsonArray streams = QJsonDocument::fromJson(json).object().value(QStringLiteral("streams")).toArray();
    return streams.isEmpty() ? QJsonObject() : streams.first().toObject();
}

} // namespace Testing::MediaFixtures
