#pragma once

#include "records/clip/ClipData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "testing/cluster/DemoLibrary.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

namespace Testing {
class StandInVaulkServer;
}

namespace Testing::DemoArchive {

// The first clip id the demo archive gives a clip the library's rows hold no id for; such clips follow
// in name order.
constexpr int firstArchivedClipId = 990101;

// The media space restores go to: shared storage of the managed kind, its files in <folder>/restore.
Quarn::MediaSpaceData restoreSpace(const QString& folder);

// A file's place in the restore space, as the space's rows give it, with the clip that holds the file.
struct RestoredPlace
{
    int clipId = -1;
    int assetId = -1;
    int fileId = -1;
    int locationId = -1;
    QString path;
};

// What the archive server makes of a clip it restored into the space, as a server registers its restores:
// the file restored (the clip's picture file, else its first sound file) gets a place in the space at the
// path (inside the space's folder), the space a row of its own (made by the first restore), each once.
// *placed says whether it was: a clip the database holds no file of (an archive without the demo library's
// rows) has nothing to place. False with the reason when a row cannot be read or written.
bool placeRestoredClip(const PeerAddress& database, const Quarn::MediaSpaceData& space, int clipId,
                       const QString& relativePath, bool* placed, QString* error);

// The places the space's rows hold, and its row in *spaceRow (-1 while it has none); empty with the reason
// in `error` when the rows cannot be read.
QList<RestoredPlace> restoredPlaces(const PeerAddress& database, const Quarn::MediaSpaceData& space, int* spaceRow,
                                    QString* error);

// Adds to the record's files the places in the space it does not name yet, each the copy of the user whose
// other copies of the file are; true when it named one more.
bool addRestoredPlaces(Quarn::ClipData& clip, const QList<RestoredPlace>& places, const Quarn::MediaSpaceData& space);

// The cluster's archive server: the demo library's clips (in <library>/media) archived under their
// ids (`clipIds` by clip name, from the library's rows), the restore space's folder, a disk RAID and
// a tape server, and one restore job of the first clip ready to start.
void setUp(StandInVaulkServer& vaulk, const QString& folder, const QString& library,
           const QHash<QString, int>& clipIds = {});

// The other user who owns some demo clips; the demo user may not delete that user's files.
QString otherUserName();
// The tape server of the demo archive; a tape backup's tag begins with it.
QString tapeServerName();

// What the deletion dialogs find for one archived demo clip.
struct DeletionCase
{
    QString clip;
    // The user whose online copy it is.
    QString owner;
    // The retention lock of its online location: none (null), running or ended.
    QDateTime lockedUntil;
    // The clip's streaming proxy (a row of corvanel.proxy_files), -1 when it has none.
    int proxyId = -1;
    int archiveLocationId = -1;
    int diskBackupId = -1;
    int tapeBackupId = -1;
};

// Gives the archived demo clips (the library's *.mov in name order) real deletion cases: every second
// one (the second, fourth, …) belongs to otherUserName(), the rest to the demo user; the first is
// locked until tomorrow and the third's lock ended yesterday; each has an archived copy, a disk
// backup on the demo RAID and a tape backup (a row of corvanel.vaulk_backups). Writes the rows once
// per database (a second call finds them); false with the reason in *error.
bool installDeletionCases(const PeerAddress& database, const QString& library, const DemoLibrary::Rows& rows,
                          QList<DeletionCase>* cases, QString* error = nullptr);

// The clip records with the cases applied: the proxy, and on the clip's file the owner, archived copy
// and both backups.
QList<Quarn::ClipData> withDeletionCases(QList<Quarn::ClipData> records, const QList<DeletionCase>& cases,
                                         const DemoLibrary::Rows& rows);

} // namespace Testing::DemoArchive
