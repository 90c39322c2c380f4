#include "records/mediaspace/OutputFolders.h"

#include "core/util/SystemInfo.h"
#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QRegularExpression>

namespace Records::OutputFolderRules {

const QString mxfFolder = QStringLiteral("Avid MediaFiles/MXF/");
const QString umeFolder = QStringLiteral("Avid MediaFiles/UME/");

bool isNumberedMxfFolder(const QString& folder)
{
    static const QRegularExpression pattern(QStringLiteral("\\AAvid MediaFiles/MXF/[0-9]+\\z"));
    return pattern.match(folder).hasMatch();
}

} // namespace Records::OutputFolderRules

bool isOutputFolderAllowed(int structureType, const QString& folder, Wrapper wrapper)
{
    using Space = Quarn::MediaSpaceData;
    const bool numberedOnly = structureType == Space::StructureAvidMxf || structureType == Space::StructureUniversal;
    const bool belowMxf = structureType == Space::StructureAvidStyle || structureType == Space::StructureAvidIsis;
    if (!numberedOnly && !belowMxf)
        return true;
    QString relative = folder;
    if (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    if (relative.endsWith(QLatin1Char('/')))
        relative.chop(1);
    switch (wrapper) {
    case Wrapper::MXFOpAtom:
        if (numberedOnly)
            return Records::OutputFolderRules::isNumberedMxfFolder(relative);
        return !Records::OutputFolderRules::isNumberedMxfFolder(relative)
            && relative.startsWith(Records::OutputFolderRules::mxfFolder);
    case Wrapper::MXFOp1a:
        return relative.startsWith(Records::OutputFolderRules::umeFolder);
    default:
        return true;
    }
}

bool isOutputFolderAllowed(const Quarn::MediaSpaceData& space, const QString& folder, Wrapper wrapper)
{
    return isOutputFolderAllowed(space.projectType(), folder, wrapper);
}

QString defaultOutputFolder(int structureType, Wrapper wrapper)
{
    using Space = Quarn::MediaSpaceData;
    switch (structureType) {
    case Space::StructureAvidStyle:
    case Space::StructureAvidIsis: {
        const QString host = SystemInfo::instance()->localHostName().toUpper();
        if (wrapper == Wrapper::MXFOpAtom)
            return QStringLiteral("Avid MediaFiles/MXF/%1.1").arg(host);
        if (wrapper == Wrapper::MXFOp1a)
            return QStringLiteral("Avid MediaFiles/UME/%1.1/Creating").arg(host);
        return QString();
    }
    case Space::StructureAvidMxf:
    case Space::StructureUniversal:
        return QStringLiteral("Avid MediaFiles/MXF/1");
    default:
        return QString();
    }
}

QString defaultOutputFolder(const Quarn::MediaSpaceData& space, Wrapper wrapper)
{
    return defaultOutputFolder(space.projectType(), wrapper);
}
