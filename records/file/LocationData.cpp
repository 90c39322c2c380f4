#include "records/file/LocationData.h"

#include "core/files/Paths.h"
#include "records/RecordsLogging.h"
#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

#include <QtCore/QDebug>

namespace Quarn {

class LocationData::LocationDataPrivate : public QSharedData
{
public:
    int fileID = -1;
    int mediaSpaceLocationID = -1;
    bool archive = false;
    QString mediaSpaceName;
    QUuid mediaSpaceUuid;
    QString userName;
    QString userPath;
    QDateTime lockedUntil;
    QVariant token;
};

LocationData::LocationData()
    : d(new LocationDataPrivate)
{}

LocationData::LocationData(int fileID, int mediaSpaceLocationID, bool archive, const QString& mediaSpaceName,
                           const QUuid& mediaSpaceUuid, const QString& userName, const QString& userPath,
                           const QDateTime& lockedUntil, const QVariant& token)
    : d(new LocationDataPrivate)
{
    d->fileID = fileID;
    d->mediaSpaceLocationID = mediaSpaceLocationID;
    d->archive = archive;
    d->mediaSpaceName = mediaSpaceName;
    d->mediaSpaceUuid = mediaSpaceUuid;
    d->userName = userName;
    d->userPath = userPath;
    d->lockedUntil = lockedUntil;
    d->token = token;
}

LocationData::LocationData(const QString& mediaSpaceName, const QUuid& mediaSpaceUuid,
                           const QList<LocationData>& locations)
    : d(new LocationDataPrivate)
{
    for (const LocationData& location : locations) {
        const bool matches = !mediaSpaceName.isEmpty() ? location.mediaSpaceName() == mediaSpaceName
            : !mediaSpaceUuid.isNull()                 ? location.mediaSpaceUuid() == mediaSpaceUuid
                                                       : true;
        if (matches) {
            d = location.d;
            return;
        }
    }
    qCWarning(Records::lcFile) << "no locations for file in media space:" << Records::quoted(mediaSpaceName);
}

LocationData::LocationData(const LocationData& other) = default;
LocationData& LocationData::operator=(const LocationData& other) = default;
LocationData::~LocationData() = default;

bool LocationData::isValid() const
{
    return d->fileID != -1 && d->mediaSpaceLocationID != -1;
}

int LocationData::fileID() const
{
    return d->fileID;
}
void LocationData::setFileID(int value)
{
    Records::assignField(d, &LocationDataPrivate::fileID, value);
}
int LocationData::mediaSpaceLocationID() const
{
    return d->mediaSpaceLocationID;
}
void LocationData::setMediaSpaceLocationID(int value)
{
    Records::assignField(d, &LocationDataPrivate::mediaSpaceLocationID, value);
}
bool LocationData::isArchive() const
{
    return d->archive;
}
void LocationData::setArchive(bool value)
{
    Records::assignField(d, &LocationDataPrivate::archive, value);
}
QString LocationData::mediaSpaceName() const
{
    return d->mediaSpaceName;
}
void LocationData::setMediaSpaceName(const QString& value)
{
    Records::assignField(d, &LocationDataPrivate::mediaSpaceName, value);
}
QUuid LocationData::mediaSpaceUuid() const
{
    return d->mediaSpaceUuid;
}
void LocationData::setMediaSpaceUuid(const QUuid& value)
{
    Records::assignField(d, &LocationDataPrivate::mediaSpaceUuid, value);
}
QString LocationData::userName() const
{
    return d->userName;
}
void LocationData::setUserName(const QString& value)
{
    Records::assignField(d, &LocationDataPrivate::userName, value);
}
QString LocationData::userPath() const
{
    return d->userPath;
}
void LocationData::setUserPath(const QString& value)
{
    Records::assignField(d, &LocationDataPrivate::userPath, value);
}
QDateTime LocationData::lockedUntil() const
{
    return d->lockedUntil;
}
void LocationData::setLockedUntil(const QDateTime& value)
{
    Records::assignField(d, &LocationDataPrivate::lockedUntil, value);
}
QVariant LocationData::token() const
{
    return d->token;
}
void LocationData::setToken(const QVariant& value)
{
    Records::assignField(d, &LocationDataPrivate::token, value);
}

QString LocationData::userFileName() const
{
    return splitPath(d->userPath).name;
}

QString LocationData::userDirectory() const
{
    return splitPath(d->userPath).folder;
}

QString LocationData::userPathFor(const QString& user) const
{
    const LocationDataPrivate& p = *d;
    if (p.userName.isEmpty() || p.userName == user || p.userPath.startsWith(QLatin1String("quicktime/")))
        return p.userPath;
    static const QString avidFolder = QStringLiteral("Avid MediaFiles/MXF/");
    if (p.userPath.startsWith(avidFolder))
        return avidFolder + p.userName + QLatin1Char('_') + p.userPath.mid(avidFolder.size());
    return p.userPath;
}

QString LocationData::userDirectoryFor(const QString& user) const
{
    return splitPath(userPathFor(user)).folder;
}

QMap<int, QList<LocationData>> LocationData::groupByFile(const QList<LocationData>& locations)
{
    QMap<int, QList<LocationData>> groups;
    for (const LocationData& location : locations)
        groups[location.fileID()].append(location);
    return groups;
}

bool LocationData::operator==(const LocationData& other) const
{
    const LocationDataPrivate& a = *d;
    const LocationDataPrivate& b = *other.d;
    return a.fileID == b.fileID && a.mediaSpaceLocationID == b.mediaSpaceLocationID && a.archive == b.archive
        && a.mediaSpaceName == b.mediaSpaceName && a.mediaSpaceUuid == b.mediaSpaceUuid && a.userName == b.userName
        && a.userPath == b.userPath && a.lockedUntil == b.lockedUntil && a.token == b.token;
}

QVariant LocationData::toJSON(int) const
{
    const LocationDataPrivate& p = *d;
    QVariantMap map;
    map.insert(QStringLiteral("file_id"), idToJSON(p.fileID));
    map.insert(QStringLiteral("media_space_location_id"), idToJSON(p.mediaSpaceLocationID));
    map.insert(QStringLiteral("archive"), p.archive);
    map.insert(QStringLiteral("media_space_name"), p.mediaSpaceName);
    map.insert(QStringLiteral("media_space_uuid"), JsonWrite::uuid(p.mediaSpaceUuid));
    map.insert(QStringLiteral("username"), textToJSON(p.userName));
    map.insert(QStringLiteral("userpath"), p.userPath);
    if (p.lockedUntil.isValid())
        map.insert(QStringLiteral("locked_until"), dateTimeToJSON(p.lockedUntil));
    if (p.token.isValid())
        map.insert(QStringLiteral("token"), p.token);
    return map;
}

bool LocationData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "LocationData"))
        return false;
    LocationDataPrivate& p = *d;
    JsonRead::read(map, QStringLiteral("file_id"), p.fileID, "LocationData");
    JsonRead::read(map, QStringLiteral("media_space_location_id"), p.mediaSpaceLocationID, "LocationData");
    JsonRead::read(map, QStringLiteral("archive"), p.archive, "LocationData");
    JsonRead::read(map, QStringLiteral("media_space_name"), p.mediaSpaceName, "LocationData");
    JsonRead::read(map, QStringLiteral("media_space_uuid"), p.mediaSpaceUuid, "LocationData");
    JsonRead::read(map, QStringLiteral("username"), p.userName, "LocationData");
    JsonRead::read(map, QStringLiteral("userpath"), p.userPath, "LocationData");
    JsonRead::read(map, QStringLiteral("locked_until"), p.lockedUntil, "LocationData");
    const auto token = map.constFind(QStringLiteral("token"));
    if (token != map.constEnd())
        p.token = *token;
    return true;
}

} // namespace Quarn
