/*
 * Joins two inputs that arrive separately, the mounted shares and the media spaces, into one state
 * per space. Each setter stores its input and rebuilds the states from both, so the two may come
 * in either order. Icons are drawn on demand from a space's state and cached by a key of state
 * bits, not by uuid, so spaces in the same state share one pixmap.
 */
#include "rpc/storage/MediaSpaceStore.h"

#include "records/storage/StorageKinds.h"

#include <QtGui/QPainter>

// Outside any namespace, as Qt's resource initialiser must be.
static void initStorageResources()
{
    Q_INIT_RESOURCE(storage);
}

namespace Storage {

namespace {

const int riziveAccessLevel = Quarn::MediaSpaceData::AccessBrowse;

// The key under which a space's share appears among the mounts; empty for kinds without one.
QString mediaSpaceShareKey(const Quarn::MediaSpaceData& space)
{
    const Quarn::MediaSpaceCredentials& credentials = space.credentials();
    switch (space.storageKind()) {
    case Records::StorageCorvanel:
        return credentials.corvanel.smbShare;
    case Records::StorageSmb:
    case Records::StorageOmbrix:
        return credentials.smb.share;
    case Records::StorageIsis:
        return credentials.isis.workspace;
    case Records::StorageAzureFiles:
        return credentials.azureFiles.share;
    default:
        return QString();
    }
}

// Packs the state into bits: a valid, mountable, mounted space that is neither removed nor an
// archive, with another access level, gives 2 + 4 + 16 + 64 = 86. Whatever icon() bases its
// drawing on must have a bit here, or spaces that look different would share a cached pixmap.
int mediaSpaceIconKey(const MediaSpaceWithState& space)
{
    int key = 0;
    key |= space.isValid() ? 2 : 0;
    key |= space.userMountable() ? 4 : 0;
    key |= space.accessLevel() == riziveAccessLevel ? 8 : 0;
    key |= !space.removed().isValid() ? 16 : 0;
    key |= space.isArchive() ? 32 : 0;
    key |= space.mounted ? 64 : 0;
    return key;
}

} // namespace

class MediaSpaceStore::MediaSpaceStoreImpl
{
public:
    QMap<QString, QDir> mounts;
    QList<Quarn::MediaSpaceData> spaces;
    QMap<QUuid, MediaSpaceWithState> states;
    QMap<int, QPixmap> icons;

    void rebuild()
    {
        QMap<QUuid, MediaSpaceWithState> rebuilt;
        for (const Quarn::MediaSpaceData& space : qAsConst(spaces)) {
            const QString share = mediaSpaceShareKey(space);
            // A space without a share key counts as unmounted, even if the mounts held an empty
            // key.
            rebuilt.insert(space.uuid(), MediaSpaceWithState(space, !share.isEmpty() && mounts.contains(share)));
        }
        states = rebuilt;
    }
};

MediaSpaceStore& MediaSpaceStore::instance()
{
    // Never deleted, so the cached pixmaps are not destroyed at exit after the application object
    // has gone.
    static MediaSpaceStore* store = new MediaSpaceStore();
    return *store;
}

MediaSpaceStore::MediaSpaceStore(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<MediaSpaceStoreImpl>())
{
    initStorageResources();
}

MediaSpaceStore::~MediaSpaceStore() = default;

void MediaSpaceStore::setMounts(const QMap<QString, QDir>& mounts)
{
    d->mounts = mounts;
    d->rebuild();
}

void MediaSpaceStore::setMediaSpaces(const QList<Quarn::MediaSpaceData>& spaces)
{
    d->spaces = spaces;
    d->rebuild();
}

QList<MediaSpaceWithState> MediaSpaceStore::mediaSpaces() const
{
    return d->states.values();
}

QPixmap MediaSpaceStore::icon(const QUuid& uuid)
{
    return icon(d->states.value(uuid));
}

QPixmap MediaSpaceStore::icon(const MediaSpaceWithState& space)
{
    const int key = mediaSpaceIconKey(space);
    const auto cached = d->icons.constFind(key);
    if (cached != d->icons.constEnd())
        return *cached;
    // Only a mountable space shows whether it is mounted; the others share one base image.
    QString base = QStringLiteral(":/icons/assetgroup-on");
    if (space.userMountable())
        base = space.mounted ? QStringLiteral(":/icons/mediaspace-on") : QStringLiteral(":/icons/mediaspace");
    const QPixmap image(base);
    QPixmap drawn(image.width() + 8, image.height());
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.drawPixmap(0, 0, image);
    // The archive badge wins when an archived space is also removed. With neither, the 8 extra
    // pixels stay transparent.
    if (space.isArchive())
        painter.drawPixmap(image.width(), 0, QPixmap(QStringLiteral(":/icons/status/archived_on_8")));
    else if (space.removed().isValid())
        painter.drawPixmap(image.width(), 0, QPixmap(QStringLiteral(":/icons/status/offline_on_8")));
    // Ends painting before the pixmap is copied into the cache and returned.
    painter.end();
    d->icons.insert(key, drawn);
    return drawn;
}

} // namespace Storage
