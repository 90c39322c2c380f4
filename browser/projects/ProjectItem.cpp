/*
 * Supplies the top-level row of a project from its stored record, with the same flags in every
 * column.
 */
#include "browser/projects/ProjectItem.h"

#include "browser/projects/ProjectUser.h"

// The item starts unfetched, which makes the model offer it for expansion before its contents are
// known.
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
    // Either the project's own read-only state or the base class's lock is enough.
    if (m_project.isReadOnlyFor(Browser::ProjectUser::currentName()))
        return true;
    return TreeItem::isLocked();
}

ExportFolder ProjectItem::exportFolder() const
{
    return exportChildren(m_project.name());
}

QPixmap ProjectItem::icon() const
{
    return m_icon;
}

QString ProjectItem::displayName() const
{
    return m_project.name();
}
