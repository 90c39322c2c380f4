// The small tables of media spaces: structure types, proxy link types and the sets of storage kinds.
#include "records/RecordsLogging.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/storage/StorageKinds.h"

#include <QtCore/QDebug>

namespace Quarn {

namespace MediaSpaceTypeTables {

struct StructureRow
{
    int type;
    const char* readName;
    const char* displayText;
};

const StructureRow structures[] = {
    {MediaSpaceData::StructureInvalid, "invalid", "Invalid"},
    {MediaSpaceData::StructureAvidMxf, "avidmxf", "AvidMXF"},
    {MediaSpaceData::StructureManaged, "managed", "Managed"},
    {MediaSpaceData::StructureUnmanaged, "unmanaged", "Unmanaged"},
    {MediaSpaceData::StructureUniversal, "universal", "Universal"},
    {MediaSpaceData::StructureAvidStyle, "avidstyle", "AvidStyle"},
    {MediaSpaceData::StructureAcl, "acl", "ACL"},
    {MediaSpaceData::StructureNone, "none", "None"},
    {MediaSpaceData::StructureAvidIsis, "avidisis", "ISIS/NEXIS"},
    {MediaSpaceData::StructureAvid, "avid", "Avid"},
    {MediaSpaceData::StructureFinalCut, "finalcut", "FinalCut"},
    {MediaSpaceData::StructurePremiere, "premiere", "Premiere"},
    {MediaSpaceData::StructureOtherNle, "othernle", "OtherNLE"},
};

const char* const proxyLinkNames[] = {"unsupported", "link", "copy", "unknown"};

} // namespace MediaSpaceTypeTables

QString MediaSpaceData::structureTypeName(int type)
{
    if (type >= StructureAvidMxf && type <= StructureAvidIsis)
        return QLatin1String(MediaSpaceTypeTables::structures[type].readName);
    return QStringLiteral("invalid");
}

int MediaSpaceData::structureTypeFromName(const QString& text)
{
    for (const auto& row : MediaSpaceTypeTables::structures) {
        if (text == QLatin1String(row.readName))
            return row.type;
    }
    if (text == QLatin1String("thirdparty") || text == QLatin1String("localcontent"))
        return StructureNone;
    qCWarning(Records::lcMediaSpace) << "Unknown media space structure type:" << Records::quoted(text);
    return StructureInvalid;
}

QString MediaSpaceData::structureTypeDisplayName(int type)
{
    if (type >= StructureInvalid && type <= StructureOtherNle)
        return QLatin1String(MediaSpaceTypeTables::structures[type].displayText);
    return QStringLiteral("Invalid");
}

QString MediaSpaceData::spaceTypeDisplayName(int storageKind, int structureType)
{
    if (storageKind == Records::StorageCorvanel)
        return structureTypeDisplayName(structureType);
    return uiStringFromType(storageKind, true);
}

int MediaSpaceData::defaultProxyLinkType(const MediaSpaceData& space)
{
    const int copyUnlessReadOnly = space.isReadOnly() ? ProxyLinkUnsupported : ProxyCopy;
    switch (space.storageKind()) {
    case Records::StorageCorvanel:
        if (space.projectType() == StructureManaged || space.projectType() == StructureUnmanaged)
            return ProxyLink;
        return copyUnlessReadOnly;
    case Records::StorageSmb:
    case Records::StorageNfs:
    case Records::StorageIsis:
    case Records::StorageAzureFiles:
    case Records::StorageHarmonic:
        return copyUnlessReadOnly;
    default:
        return ProxyLinkUnsupported;
    }
}

QString MediaSpaceData::proxyLinkTypeName(int type)
{
    if (type < ProxyLinkUnsupported || type > ProxyLinkUnknown)
        type = ProxyLinkUnknown;
    return QLatin1String(MediaSpaceTypeTables::proxyLinkNames[type]);
}

int MediaSpaceData::proxyLinkTypeFromName(const QString& text)
{
    for (int type = ProxyLinkUnsupported; type < ProxyLinkUnknown; ++type) {
        if (text == QLatin1String(MediaSpaceTypeTables::proxyLinkNames[type]))
            return type;
    }
    return ProxyLinkUnknown;
}

bool MediaSpaceData::isOnlineKind(int storageKind)
{
    switch (storageKind) {
    case Records::StorageCorvanel:
    case Records::StorageSmb:
    case Records::StorageNfs:
    case Records::StorageIsis:
    case Records::StorageLocal:
    case Records::StorageOmbrix:
    case Records::StorageStorNext:
    case Records::StorageObjectMatrix:
    case Records::StorageAzureFiles:
    case Records::StorageGenericSan:
    case Records::StorageHarmonic:
        return true;
    default:
        return false;
    }
}

bool MediaSpaceData::isScannableKind(int storageKind)
{
    switch (storageKind) {
    case Records::StorageCorvanel:
    case Records::StorageSmb:
    case Records::StorageNfs:
    case Records::StorageIsis:
    case Records::StorageS3:
    case Records::StorageOmbrix:
    case Records::StorageGenericS3:
    case Records::StorageObjectMatrix:
    case Records::StorageAzureFiles:
    case Records::StorageGenericSan:
    case Records::StorageHarmonic:
        return true;
    default:
        return false;
    }
}

bool MediaSpaceData::isArchiveKind(int storageKind)
{
    switch (storageKind) {
    case Records::StorageGlacier:
    case Records::StorageFlashNet:
    case Records::StorageStorageDna:
    case Records::StorageXenData:
    case Records::StorageBlackPearl:
    case Records::StorageArchiware:
    case Records::StorageAzureFiles:
    case Records::StorageBackblaze:
    case Records::StorageMassStore:
        return true;
    default:
        return false;
    }
}

} // namespace Quarn
