#pragma once

#include "assets/entry/AssetEntry.h"
#include "records/file/BackupLocationData.h"
#include "records/file/LocationData.h"

#include <QtCore/QDebug>
#include <QtCore/QList>

// What a delete request covers; the deletion tree takes the same bits as the kinds that start ticked.
enum DeleteKind : int { DeleteMetadata = 1, DeleteProxy = 2, DeleteOnlineFiles = 4, DeleteBackups = 8, DeleteAll = 15 };

// What is to go of one asset. A new record deletes nothing.
struct ClipToDelete
{
    AssetEntry entry;
    bool deleteMetadata = false;
    bool deleteProxy = false;
    QList<Quarn::LocationData> onlineFiles;
    // Backup type 1: deleted by the archive server.
    QList<Quarn::BackupLocationData> diskBackups;
    // Backup type 2: only their rows go; the tapes stay.
    QList<Quarn::BackupLocationData> tapeBackups;
};

// "Clip To Delete:" with the name, the online files and the disk backups.
QDebug operator<<(QDebug debug, const ClipToDelete& clip);
