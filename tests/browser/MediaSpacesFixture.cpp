#include "MediaSpacesFixture.h"

#include "assets/user/CurrentUser.h"
#include "records/storage/StorageKinds.h"

#include <QtTest/QSignalSpy>

namespace MediaSpacesTest {

// Tags and ampersands in plain data reveal any display that treats such text as markup without
// escaping it.
const QString hostileName = QStringLiteral("<b>Promo</b> & <i>co</i>");
const QString hostileShare = QStringLiteral("<u>cuts</u>");
const QString hostileDescription = QStringLiteral("<img src=\"x\"><a href=\"y\">reel</a> & more");

QVariantMap spaceMap(int id, const QString& name, int storageKind, bool shownInRizive, const QVariantMap& extra)
{
    // The id is padded to twelve decimal digits, so 7 ends the UUID in 000000000007 and different
    // ids give different UUIDs.
    const QUuid uuid(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(id, 12, 10, QLatin1Char('0')));
    Quarn::MediaSpaceData space(id, uuid, name, storageKind, Quarn::MediaSpaceData::StructureUnmanaged, QString(),
                                QDateTime(), QDateTime(), false, false, shownInRizive, 0, 0, QDateTime(), QString(),
                                QDateTime(), true, {}, {}, true, false, false);
    QVariantMap map = space.toJSON(0).toMap();
    // Without one of its own a record describes itself by its type.
    map.insert(QStringLiteral("description"), QString());
    // insert() replaces existing keys, so extra wins over the record's own values and over the
    // empty description.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariantList standardSpaces()
{
    // 64 bits are needed because 100 * gib is 107374182400, beyond the range of a 32-bit int.
    const qint64 gib = qint64(1) << 30;
    return {
        spaceMap(1, QStringLiteral("News"), Records::StorageSmb, true,
                 {{"mount_size_bytes", 100 * gib},
                  {"mount_used_bytes", 96 * gib},
                  {"mount_last_state", "fail"},
                  {"credentials", QVariantMap{{"smb_host", "10.0.0.5"}, {"smb_share", "news"}}}}),
        spaceMap(2, QStringLiteral("Sport"), Records::StorageNfs, true,
                 {{"mount_size_bytes", 100 * gib}, {"mount_used_bytes", 95 * gib}}),
        spaceMap(3, QStringLiteral("Clips"), Records::StorageS3, true,
                 {{"credentials", QVariantMap{{"bucket_name", "clips-bucket"}, {"aws_region", "us-east-2"}}}}),
        spaceMap(4, QStringLiteral("Cloud"), Records::StorageGenericS3, true,
                 {{"credentials", QVariantMap{{"bucket", "cloud-bucket"}, {"region", "eu-1"}}}}),
        spaceMap(5, QStringLiteral("Hidden"), Records::StorageNfs, false),
        spaceMap(6, QStringLiteral("Groups"), Records::StorageNfs, true,
                 {{"user_mountable", false}, {"access_level", "rizive"}}),
        spaceMap(7, hostileName, Records::StorageNfs, true, {{"description", hostileDescription}}),
        spaceMap(8, QStringLiteral("Share"), Records::StorageSmb, true,
                 {{"credentials", QVariantMap{{"smb_host", "10.0.0.6"}, {"smb_share", hostileShare}}}}),
    };
}

Fixture::Fixture()
{
    Assets::CurrentUser::setCredentials(Testing::StandInAdminServer::demoUserName(),
                                        Testing::StandInAdminServer::demoPassword());
    // A failed start is not reported here, so callers check isRunning().
    if (admin.start())
        admin.placeAdminService();
}

Fixture::~Fixture() = default;

bool Fixture::serve(const QVariantList& spaces)
{
    admin.setMediaSpaces(spaces);
    // Replaces and destroys any earlier server, so no pane may still point to it.
    server = std::make_unique<Storage::Server>();
    // The spy is connected before the fetch begins. False means that mediaSpacesChanged did not
    // arrive within 15 seconds.
    QSignalSpy fetched(server.get(), &Storage::Server::mediaSpacesChanged);
    server->mediaSpaces();
    return fetched.wait(15000);
}

} // namespace MediaSpacesTest
