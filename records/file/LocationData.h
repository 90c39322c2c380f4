#pragma once

#include "records/base/SystemData.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>

namespace Quarn {

// One place of a file on a media space: the file, the media-space location, and the file's path
// inside the space as users see it. Locations carry no set-field marks; both JSON forms are whole.
class LocationData : public SystemData
{
public:
    LocationData();
    LocationData(int fileID, int mediaSpaceLocationID, bool archive, const QString& mediaSpaceName,
                 const QUuid& mediaSpaceUuid, const QString& userName, const QString& userPath,
                 const QDateTime& lockedUntil = QDateTime(), const QVariant& token = QVariant());
    // The first of the file's locations on the named media space; with no name, the first
    // location on the space of that uuid, or with neither the first location. None matching gives
    // an invalid location and a warning.
    LocationData(const QString& mediaSpaceName, const QUuid& mediaSpaceUuid, const QList<LocationData>& locations);
    LocationData(const LocationData& other);
    LocationData& operator=(const LocationData& other);
    ~LocationData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    // Both the file id and the media-space location id are set.
    bool isValid() const;

    int fileID() const;
    void setFileID(int id);
    int mediaSpaceLocationID() const;
    void setMediaSpaceLocationID(int id);
    // A location of the file's archive copy.
    bool isArchive() const;
    void setArchive(bool archive);
    QString mediaSpaceName() const;
    void setMediaSpaceName(const QString& name);
    QUuid mediaSpaceUuid() const;
    void setMediaSpaceUuid(const QUuid& uuid);
    // The user who owns the location's folder, empty when none.
    QString userName() const;
    void setUserName(const QString& name);
    // The file's path inside the media space.
    QString userPath() const;
    void setUserPath(const QString& path);
    // May be invalid.
    QDateTime lockedUntil() const;
    void setLockedUntil(const QDateTime& time);
    QVariant token() const;
    void setToken(const QVariant& token);

    // The file-name part of the user path.
    QString userFileName() const;
    // Up to and including the last "/" of the user path; empty without one.
    QString userDirectory() const;
    // The user path as that user sees it: another owner's Avid media folder carries the owner's
    // name ("Avid MediaFiles/MXF/owner_1/..."); every other path is the same for everyone.
    QString userPathFor(const QString& user) const;
    QString userDirectoryFor(const QString& user) const;

    // The locations of each file, by ascending file id, each list in the given order.
    static QMap<int, QList<LocationData>> groupByFile(const QList<LocationData>& locations);

    bool operator==(const LocationData& other) const;
    bool operator!=(const LocationData& other) const { return !(*this == other); }

private:
    class LocationDataPrivate;
    QSharedDataPointer<LocationDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::LocationData)
