#pragma once

#include "browser/projects/TreeItem.h"
#include "records/project/ProjectData.h"
#include "records/project/ProjectEntryData.h"

// A folder of a project. Renamed in column 0 through the server; removed only while empty.
class FolderItem : public TreeItem
{
    Q_OBJECT

public:
    FolderItem(const Quarn::FolderData& folder, bool fetched, TreeItem* parent);
    ~FolderItem() override;

    Qt::ItemFlags flags(int column) const override;
    QVariant data(int column, int role) const override;
    bool setData(int column, const QVariant& value) override;
    bool canRemove() const override;
    bool removeFromServer() override;
    void storeParent() override;
    void updateProjectId() override;
    ExportFolder exportFolder() const override;
    QPixmap icon() const override;
    QString displayName() const override;

    // A copy of the record with the parent folder and project of the tree, without set marks.
    virtual Quarn::FolderData folderData() const;

    int folderId() const { return m_folder.projectFolderID(); }
    // The name as shown, without a server call (a rename announced by another client).
    void applyRename(const QString& name);
    // The folder's known items; the model fills it from the folder's fetched contents.
    const QList<Quarn::ProjectEntryData>& items() const { return m_items; }
    void setItems(const QList<Quarn::ProjectEntryData>& items) { m_items = items; }

private:
    Quarn::FolderData m_folder;
    QPixmap m_icon;
    QList<Quarn::ProjectEntryData> m_items;
};
