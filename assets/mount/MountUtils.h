#pragma once

#include "assets/asset/AssetPtr.h"
#include "core/files/NetworkDrives.h"

#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace Quarn {
class FileLocationData;
class LocationData;
class MediaSpaceData;
} // namespace Quarn

// Turns the server-side location of a media file into a path this workstation can open: the media
// space's share is found among the mounted network drives by its label, another user's Avid folders
// are adjusted, and the file must exist. Synchronous and without state: every call reads the media
// spaces and the drives again. The mode arguments are passed along and change nothing.
namespace MountUtils {

// A clip's media as local paths; an empty path with empty lists means not reachable.
struct MountedFilePaths
{
    QString path;
    QStringList audioPaths;
    QStringList dataPaths;
};

// One mounted share of another machine: its root and the label users know it by.
struct NetworkDrive
{
    QDir root;
    QString label;
};

// Where the drives come from: by default the network mounts of the kernel's mount table, in its
// order. Tests give folders of their own; a null function restores the default.
using DriveSource = std::function<QList<NetworkDrive>()>;
void setDriveSource(DriveSource source);
QList<NetworkDrive> networkDrives();
// The network mounts of a mount table in its order (SMB, NFS and network FUSE), each labelled with the
// last part of its source; a mount that a later one at the same point hides is left out.
QList<NetworkDrive> networkDrives(const Core::MountTable& table);

// Where the media spaces come from: start-up gives the storage server's list. Without a source
// there are none, so nothing maps.
using MediaSpaceSource = std::function<QList<Quarn::MediaSpaceData>()>;
void setMediaSpaceSource(MediaSpaceSource source);

QString mountedFilePath(const Quarn::LocationData& location, int mode = 0);
QString mountedFilePath(const Quarn::FileLocationData& file, int mode = 0);
// The clip's primary file location.
QString mountedFilePath(const Quarn::ClipPtr& clip, int mode = 0);
// The main path and the separate audio and data files; a local video file is taken as it is.
MountedFilePaths mountedFilePaths(const Quarn::ClipPtr& clip, int mode = 0);
// As mountedFilePaths, with the clip's local proxy in place of the main and every audio file.
MountedFilePaths mountedFilePathsWithProxy(const Quarn::ClipPtr& clip, int mode = 0);
// The clip's own local video file when it exists, else its mounted path.
QString localOrMountedFilePath(const Quarn::ClipPtr& clip, int mode = 0);
bool fileExists(const QString& path);

// The first drive with one of the labels (any case) that fits the mount user: "_quarn" takes a managed
// root (a "Content" folder and a "uuid" file), any other user one without. Its root goes to dir.
bool findMountedDrive(QDir& dir, const QStringList& labels, const QString& user);
// The root of the space on this machine: a local directory's own folder when it is here, else the drive
// that findMountedDrive finds for its labels and mount user; false when there is none.
bool findSpaceRoot(const Quarn::MediaSpaceData& space, QDir& dir);
// The absolute path of a relative path under the space's drive; empty without a drive, or when the
// path would lead out of the drive's root.
QString mountedPathInSpace(const Quarn::MediaSpaceData& space, const QString& relative);
// The first location, space by space, whose file exists under its space's drive; empty when none.
QString mountedPathOfLocations(const QList<Quarn::LocationData>& locations);

} // namespace MountUtils
