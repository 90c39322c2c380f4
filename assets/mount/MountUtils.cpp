/*
 * Finds a local path for a clip or file by matching its recorded locations with the media spaces,
 * and each space with a mounted drive or a local folder. The mountedFilePath overloads all end in
 * mountedPathOfLocations, which goes through findSpaceRoot and mountedPathInSpace and accepts a
 * path only if the file exists. Failure is reported as an empty path, with a warning from the
 * outer functions. The only shared state is the pair of replaceable source functions, guarded by
 * one mutex.
 */
#include "assets/mount/MountUtils.h"

#include "assets/AssetsLogging.h"
#include "assets/clip/Clip.h"
#include "assets/user/CurrentUser.h"
#include "core/text/QuotedPrefix.h"
#include "records/clip/ClipData.h"
#include "records/file/FileLocationData.h"
#include "records/file/LocationData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/storage/StorageKinds.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>

namespace MountUtils {

namespace {

const char noLocalPathWarning[] = "MountUtils::mountedFilePath: no local path and media space not mounted";

// Guards both source functions below. It is held only while one is copied or replaced, never while
// one runs.
QMutex sourcesMutex;
DriveSource driveSource;
MediaSpaceSource mediaSpaceSource;

QList<Quarn::MediaSpaceData> mediaSpaces()
{
    // Copied under the lock and called after it is released. The mutex is not recursive, so a
    // source that itself set a new source would otherwise deadlock, and a slow one would block
    // other threads.
    MediaSpaceSource source;
    {
        QMutexLocker locker(&sourcesMutex);
        source = mediaSpaceSource;
    }
    return source ? source() : QList<Quarn::MediaSpaceData>();
}

// The labels of the drive that holds a space, and the user that mounts it, by the space's mount type.
struct SpaceMount
{
    QStringList labels;
    QString user;
};

// The result feeds findMountedDrive. Empty labels mean that no drive can match, which is the
// outcome for storage kinds the switch does not list.
SpaceMount spaceMount(const Quarn::MediaSpaceData& space)
{
    const Quarn::MediaSpaceCredentials& credentials = space.credentials();
    SpaceMount mount;
    switch (space.storageKind()) {
    case Records::StorageCorvanel:
        mount = {{credentials.corvanel.smbShare}, credentials.corvanel.username};
        break;
    case Records::StorageSmb:
        mount = {{credentials.smb.share}, credentials.smb.user};
        break;
    // The drive may carry either form of label: workspace News on host ed1 gives "News" and "News
    // (\\ed1)".
    case Records::StorageIsis:
        mount = {{credentials.isis.workspace,
                  QStringLiteral("%1 (\\\\%2)").arg(credentials.isis.workspace, credentials.isis.host)},
                 credentials.isis.user};
        // Without a workspace the second label would still hold the host text, so the removal of
        // empty labels below would not catch it.
        if (credentials.isis.workspace.isEmpty())
            mount.labels.clear();
        break;
    // Sets only the user; with no labels, the drive search finds nothing.
    case Records::StorageObjectMatrix:
        mount.user = credentials.objectMatrix.username;
        break;
    case Records::StorageAzureFiles:
        mount = {{credentials.azureFiles.share}, credentials.azureFiles.username};
        break;
    default:
        break;
    }
    // A share the record does not name matches no drive.
    mount.labels.removeAll(QString());
    return mount;
}

// Both entries must be present and of the right kind; a file called Content or a folder called
// uuid does not count.
bool isManagedRoot(const QDir& root)
{
    return QFileInfo(root.filePath(QStringLiteral("Content"))).isDir()
        && QFileInfo(root.filePath(QStringLiteral("uuid"))).isFile();
}

QString mapLocations(const QList<Quarn::LocationData>& locations)
{
    // Returns early so that a record without locations does not cause the media spaces and drives
    // to be read.
    if (locations.isEmpty())
        return QString();
    return mountedPathOfLocations(locations);
}

} // namespace

void setDriveSource(DriveSource source)
{
    QMutexLocker locker(&sourcesMutex);
    driveSource = std::move(source);
}

QList<NetworkDrive> networkDrives()
{
    DriveSource source;
    {
        QMutexLocker locker(&sourcesMutex);
        source = driveSource;
    }
    // Without a source, the current mount table is read on every call, so a drive mounted a moment
    // ago is found.
    return source ? source() : networkDrives(Core::MountTable::current());
}

QList<NetworkDrive> networkDrives(const Core::MountTable& table)
{
    const QList<Core::MountEntry> entries = table.entries();
    // Maps each mount point to the index of its last entry, as a later insert replaces an earlier
    // one. If entries 2 and 5 share a point, 5 is kept and entry 2 is skipped below.
    QHash<QString, int> lastAtPoint;
    for (int i = 0; i < entries.size(); ++i)
        lastAtPoint.insert(entries.at(i).mountPoint, i);
    QList<NetworkDrive> drives;
    for (int i = 0; i < entries.size(); ++i) {
        const Core::MountEntry& entry = entries.at(i);
        // Local mounts take part in the map above although they are not returned: a local mount
        // placed over a share hides that share too.
        if (!entry.isNetwork() || lastAtPoint.value(entry.mountPoint) != i)
            continue;
        drives.append({QDir(entry.mountPoint), entry.shareName()});
    }
    return drives;
}

void setMediaSpaceSource(MediaSpaceSource source)
{
    QMutexLocker locker(&sourcesMutex);
    mediaSpaceSource = std::move(source);
}

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool findMountedDrive(QDir& dir, const QStringList& labels, const QString& user)
{
    // On every false return dir is left untouched.
    if (labels.isEmpty())
        return false;
    const bool managed = user == QLatin1String("_quarn");
    for (const NetworkDrive& drive : networkDrives()) {
        // The label is compared before the root is inspected, so only drives with a matching name
        // are accessed on disk.
        if (!labels.contains(drive.label, Qt::CaseInsensitive))
            continue;
        // Tells apart two drives with the same label: "_quarn" needs the managed one, another user
        // the plain one. A mismatch moves on to the next drive and does not end the search.
        if (isManagedRoot(drive.root) != managed)
            continue;
        dir = drive.root;
        return true;
    }
    return false;
}

bool findSpaceRoot(const Quarn::MediaSpaceData& space, QDir& dir)
{
    if (space.storageKind() == Records::StorageLocal) {
        // A local directory needs no share: it is reachable where its folder is, when that is on this
        // machine (the space of a workstation's own disk, or of a server that is this machine).
        const QString local = space.localPath();
        // A relative path is refused because it would be resolved against the working directory of
        // the process.
        if (local.isEmpty() || !QDir::isAbsolutePath(local) || !QFileInfo(local).isDir())
            return false;
        dir = QDir(local);
        return true;
    }
    const SpaceMount mount = spaceMount(space);
    return findMountedDrive(dir, mount.labels, mount.user);
}

QString mountedPathInSpace(const Quarn::MediaSpaceData& space, const QString& relative)
{
    QDir drive;
    if (!findSpaceRoot(space, drive))
        return QString();
    // The user path comes from the server: it must name a file inside the space's share.
    const QString root = QDir::cleanPath(drive.absolutePath());
    // The closing slash makes the prefix test respect whole folder names: with root /mnt/a, the
    // path /mnt/ab/x.mov starts with /mnt/a but not with /mnt/a/. A root of "/" already ends in a
    // slash and gets no second one.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // Cleaning resolves ".." before the test: under /mnt/a, "sub/../c.mov" becomes /mnt/a/c.mov
    // and passes, while "../b/c.mov" becomes /mnt/b/c.mov and is refused.
    const QString path = QDir::cleanPath(prefix + relative);
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || !path.startsWith(prefix)) {
        qCWarning(Assets::lcMount).noquote() << "MountUtils::mountedPathInSpace: refused a path outside the media space"
                                             << space.name() << Core::quotedPrefix(relative);
        return QString();
    }
    return path;
}

QString mountedPathOfLocations(const QList<Quarn::LocationData>& locations)
{
    const QString currentUser = Assets::CurrentUser::username();
    // The order of the spaces decides, not that of the locations: with spaces A and B and
    // locations in B and A, the file in A is tried first.
    for (const Quarn::MediaSpaceData& space : mediaSpaces()) {
        const QString spaceName = space.name();
        for (const Quarn::LocationData& location : locations) {
            if (location.mediaSpaceName() != spaceName)
                continue;
            QDir drive;
            // An unmounted space is passed over before the user path is worked out, and the search
            // goes on with the remaining locations.
            if (!findSpaceRoot(space, drive))
                continue;
            // The path within the space depends on who is logged in, hence the user name read at
            // the start.
            const QString userPath = location.userPathFor(currentUser);
            qCDebug(Assets::lcMount) << "MountUtils: user path" << userPath << "in" << spaceName;
            const QString path = mountedPathInSpace(space, userPath);
            // A refused path is empty and so fails this test too, which lets a later location
            // still succeed.
            if (fileExists(path))
                return QFileInfo(path).absoluteFilePath();
        }
    }
    return QString();
}

QString mountedFilePath(const Quarn::LocationData& location, int)
{
    // The single location is wrapped in a list, so it takes the same route as a file with several.
    const QString path = mapLocations({location});
    if (path.isEmpty())
        qCWarning(Assets::lcMount).noquote() << noLocalPathWarning << "-" << location.userPath();
    return path;
}

QString mountedFilePath(const Quarn::FileLocationData& file, int)
{
    const QString path = mapLocations(file.locations());
    if (path.isEmpty())
        qCWarning(Assets::lcMount).noquote() << noLocalPathWarning << "-" << file.fileName();
    return path;
}

QString mountedFilePath(const Quarn::ClipPtr& clip, int)
{
    if (!clip)
        return QString();
    // Only the primary file location is mapped; separate audio and data files are left to
    // mountedFilePaths.
    const QString path = mapLocations(clip->primaryFileLocation().locations());
    if (path.isEmpty())
        qCWarning(Assets::lcMount).noquote() << noLocalPathWarning << "-" << clip->displayName();
    return path;
}

namespace {

// The local files of essences that are not the main file, each once.
template <typename Essence> void addLocalPaths(const QList<Essence>& essences, const QString& main, QStringList& paths)
{
    for (const Essence& essence : essences) {
        const QString path = essence.fileLocation().fileInfo().absoluteFilePath();
        // Sound stored inside the video file has the same path as the main file and is left out,
        // and several tracks in one file are listed once.
        if (!path.isEmpty() && path != main && !paths.contains(path))
            paths.append(path);
    }
}

// The mapped files of essences stored apart from the video file; false when one cannot be mapped.
template <typename Essence>
bool addMappedPaths(const QList<Essence>& essences, int videoFileId, const char* warning, const QString& clipName,
                    QStringList& paths)
{
    // The first essence decides for the whole list: if the video is file 40 and the first track is
    // in file 40 as well, nothing is added and the call succeeds.
    if (essences.isEmpty() || essences.first().fileData().fileID() == videoFileId)
        return true;
    for (int i = 0; i < essences.size(); ++i) {
        const QString path = mapLocations(essences.at(i).fileLocation().locations());
        if (path.isEmpty()) {
            qCWarning(Assets::lcMount).noquote() << noLocalPathWarning << warning << i << clipName;
            // Paths added before the failure stay in the list, so the caller has to discard its
            // result.
            return false;
        }
        paths.append(path);
    }
    return true;
}

} // namespace

MountedFilePaths mountedFilePaths(const Quarn::ClipPtr& clip, int)
{
    MountedFilePaths paths;
    if (!clip)
        return paths;
    // The record is taken once and used for all essences, while the video path comes from the clip
    // itself.
    const Quarn::ClipData record = clip->data();
    paths.path = clip->videoFilePath();
    // A clip of sound alone plays from the file of its first audio essence.
    if (paths.path.isEmpty() && record.videoEssences().isEmpty()) {
        const QFileInfo local = record.primaryFileLocation().fileInfo();
        if (local.exists())
            paths.path = local.absoluteFilePath();
    }
    addLocalPaths(record.audioEssences(), paths.path, paths.audioPaths);
    addLocalPaths(record.dataEssences(), paths.path, paths.dataPaths);
    // With the main file present locally, the paths gathered so far are the answer and no media
    // space is read.
    if (fileExists(paths.path))
        return paths;

    const QString clipName = clip->displayName();
    // From here on the main file is looked for on the mounted drives, replacing any local path
    // that did not exist.
    paths.path = mapLocations(record.primaryFileLocation().locations());
    if (paths.path.isEmpty()) {
        qCWarning(Assets::lcMount).noquote() << noLocalPathWarning << "-" << clipName;
        return MountedFilePaths();
    }
    // A clip without video gets -1 in place of a file id, so that its audio and data files are
    // treated as separate and mapped.
    const int videoFileId = record.videoEssences().isEmpty() ? -1 : record.videoEssences().first().fileData().fileID();
    // All or nothing: one track that cannot be mapped empties the whole result, so a caller never
    // gets a clip with tracks missing.
    if (!addMappedPaths(record.audioEssences(), videoFileId, "for audio track", clipName, paths.audioPaths)
        || !addMappedPaths(record.dataEssences(), videoFileId, "for data track", clipName, paths.dataPaths))
        return MountedFilePaths();
    return paths;
}

MountedFilePaths mountedFilePathsWithProxy(const Quarn::ClipPtr& clip, int mode)
{
    MountedFilePaths paths = mountedFilePaths(clip, mode);
    // A proxy is used even when the mapping above failed; the result then has the proxy as its
    // path and empty lists.
    const QString proxy = clip ? clip->localProxyPath() : QString();
    if (!proxy.isEmpty()) {
        paths.path = proxy;
        // Each entry is overwritten and none removed, so three audio paths become three times the
        // proxy path. Data paths keep their own files.
        for (QString& audio : paths.audioPaths)
            audio = proxy;
    }
    return paths;
}

QString localOrMountedFilePath(const Quarn::ClipPtr& clip, int mode)
{
    if (!clip)
        return QString();
    const QString local = clip->videoFilePath();
    // The mounted drives are searched only when the clip has no local video path.
    return local.isEmpty() ? mountedFilePath(clip, mode) : local;
}

} // namespace MountUtils
