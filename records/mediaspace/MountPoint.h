#pragma once

#include "records/storage/MediaSpaceCredentials.h"

#include <QtCore/QDir>
#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QPair>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

#include <memory>

class QDataStream;

namespace Quarn {
class MediaSpaceData;
}

namespace Util {

// What an ingest server needs to mount one media space: identity, kind, structure, flags and the
// storage credentials.
class MountPoint
{
public:
    MountPoint();
    MountPoint(const MountPoint& other);
    MountPoint& operator=(const MountPoint& other);
    ~MountPoint();

    QUuid mediaSpaceID() const;
    void setMediaSpaceID(const QUuid& id);
    int mediaSpaceDatabaseID() const;
    void setMediaSpaceDatabaseID(int id);
    QString mediaSpaceName() const;
    void setMediaSpaceName(const QString& name);
    int spaceType() const;
    void setSpaceType(int kind);
    int vendor() const;
    void setVendor(int vendor);
    int structureType() const;
    void setStructureType(int type);
    const Quarn::MediaSpaceCredentials& credentials() const;
    Quarn::MediaSpaceCredentials& credentials();
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);
    bool supportsEditWhileCapture() const;
    void setSupportsEditWhileCapture(bool supports);
    bool isInMaintenanceMode() const;
    void setMaintenanceMode(bool maintenance);

    // Every key is optional. Always true.
    bool fromJSON(const QVariant& value);
    // The flags go to the credentials' writer (0x40 masks secrets).
    QVariant toJSON(int flags) const;

private:
    struct MountPointPrivate;
    std::unique_ptr<MountPointPrivate> d;
};

} // namespace Util

// The stream form: the number 14, then the JSON writer's map (secrets in clear) as a QVariant. A
// stream of another form is skipped with a debug line, leaving the mount point as it was.
QDataStream& operator<<(QDataStream& stream, const Util::MountPoint& mountPoint);
QDataStream& operator>>(QDataStream& stream, Util::MountPoint& mountPoint);

// The account with which a server mounts a space of that kind, and the space's name.
QPair<QString, QString> mountAccount(const QString& mediaSpaceName, int spaceType,
                                     const Quarn::MediaSpaceCredentials& credentials);
// "account@name".
QString mountName(const Quarn::MediaSpaceData& space);

// A path inside a named media space as one user sees it.
class MediaSpacePath
{
public:
    MediaSpacePath() = default;
    MediaSpacePath(const QString& mediaSpace, const QString& userName, const QString& path);

    const QString& mediaSpace() const { return m_mediaSpace; }
    const QString& userName() const { return m_userName; }
    const QString& path() const { return m_path; }
    bool isValid() const { return !m_mediaSpace.isEmpty() && !m_path.isEmpty(); }
    // The path up to and including its last "/".
    QString folder() const;
    // Another user's numbered MXF folders carry that user's name: "Avid MediaFiles/MXF/ann_1/...".
    QString pathForUser(const QString& currentUserName) const;

private:
    QString m_mediaSpace;
    QString m_userName = QLatin1String("");
    QString m_path;
};

// The network shares mounted on this workstation by their labels.
QMap<QString, QDir> mappedNetworkDrives();

// Where a live ingest preview streams: an address and two TCP ports.
struct PreviewDescription
{
    QHostAddress address;
    quint16 ports[2] = {0xFFFF, 0xFFFF};
};

QDataStream& operator<<(QDataStream& stream, const PreviewDescription& preview);
QDataStream& operator>>(QDataStream& stream, PreviewDescription& preview);

Q_DECLARE_METATYPE(Util::MountPoint)
Q_DECLARE_METATYPE(PreviewDescription)
