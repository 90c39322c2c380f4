#include "testing/cluster/DemoArchive.h"

#include "records/storage/MediaSpaceCredentials.h"
#include "records/storage/StorageKinds.h"
#include "testing/archive/StandInVaulkServer.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace Testing::DemoArchive {

Quarn::MediaSpaceData restoreSpace(const QString& folder)
{
    Quarn::MediaSpaceData space(2, QUuid(QStringLiteral("{5a17d0c1-7e57-4c1a-9d3e-00000000a002}")),
                                QStringLiteral("Restore space"), Records::StorageCorvanel, 0, QString(), QDateTime(),
                                QDateTime(), false, false, true, 0, 0, QDateTime(), QString(), QDateTime(), false, {},
                                {}, false, false, false);
    // Managed: restores land under "Content/".
    space.setStructureType(2);
    space.credentials().corvanel.smbShare = QStringLiteral("restore");
    space.setLocalPath(QDir(folder).filePath(QStringLiteral("restore")));
    return space;
}

void setUp(StandInVaulkServer& vaulk, const QString& folder, const QString& library, const QHash<QString, int>& clipIds)
{
    const QString restoreFolder = QDir(folder).filePath(QStringLiteral("restore"));
    QDir().mkpath(restoreFolder);
    vaulk.setMediaSpaceFolder(QStringLiteral("Restore space"), restoreFolder);
    const QFileInfoList clips = QDir(QDir(library).filePath(QStringLiteral("media")))
                                    .entryInfoList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
    // Under the ids the library's rows gave the clips, so the client finds the clip a restore names.
    QList<int> archivedIds;
    int clipId = firstArchivedClipId;
    for (const QFileInfo& clip : clips) {
        const int id = clipIds.value(clip.completeBaseName(), clipId++);
        archivedIds.append(id);
        vaulk.setArchivedFile(StandInVaulkServer::ItemKind::Clip, id, clip.absoluteFilePath());
    }
    vaulk.setBackupRaids({Vaulk::BackupRaid{QHostAddress(QStringLiteral("127.0.0.1")), QStringLiteral("raid-a"),
                                            QStringLiteral("Demo RAID")}});
    vaulk.setBackupTapeServers(
        {Vaulk::BackupTapeServer{QHostAddress(QStringLiteral("127.0.0.2")), QStringLiteral("Demo tape")}});
    if (clips.isEmpty())
        return;
    Vaulk::RestoreJob job;
    job.id = 1;
    job.name = QStringLiteral("Demo restore");
    job.restoreTarget = QStringLiteral("Restore space");
    job.restoreLocation = QStringLiteral("Content/restored");
    job.state = JobConfiguring;
    Vaulk::RestoreItem item;
    item.id = QUuid::createUuid();
    item.clipId = archivedIds.first();
    item.name = clips.first().completeBaseName();
    item.state = JobConfiguring;
    job.items = {item};
    vaulk.setRestoreJobs({job});
    vaulk.setNextJobId(2);
}

} // namespace Testing::DemoArchive
