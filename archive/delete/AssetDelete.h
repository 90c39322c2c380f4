#pragma once

#include "archive/delete/ClipToDelete.h"

#include <QtCore/QList>
#include <QtCore/QString>

// Building, summing up and carrying out delete records. Main thread only: every call blocks on the
// metadata service, the archive server or the database.
namespace AssetDelete {

// One record per entry that has something of the kinds (1, 2, 4, 8 or 15; any other value gives an
// empty list). Only what the advanced delete would offer is taken: online locations that
// deletableLocations passes, backups only of archived assets.
QList<ClipToDelete> buildDeleteList(const QList<AssetEntry>& entries, int kinds);
// Every backup of every file record of the entry, in order.
QList<Quarn::BackupLocationData> backupLocations(const AssetEntry& entry);
// The locations the current user may delete: on a media space the storage server knows, owned by
// nobody or the user (any, with "delete_all_files"), and without a retention lock that is still
// running. A lock that cannot be read counts as running.
QList<Quarn::LocationData> deletableLocations(const QString& assetName, const QList<Quarn::LocationData>& locations);
// The summary the user confirms: counts of proxies, metadata entries, online locations, disk and tape
// backups, and the trash note when online files go.
QString confirmationText(const QList<ClipToDelete>& clips);

// Carries out one record: online files, disk backups, tape-backup rows, proxy, metadata, each only
// while nothing has failed; the first failure is reported and stops the rest. Then the asset event for
// what went, and a refresh. True when all of it went; else false, with the failure's words in `failure`.
bool deleteClip(ClipToDelete clip, QString* failure = nullptr);
// The archive server deletes the backups, one detail per tag in ascending order; true for none.
bool deleteDiskBackups(const QList<Quarn::BackupLocationData>& backups);
// Deletes the backup rows, stopping at the first failure; true for none.
bool deleteTapeBackups(const QList<Quarn::BackupLocationData>& backups);
// Deletes the asset's file links, files, unused locations and its clip, image or asset row in one
// transaction; after the commit the live asset is invalidated and "asset:deleted" announced. False,
// with the reason in error and nothing changed, when the entry holds no valid asset or a statement or
// the commit fails.
bool deleteMetadata(const AssetEntry& entry, QString* error = nullptr);
// The text between the last two double quotes of a service error message, else the whole message.
QString quotedErrorText(const QString& message);

} // namespace AssetDelete
