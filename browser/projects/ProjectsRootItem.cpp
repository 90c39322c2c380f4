/*
 * Provides the top item of the project tree, which makes the pictures available and holds the
 * dispatcher for the tree's messages.
 */
#include "browser/projects/ProjectsRootItem.h"

#include "browser/projects/ProjectPictures.h"
#include "services/messages/SystemMessageHandler.h"

namespace {

// The pictures are loaded before the first item asks for one.
bool loadProjectTreePictures()
{
    Browser::initProjectPictures();
    return true;
}

} // namespace

// The base class is constructed before the members, so the call in its argument list registers the
// resources before m_icon opens one by path.
ProjectsRootItem::ProjectsRootItem(SystemMessageHandler* dispatcher)
    : TreeItem(Kind::Root, loadProjectTreePictures(), nullptr)
    , m_icon(QStringLiteral(":/sequences/sequences"))
    , m_dispatcher(dispatcher ? dispatcher : SystemMessageHandler::systemMessages())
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

SystemMessageHandler* ProjectsRootItem::messageDispatcher() const
{
    return m_dispatcher;
}
