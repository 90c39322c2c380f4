#include "core/files/ConfigFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

namespace {

QString organisationPath(const QString& folder, const QString& subFolder, const QString& fileName)
{
    return QDir::cleanPath(folder) + QStringLiteral("/Corvanel/") + subFolder + QLatin1Char('/') + fileName;
}

bool isUsableFolder(const QString& folder)
{
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && QDir::cleanPath(folder) != QLatin1String("/");
}

} // namespace

QString configFilePath(const QString& subFolder, const QString& fileName)
{
    QStringList systemFolders
        = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (systemFolders.isEmpty())
        systemFolders << QStringLiteral("/etc/xdg");
    for (const QString& folder : qAsConst(systemFolders)) {
        if (!isUsableFolder(folder))
            continue;
        const QString path = organisationPath(folder, subFolder, fileName);
        if (QFileInfo(path).isFile())
            return path;
    }

    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (isUsableFolder(userFolder))
        return organisationPath(userFolder, subFolder, fileName);
    return organisationPath(QDir::tempPath(), subFolder, fileName);
}
