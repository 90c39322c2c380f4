#pragma once

#include "records/mediaspace/MediaSpaceData.h"
#include "records/storage/StorageKinds.h"
#include "testing/TemporaryFolder.h"
#include "testing/ingest/StandInIngestServer.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QStringList>

// The folders of a media space served by a stand-in ingest server, for the server folder tree tests.
namespace IngestFolders {

// Every path under a folder, relative to it, sorted.
inline QStringList everythingUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

// A media space on NFS whose folder is space/ inside a temporary folder holding the folders given,
// served by a stand-in ingest server on 127.0.0.1.
struct Space
{
    Space(const QString& name, const QStringList& folders)
    {
        root = temporary.filePath(QStringLiteral("space"));
        for (const QString& folder : folders)
            QDir(root).mkpath(folder);
        ingest.setDirectoryRoot(QStringLiteral("nfs@") + name, root);
        mediaSpace.setName(name);
        mediaSpace.setStorageKind(Records::StorageNfs);
    }

    bool start() { return temporary.isValid() && ingest.start(); }

    Testing::TemporaryFolder temporary;
    QString root;
    Testing::StandInIngestServer ingest;
    Quarn::MediaSpaceData mediaSpace;
};

} // namespace IngestFolders
