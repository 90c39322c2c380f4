#include "browser/projects/ProjectsRootItem.h"

#include "browser/projects/ProjectPictures.h"

namespace {

// The pictures are loaded before the first item asks for one.
bool loadProjectTreePictures()
{
    Browser::initProjectPictures();
    return true;
}

} // namespace

ProjectsRootItem::ProjectsRootItem()
    : TreeItem(Kind::Root, loadProjectTreePictures(), nullptr)
    , m_icon(QStringLiteral(":/sequences/sequences"))
{}

ProjectsRootItem::~ProjectsRootItem() = default;

QPixmap ProjectsRootItem::icon() const
{
    return m_icon;
}

QString ProjectsRootItem::displayName() const
{
    return QStringLiteral("Projects");
}

QVariant ProjectsRootItem::data(int column, int role) const
{
    return baseData(column, role);
}
