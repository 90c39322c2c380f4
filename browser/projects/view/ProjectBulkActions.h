#pragma once

#include "archive/restore/VaulkJobEntry.h"
#include "assets/asset/AssetPtr.h"
#include "interchange/dragout/ExportFolder.h"

#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>

// The helpers of the project tree's actions on many items: the restore entries of a folder tree and
// the order in which selected folders can be deleted.
namespace Browser::ProjectActions {

// The sub-folders' entries first (in their order, recursively), then the items': a sequence gives one
// entry per sequence entry (its clip, in, out and name), a clip one entry of the item's in and out with
// no name, anything else none. A clip used twice gives two entries.
Vaulk::VaulkRestoreEntryList restoreEntriesForFolder(const ExportFolder& folder);
Vaulk::VaulkRestoreEntryList restoreEntriesForItem(const ExportFolderItem& item);
Vaulk::VaulkRestoreEntryList restoreEntriesForSequence(const Quarn::SequencePtr& sequence);

// Reorders the folders so that each comes after every selected folder below it, at any depth through
// selected folders; unrelated folders keep their order.
void orderFoldersChildrenFirst(QList<QPersistentModelIndex>& folders);

} // namespace Browser::ProjectActions
