#include "core/process/LinkFile.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

class LinkFile::LinkFilePrivate
{
public:
    QTemporaryDir folder;
    QString linkPath;
};

LinkFile::LinkFile(const QString& filePath)
    : d(std::make_unique<LinkFilePrivate>())
{
    // A path taken from a file URL of a drive ("/C:/clips/a.R3D") loses its leading slash; any other
    // path is used as it is.
    static const QRegularExpression drivePath(QStringLiteral("^/[A-Za-z]:/"));
    const QString target = drivePath.match(filePath).hasMatch() ? filePath.mid(1) : filePath;

    if (!d->folder.isValid()) {
        qCWarning(Core::lcProcess) << "LinkFile error: unable to create temporary link directory"
                                   << d->folder.errorString();
        return;
    }
    const QString path = QStringLiteral("%1/%2").arg(d->folder.path(), QFileInfo(target).fileName());
    if (!QFile::link(QFileInfo(target).absoluteFilePath(), path)) {
        qCWarning(Core::lcProcess) << "LinkFile error: unable to create link" << path;
        return;
    }
    d->linkPath = path;
}

LinkFile::~LinkFile() = default;

QString LinkFile::linkPath() const
{
    return d->linkPath;
}
