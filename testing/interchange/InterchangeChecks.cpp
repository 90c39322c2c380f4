#include "testing/interchange/InterchangeChecks.h"

#include "records/base/ResourceLocation.h"
#include "testing/SystemPython.h"
#include "testing/peers/PeersScripts.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <algorithm>

namespace Testing {

namespace InterchangeCheckRun {

QString runTool(const QString& program, const QStringList& arguments)
{
    // Standard output and standard error are merged, so the text returned on failure holds both in
    // the order they arrived.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return QStringLiteral("%1 did not start").arg(program);
    // A tool still running after five minutes is killed, and the short second wait lets it end
    // before `process` is destroyed.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("%1 did not end").arg(program);
    }
    // The exit code counts for something only after a normal exit, so a crash is a failure
    // whatever the code. What a successful run printed is dropped.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    // Both placeholders are filled in one call, so a "%1" inside the tool's output is left as it
    // is.
    return QStringLiteral("%1: %2").arg(program, QString::fromUtf8(process.readAll()).left(4000));
}

// xmllint's words for a file that passed, which it also prints when another file of the run failed.
QString withoutPasses(const QString& output)
{
    QStringList lines = output.split(QLatin1Char('\n'));
    // The first line carries runTool's "xmllint: " prefix; it goes too when that line reports a
    // pass.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString& line) { return line.endsWith(QLatin1String(" validates")); }),
                lines.end());
    return lines.join(QLatin1Char('\n'));
}

} // namespace InterchangeCheckRun

QString interchangeSupportPath(const QString& fileName)
{
    return QDir::cleanPath(QStringLiteral(RIZIVE_PEERS_DIR "/../interchange/") + fileName);
}

QString interchangeDocumentProblems(const QByteArray& document, const QString& schema)
{
    return interchangeDocumentsProblems({{QString(), document, schema}});
}

QString interchangeDocumentsProblems(const QList<InterchangeDocument>& documents)
{
    if (documents.isEmpty())
        return {};
    QTemporaryDir folder;
    QStringList paths;
    QMap<QString, QStringList> pathsBySchema;
    for (const InterchangeDocument& document : documents) {
        // Numbers start at 1 and `paths` keeps the order of `documents`, which the labelling at
        // the end relies on.
        const QString path = folder.filePath(QStringLiteral("document-%1.xml").arg(paths.size() + 1));
        QFile file(path);
        // `file` closes at the end of each pass, which flushes the bytes before a tool opens the
        // path.
        if (!file.open(QIODevice::WriteOnly) || file.write(document.bytes) != document.bytes.size())
            return QStringLiteral("cannot write %1").arg(path);
        paths.append(path);
        pathsBySchema[document.schema].append(path);
    }
    const QStringList options{QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--huge")};
    QStringList complaints;
    for (auto it = pathsBySchema.cbegin(); it != pathsBySchema.cend(); ++it) {
        complaints.append(InterchangeCheckRun::withoutPasses(InterchangeCheckRun::runTool(
            QStringLiteral("xmllint"),
            options + QStringList{QStringLiteral("--relaxng"), interchangeSupportPath(it.key())} + it.value())));
        // Where the format's own document type definition sits beside the schema, the documents pass it too.
        const QString dtd = interchangeSupportPath(QFileInfo(it.key()).completeBaseName() + QStringLiteral(".dtd"));
        // completeBaseName() cuts at the last dot, so "fcpxml-1.5.rng" leads to "fcpxml-1.5.dtd";
        // cutting at the first dot would look for "fcpxml-1.dtd".
        if (QFileInfo::exists(dtd))
            complaints.append(InterchangeCheckRun::withoutPasses(InterchangeCheckRun::runTool(
                QStringLiteral("xmllint"), options + QStringList{QStringLiteral("--dtdvalid"), dtd} + it.value())));
    }
    complaints.append(InterchangeCheckRun::runTool(
        systemPython(),
        QStringList{interchangeSupportPath(QStringLiteral("check-interchange.py")), QStringLiteral("parse")} + paths));
    // Contented runs add just line breaks to the joined text, and trimming them leaves it empty.
    QString problems = complaints.join(QLatin1Char('\n')).trimmed();
    if (problems.isEmpty())
        return {};
    // After a failure the folder stays on disk, so the paths in the complaints can still be
    // opened.
    folder.setAutoRemove(false);
    for (int i = 0; i < documents.size(); ++i) {
        if (!documents.at(i).label.isEmpty() && problems.contains(paths.at(i)))
            problems.append(QStringLiteral("\n%1: %2").arg(paths.at(i), documents.at(i).label));
    }
    return problems;
}

QString interchangeScriptProblems(const QStringList& arguments)
{
    return InterchangeCheckRun::runTool(
        systemPython(), QStringList{interchangeSupportPath(QStringLiteral("check-interchange.py"))} + arguments);
}

QString makeInterchangeMedia(const QString& folder)
{
    // Started directly and not through Python, so the script itself has to be executable.
    return InterchangeCheckRun::runTool(interchangeSupportPath(QStringLiteral("make-media")), {folder});
}

void installAafRoutes(StandInService& service, const QMap<QString, QByteArray>& resources)
{
    for (auto it = resources.cbegin(); it != resources.cend(); ++it)
        service.route("GET", QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Aaf, it.key()))
            .reply(200, it.value(), "application/octet-stream");
}

} // namespace Testing
