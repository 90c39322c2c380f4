#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/entry/AssetEntry.h"
#include "assets/sequence/SequenceEntry.h"
#include "browser/projects/TreeItem.h"
#include "interchange/dragout/ExportFolder.h"
#include "records/project/ProjectData.h"
#include "records/project/ProjectEntryData.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <memory>

class EntryItemBase;
class FolderItem;
class ProjectItem;
class QMimeData;
class SequenceItem;
class SystemMessageHandler;

// The project tree: projects at the top, their folders and entries below, fetched from the metadata
// service as projects and folders are first expanded and kept current by system messages. Drags give
// the asset lists' formats plus this process's item serials; drops file clips, clip ranges, log
// entries, images and files as project entries or add them to a sequence, move the tree's own items,
// or import an AAF file dropped on a project. Server calls block the main thread; what the server
// refuses leaves the tree as it was and is told by error(). Main thread only.
class ProjectModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        // bool: the item is a folder.
        FolderRole = Qt::UserRole + 1
    };
    // "application/internal/item.id": the serials of dragged items, meaningful in this process only.
    static const QString itemIdFormat;

    explicit ProjectModel(const QList<Quarn::ProjectData>& projects, QObject* parent = nullptr);
    // Follows and posts the messages of the dispatcher instead of the system messages'.
    ProjectModel(const QList<Quarn::ProjectData>& projects, SystemMessageHandler* dispatcher,
                 QObject* parent = nullptr);
    ~ProjectModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // One row at a time; false, keeping the row, when the item may not go or the server refuses.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // Projects as the browser manages them: added unless one of that name is shown, removed by name
    // (never on the server), replaced by id.
    void addProject(const Quarn::ProjectData& project);
    void removeProject(const Quarn::ProjectData& project);
    void updateProject(const Quarn::ProjectData& project);
    QModelIndex projectIndex(const Quarn::ProjectData& project) const;
    QList<Quarn::ProjectData> projects() const;

    // What an index stands for; the root's answers for an invalid index.
    AssetEntry entry(const QModelIndex& index) const;
    bool isReadOnly(const QModelIndex& index) const;
    TreeItem::Kind kind(const QModelIndex& index) const;
    ExportFolder folderTree(const QModelIndex& index) const;
    void fetchIfNeeded(const QModelIndex& index);
    void removeFolder(const QModelIndex& index);
    // A folder "Untitled" at the index (inside a project); false, with error(), when refused.
    bool addFolder(const QModelIndex& index);
    // A sequence "New Sequence" at the index (inside a project); its index, or an invalid index and no
    // row, with error(), when the service refuses.
    QModelIndex createSequence(const QModelIndex& index);
    QModelIndex addSequence(const QModelIndex& index, const Quarn::SequencePtr& sequence);
    // The sequence item of a sequence entry, fetching the folder that holds it when needed.
    QModelIndex indexForEntry(const AssetEntry& entry);
    // The filter of the sort proxy: the text against display names, the kind switches against entries.
    bool acceptsRow(const QModelIndex& index, const QString& text, bool showSequences, bool showClips,
                    bool showImagesAndFiles) const;

    // One collected entry of a drop each.
    // A log entry id above 0 files the entry as that log entry in a project or folder.
    bool dropSequenceEntry(const QModelIndex& parent, const Quarn::SequenceEntry& entry, int row, int logEntryId = -1);
    bool dropAssetEntry(const QModelIndex& parent, const AssetEntry& entry);

    // The tree operations that drops and messages use.
    TreeItem* rootItem() const;
    // The root for an invalid index or one without an item.
    TreeItem* itemForIndex(const QModelIndex& index) const;
    // Column 0; invalid for the root or null.
    QModelIndex indexForItem(const TreeItem* item) const;
    void insertProjectItem(const Quarn::ProjectData& project);
    void insertEntryItem(const Quarn::ProjectEntryData& entry, bool notify);
    void insertFolderItem(const Quarn::FolderData& folder, bool notify, bool fetched);
    void addContents(const Quarn::ProjectEntryData& entry);
    // False when nothing moved: the target is the item's parent or lies in the item's subtree, or the
    // item is a project.
    bool moveItem(int itemSerial, int targetSerial);
    void removeEntryItem(int projectEntryId);
    void removeFolderItem(int folderId);
    void loadEntry(int projectId, int projectEntryId);
    // A folder new on the server is loaded as fetched (it is empty); one moved in from elsewhere is
    // not, so that its contents come when it is expanded.
    void loadFolder(int projectId, int folderId, bool fetched = true);
    void setEntryLock(int projectEntryId, const QString& ownerName);
    // A folder's or project's new name from another client.
    void renameFolder(int folderId, const QString& name);
    void renameEntry(int projectId, int projectEntryId, const QString& name);

    // Depth first from the start item (itself first); null when none matches.
    static ProjectItem* findProjectItem(TreeItem* start, int projectId);
    static ProjectItem* findProjectItemByName(TreeItem* start, const QString& name);
    static EntryItemBase* findEntryItem(TreeItem* start, int projectEntryId);
    static FolderItem* findFolderItem(TreeItem* start, int folderId);
    static SequenceItem* findSequenceItem(TreeItem* start, int sequenceId);
    static FolderItem* findFolderHoldingSequence(TreeItem* start, int sequenceId);
    static TreeItem* findItemBySerial(TreeItem* start, int serial);

signals:
    // Why an edit, creation, removal or drop was refused: the service's error or ours, plain text.
    void error(QString message);

public slots:
    void onItemChanged();

private:
    // The item's row, all columns, changed: what it shows is asked again.
    void announceItemChanged(TreeItem* item);
    // Takes the item out of its parent's rows and deletes it.
    void discardItem(TreeItem* item);
    // Stores a dropped entry under the folder's project and shows it under the target row.
    bool storeDroppedEntry(const QModelIndex& parent, const Quarn::FolderData& folder, Quarn::ProjectEntryData record);

    class ProjectModelPrivate;
    friend class ProjectModelPrivate;
    std::unique_ptr<ProjectModelPrivate> d;
};
