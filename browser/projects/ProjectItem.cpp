#include "browser/projects/ProjectItem.h"

#include "browser/projects/ProjectUser.h"

ProjectItem::ProjectItem(const Quarn::ProjectData& project, TreeItem* parent)
    : TreeItem(Kind::Project, false, parent)
    , m_project(project)
    , m_icon(QStringLiteral(":/sequences/sequences"))
{}

ProjectItem::~ProjectItem() = default;

Qt::ItemFlags ProjectItem::flags(int) const
{
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
}

QVariant ProjectItem::data(int column, int role) const
{
    return baseData(column, role);
}

bool ProjectItem::isLocked() const
{
    if (m_project.isReadOnlyFor(Browser::ProjectUser::currentName()))
        return true;
    return TreeItem::isLocked();
}

ExportFolder ProjectItem::exportFolder() const
{
    ExportFolder folder;
    folder.name = m_project.name();
    for (const TreeItem* child : children()) {
        if (child->kind() == Kind::Folder)
            folder.folders.append(child->exportFolder());
        else if (child->kind() == Kind::Entry)
            folder.items.append(child->exportItems());
    }
    return folder;
}

QPixmap ProjectItem::icon() const
{
    return m_icon;
}

QString ProjectItem::displayName() const
{
    return m_project.name();
}
