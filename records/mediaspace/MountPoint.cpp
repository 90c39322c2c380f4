#include "records/mediaspace/MountPoint.h"

#include "core/files/NetworkDrives.h"
#include "core/files/Paths.h"
#include "core/util/Uuid.h"
#include "records/RecordsLogging.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/storage/StorageKinds.h"
#include "records/stream/JsonStream.h"
#include "records/stream/StreamLists.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

namespace Records::MountPointForm {

const qint32 streamFormat = 14;

struct Registration
{
    Registration()
    {
        qRegisterMetaType<Util::MountPoint>("Util::MountPoint");
        qRegisterMetaTypeStreamOperators<Util::MountPoint>("Util::MountPoint");
        qRegisterMetaType<PreviewDescription>("PreviewDescription");
        qRegisterMetaTypeStreamOperators<PreviewDescription>("PreviewDescription");
    }
};
const Registration registration;

} // namespace Records::MountPointForm

namespace Util {

struct MountPoint::MountPointPrivate
{
    QUuid mediaSpaceID;
    int mediaSpaceDatabaseID = -1;
    QString mediaSpaceName;
    int spaceType = Records::StorageNone;
    int vendor = Records::VendorNone;
    int structureType = Quarn::MediaSpaceData::StructureInvalid;
    Quarn::MediaSpaceCredentials credentials;
    bool readOnly = false;
    bool supportsEditWhileCapture = false;
    bool maintenanceMode = false;
};

MountPoint::MountPoint()
    : d(new MountPointPrivate)
{}
MountPoint::MountPoint(const MountPoint& other)
    : d(new MountPointPrivate(*other.d))
{}

MountPoint& MountPoint::operator=(const MountPoint& other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

MountPoint::~MountPoint() = default;

QUuid MountPoint::mediaSpaceID() const
{
    return d->mediaSpaceID;
}
void MountPoint::setMediaSpaceID(const QUuid& id)
{
    d->mediaSpaceID = id;
}
int MountPoint::mediaSpaceDatabaseID() const
{
    return d->mediaSpaceDatabaseID;
}
void MountPoint::setMediaSpaceDatabaseID(int id)
{
    d->mediaSpaceDatabaseID = id;
}
QString MountPoint::mediaSpaceName() const
{
    return d->mediaSpaceName;
}
void MountPoint::setMediaSpaceName(const QString& name)
{
    d->mediaSpaceName = name;
}
int MountPoint::spaceType() const
{
    return d->spaceType;
}
void MountPoint::setSpaceType(int kind)
{
    d->spaceType = kind;
}
int MountPoint::vendor() const
{
    return d->vendor;
}
void MountPoint::setVendor(int vendor)
{
    d->vendor = vendor;
}
int MountPoint::structureType() const
{
    return d->structureType;
}
void MountPoint::setStructureType(int type)
{
    d->structureType = type;
}
const Quarn::MediaSpaceCredentials& MountPoint::credentials() const
{
    return d->credentials;
}
Quarn::MediaSpaceCredentials& MountPoint::credentials()
{
    return d->credentials;
}
bool MountPoint::isReadOnly() const
{
    return d->readOnly;
}
void MountPoint::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}
bool MountPoint::supportsEditWhileCapture() const
{
    return d->supportsEditWhileCapture;
}
void MountPoint::setSupportsEditWhileCapture(bool supports)
{
    d->supportsEditWhileCapture = supports;
}
bool MountPoint::isInMaintenanceMode() const
{
    return d->maintenanceMode;
}
void MountPoint::setMaintenanceMode(bool maintenance)
{
    d->maintenanceMode = maintenance;
}

bool MountPoint::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    MountPointPrivate& p = *d;
    p.mediaSpaceID = QUuid(at("media_space_id").toString());
    if (map.contains(QStringLiteral("media_space_database_id")))
        p.mediaSpaceDatabaseID = at("media_space_database_id").toInt();
    p.mediaSpaceName = at("media_space_name").toString();
    p.spaceType = storageKindFromString(at("space_type").toString());
    p.structureType = Quarn::MediaSpaceData::structureTypeFromName(at("space_structure_type").toString());
    if (map.contains(QStringLiteral("vendor")))
        p.vendor = at("vendor").isNull() ? int(Records::VendorNone) : storageVendorFromString(at("vendor").toString());
    p.supportsEditWhileCapture = at("supports_ewc").toBool();
    p.readOnly = at("read_only").toBool();
    p.maintenanceMode = at("maintenance_mode").toBool();
    p.credentials.fromJSON(at("credentials"), p.spaceType, p.vendor);
    return true;
}

QVariant MountPoint::toJSON(int flags) const
{
    const MountPointPrivate& p = *d;
    QVariantMap map;
    map.insert(QStringLiteral("media_space_id"),
               p.mediaSpaceID.isNull() ? QVariant() : QVariant(uuidToString(p.mediaSpaceID)));
    if (p.mediaSpaceDatabaseID > 0)
        map.insert(QStringLiteral("media_space_database_id"), p.mediaSpaceDatabaseID);
    map.insert(QStringLiteral("media_space_name"), p.mediaSpaceName);
    map.insert(QStringLiteral("space_type"), storageKindToString(p.spaceType));
    map.insert(QStringLiteral("space_structure_type"), Quarn::MediaSpaceData::structureTypeName(p.structureType));
    if (p.vendor != Records::VendorNone)
        map.insert(QStringLiteral("vendor"), storageVendorToString(p.vendor));
    map.insert(QStringLiteral("supports_ewc"), p.supportsEditWhileCapture);
    map.insert(QStringLiteral("read_only"), p.readOnly);
    map.insert(QStringLiteral("maintenance_mode"), p.maintenanceMode);
    map.insert(QStringLiteral("credentials"), p.credentials.toJSON(p.spaceType, p.vendor, flags));
    return map;
}

} // namespace Util

QDataStream& operator<<(QDataStream& stream, const Util::MountPoint& mountPoint)
{
    return stream << Records::MountPointForm::streamFormat << mountPoint.toJSON(0);
}

QDataStream& operator>>(QDataStream& stream, Util::MountPoint& mountPoint)
{
    qint32 format = 0;
    stream >> format;
    if (format != Records::MountPointForm::streamFormat) {
        qCDebug(Records::lcMediaSpace) << "MountPoint >> unexpected format";
        return stream;
    }
    // The form carries a map of JSON values; Qt's own QVariant reader would take any type and
    // reserve any count a peer claims.
    QVariant value;
    if (!Records::readJsonVariant(stream, value, "Util::MountPoint >>"))
        return stream;
    if (value.userType() != QMetaType::QVariantMap) {
        qCWarning(Records::lcStream) << "Util::MountPoint >>: the stream holds no map but a value of type"
                                     << value.typeName();
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    mountPoint.fromJSON(value);
    return stream;
}

QPair<QString, QString> mountAccount(const QString& mediaSpaceName, int spaceType,
                                     const Quarn::MediaSpaceCredentials& credentials)
{
    QString account = QStringLiteral("unknown");
    switch (spaceType) {
    case Records::StorageCorvanel:
        account = credentials.corvanel.username;
        break;
    case Records::StorageSmb:
    case Records::StorageOmbrix:
        account = credentials.smb.user;
        break;
    case Records::StorageNfs:
        account = QStringLiteral("nfs");
        break;
    case Records::StorageIsis:
        account = credentials.isis.user;
        break;
    case Records::StorageS3:
        account = QStringLiteral("awss3");
        break;
    case Records::StorageStorageDna:
        account = QStringLiteral("sdna");
        break;
    case Records::StorageGenericS3:
        account = QStringLiteral("generics3");
        break;
    case Records::StorageObjectMatrix:
        account = credentials.objectMatrix.username;
        break;
    case Records::StorageXenData:
        account = credentials.xenData.username;
        break;
    case Records::StorageBlackPearl:
        account = QStringLiteral("blackpearl");
        break;
    case Records::StorageArchiware:
        account = credentials.archiware.username;
        break;
    case Records::StorageAzureFiles:
        account = credentials.azureFiles.username;
        break;
    case Records::StorageBackblaze:
        account = QStringLiteral("backblaze");
        break;
    case Records::StorageGenericSan:
        account = QStringLiteral("genericsan");
        break;
    case Records::StorageHarmonic:
        account = credentials.harmonic.username;
        break;
    default:
        break;
    }
    return qMakePair(account, mediaSpaceName);
}

QString mountName(const Quarn::MediaSpaceData& space)
{
    const QPair<QString, QString> parts = mountAccount(space.name(), space.storageKind(), space.credentials());
    return QStringLiteral("%1@%2").arg(parts.first, parts.second);
}

MediaSpacePath::MediaSpacePath(const QString& mediaSpace, const QString& userName, const QString& path)
    : m_mediaSpace(mediaSpace)
    , m_userName(userName.isNull() ? QLatin1String("") : userName)
    , m_path(path)
{}

QString MediaSpacePath::folder() const
{
    return splitPath(m_path).folder;
}

QString MediaSpacePath::pathForUser(const QString& currentUserName) const
{
    static const QString mxfFolder = QStringLiteral("Avid MediaFiles/MXF/");
    if (m_userName.isEmpty() || m_userName == currentUserName || m_path.startsWith(QLatin1String("quicktime/")))
        return m_path;
    if (!m_path.startsWith(mxfFolder))
        return m_path;
    QString path = m_path;
    return path.replace(mxfFolder, mxfFolder + m_userName + QLatin1Char('_'));
}

QMap<QString, QDir> mappedNetworkDrives()
{
    QMap<QString, QDir> drives;
    for (const Core::MountEntry& entry : Core::MountTable::current().entries()) {
        if (!entry.isNetwork())
            continue;
        const QString label = networkDriveLabel(QFileInfo(entry.mountPoint));
        drives.insert(label.isEmpty() ? entry.shareName() : label, QDir(entry.mountPoint));
    }
    return drives;
}

QDataStream& operator<<(QDataStream& stream, const PreviewDescription& preview)
{
    return stream << preview.address << preview.ports[0] << preview.ports[1];
}

QDataStream& operator>>(QDataStream& stream, PreviewDescription& preview)
{
    Records::StreamLists::readHostAddress(stream, preview.address, "PreviewDescription >>");
    return stream >> preview.ports[0] >> preview.ports[1];
}
