/*
 * Represents a project folder in the tree and keeps its stored record in step with the server.
 * Edits go to the server first and reach m_folder only when the call succeeds, so a refusal leaves
 * the shown name alone. Records to send come from folderData, which takes the parent folder and
 * project from the item's place in the tree instead of from m_folder.
 */
#include "browser/projects/FolderItem.h"

#include "browser/BrowserLogging.h"
#include "browser/projects/ProjectItem.h"
#include "services/metadata/QuarnAPI.h"

FolderItem::FolderItem(const Quarn::FolderData& folder, bool fetched, TreeItem* parent)
    : TreeItem(Kind::Folder, fetched, parent)
    , m_folder(folder)
    , m_icon(QStringLiteral(":/sequences/folder"))
{}

FolderItem::~FolderItem() = default;

Qt::ItemFlags FolderItem::flags(int column) const
{
    // A locked folder still takes drops and selection; the lock withholds only dragging and
    // renaming.
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (!isLocked()) {
        result |= Qt::ItemIsDragEnabled;
        if (column == NameColumn)
            result |= Qt::ItemIsEditable;
    }
    return result;
}

QVariant FolderItem::data(int column, int role) const
{
    return baseData(column, role);
}

bool FolderItem::setData(int column, const QVariant& value)
{
    if (column != NameColumn)
        return false;
    // The marks are clear on this copy, so the name is the one field marked when the record is
    // sent.
    Quarn::FolderData record = folderData();
    record.setName(value.toString());
    if (!QuarnAPI::client()->updateFolderEntry(record))
        return failWith(tr("The folder could not be renamed."));
    m_folder.setName(value.toString());
    m_folder.clearSetFields();
    return true;
}

bool FolderItem::canRemove() const
{
    return childCount() == 0;
}

bool FolderItem::removeFromServer()
{
    if (childCount() > 0)
        return false;
    // Neither refusal here sets a failure text, so ProjectModel::removeRows falls back to its
    // general message.
    if (m_folder.projectFolderID() == -1) {
        qCWarning(Browser::lcProjects) << "ProjectModel::removeRows: can't remove folder row - invalid folder id";
        return false;
    }
    if (!QuarnAPI::client()->deleteProjectFolder(folderData()))
        return failWith(tr("The folder could not be removed."));
    return true;
}

void FolderItem::storeParent()
{
    Quarn::FolderData record = folderData();
    const int parentId = record.parentFolderID();
    // Set away and back, so that the unchanged value is marked and sent.
    record.setParentFolderID(-2);
    record.setParentFolderID(parentId);
    if (!QuarnAPI::client()->updateFolderEntry(record))
        qCWarning(Browser::lcProjects) << "FolderItem::storeParent: the server kept folder" << folderId()
                                       << "where it was";
}

void FolderItem::updateProjectId()
{
    const TreeItem* project = parentItem() ? parentItem()->ancestorOfKind(Kind::Project) : nullptr;
    // Without a project above, -1 is written to the folder and to every remembered item.
    const int projectId = project ? static_cast<const ProjectItem*>(project)->projectId() : -1;
    m_folder.setProjectID(projectId);
    for (Quarn::ProjectEntryData& item : m_items)
        item.setProjectID(projectId);
    TreeItem::updateProjectId();
}

ExportFolder FolderItem::exportFolder() const
{
    return exportChildren(m_folder.name());
}

QPixmap FolderItem::icon() const
{
    return m_icon;
}

QString FolderItem::displayName() const
{
    return m_folder.name();
}

Quarn::FolderData FolderItem::folderData() const
{
    Quarn::FolderData record = m_folder;
    // The search starts at the parent so that the folder cannot be found as its own parent.
    // Directly under a project there is no folder above, which gives -1; inside folder 12 it gives
    // 12.
    const TreeItem* above = parentItem() ? parentItem()->ancestorOfKind(Kind::Folder) : nullptr;
    record.setParentFolderID(above ? static_cast<const FolderItem*>(above)->folderId() : -1);
    const TreeItem* project = parentItem() ? parentItem()->ancestorOfKind(Kind::Project) : nullptr;
    if (project)
        record.setProjectID(static_cast<const ProjectItem*>(project)->projectId());
    record.clearSetFields();
    return record;
}

void FolderItem::applyRename(const QString& name)
{
    m_folder.setName(name);
    m_folder.clearSetFields();
}
