#include "testing/interchange/InterchangeChecks.h"

#include "records/base/ResourceLocation.h"
#include "testing/peers/PeersScripts.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

namespace Testing {

namespace InterchangeCheckRun {

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return QStringLiteral("%1 did not start").arg(program);
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("%1 did not end").arg(program);
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return QStringLiteral("%1: %2").arg(program, QString::fromUtf8(process.readAll()).left(4000));
}

// The system's interpreter when there is one: a version manager's shim costs seconds a call.
QString pythonProgram()
{
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStringLiteral("python3") : system;
}

} // namespace InterchangeCheckRun

QString interchangeSupportPath(const QString& fileName)
{
    return QDir::cleanPath(QStringLiteral(RIZIVE_PEERS_DIR "/../interchange/") + fileName);
}

QString interchangeDocumentProblems(const QByteArray& document, const QString& schema)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("document.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
        return QStringLiteral("cannot write %1").arg(path);
    file.close();
    const QString lint
        = InterchangeCheckRun::runTool(QStringLiteral("xmllint"),
                                       {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--huge"),
                                        QStringLiteral("--relaxng"), interchangeSupportPath(schema), path});
    // Where the format's own document type definition sits beside the schema, the document passes it too.
    const QString dtd = interchangeSupportPath(QFileInfo(schema).completeBaseName() + QStringLiteral(".dtd"));
    const QString dtdLint = !QFileInfo::exists(dtd)
        ? QString()
        : InterchangeCheckRun::runTool(QStringLiteral("xmllint"),
                                       {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--huge"),
                                        QStringLiteral("--dtdvalid"), dtd, path});
    const QString python = InterchangeCheckRun::runTool(
        InterchangeCheckRun::pythonProgram(),
        {interchangeSupportPath(QStringLiteral("check-interchange.py")), QStringLiteral("parse"), path});
    const QString problems = QString(lint + QLatin1Char('\n') + dtdLint + QLatin1Char('\n') + python).trimmed();
    if (!problems.isEmpty())
        folder.setAutoRemove(false);
    return problems;
}

QString interchangeScriptProblems(const QStringList& arguments)
{
    return InterchangeCheckRun::runTool(InterchangeCheckRun::pythonProgram(),
                                        QStringList{interchangeSupportPath(QStringLiteral("check-interchange.py"))}
                                            + arguments);
}

QString makeInterchangeMedia(const QString& folder)
{
    return InterchangeCheckRun::runTool(interchangeSupportPath(QStringLiteral("make-media")), {folder});
}

void installAafRoutes(StandInService& service, const QMap<QString, QByteArray>& resources)
{
    for (auto it = resources.cbegin(); it != resources.cend(); ++it)
        service.route("GET", QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Aaf, it.key()))
            .reply(200, it.value(), "application/octet-stream");
}

} // namespace Testing
