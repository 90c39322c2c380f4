#pragma once

#include "records/mediaspace/MediaSpaceData.h"
#include "rpc/storage/MediaSpaceStore.h"
#include "rpc/storage/StorageServer.h"
#include "testing/admin/StandInAdminServer.h"

#include <QtCore/QVariantMap>

#include <memory>

namespace MediaSpacesTest {

// One media space as the admin service lists it; the extra keys go into its map as they are.
QVariantMap spaceMap(int id, const QString& name, int storageKind, bool shownInRizive = true,
                     const QVariantMap& extra = QVariantMap());

// The media spaces of the current user from a stand-in admin service, fetched by a storage server of
// the fixture's own into a store of its own.
class Fixture
{
public:
    Fixture();
    ~Fixture();

    bool isRunning() const { return admin.isRunning(); }
    // The admin service lists these; a new storage server fetches them. False when the fetch does not end.
    bool serve(const QVariantList& spaces);

    Testing::StandInAdminServer admin;
    std::unique_ptr<Storage::Server> server;
    Storage::MediaSpaceStore store;
};

// News (SMB, share //10.0.0.5/news, 96 % used, failed mount), Sport (NFS, 95 % used), Clips (Amazon S3
// bucket in Ohio), Cloud (generic S3), Hidden (not for this program), Groups (NFS, an asset group that
// users do not mount), a space whose name and description hold markup and Share (SMB) whose share
// name does.
QVariantList standardSpaces();
extern const QString hostileName;
extern const QString hostileDescription;
extern const QString hostileShare;

} // namespace MediaSpacesTest
