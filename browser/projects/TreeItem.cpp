/*
 * Holds the tree structure and the default answers that concrete items override. Questions an item
 * can't settle itself, such as its lock or the message dispatcher, climb the parent links, while
 * exports, project id updates and destruction run down the child lists. The shown name is cached
 * until changed() is emitted, so an override that changes what it displays has to announce it.
 */
#include "browser/projects/TreeItem.h"

#include "services/json/FailureWords.h"

#include <QtCore/QSize>

namespace {

// One counter for the items of every model: serials name items across models in drags.
int nextTreeItemSerial()
{
    static int serial = 0;
    return ++serial;
}

} // namespace

// The parent is not handed to QObject, so ownership runs through m_children alone: an item that
// was never inserted is not deleted with its parent.
TreeItem::TreeItem(Kind kind, bool fetched, TreeItem* parent)
    : m_parent(parent)
    , m_kind(kind)
    , m_fetched(fetched)
    , m_serial(nextTreeItemSerial())
{
    // Connected before anything outside can connect, so the cached name is already dropped when
    // later direct slots ask for the new one.
    connect(this, &TreeItem::changed, this, &TreeItem::forgetShownName);
}

QString TreeItem::shownName() const
{
    if (!m_shownNameKnown) {
        m_shownName = displayName();
        m_shownNameKnown = true;
    }
    return m_shownName;
}

TreeItem::~TreeItem()
{
    // The list is emptied before the deletes, so code run by a dying child finds no siblings here
    // and its row() gives -1.
    const QList<TreeItem*> children = m_children;
    m_children.clear();
    for (TreeItem* child : children)
        delete child;
}

Qt::ItemFlags TreeItem::flags(int) const
{
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant TreeItem::data(int column, int role) const
{
    return baseData(column, role);
}

QVariant TreeItem::baseData(int column, int role) const
{
    switch (column) {
    case NameColumn:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return shownName();
        if (role == Qt::DecorationRole)
            return icon();
        if (role == Qt::SizeHintRole) {
            const QSize size = icon().size();
            // An icon that fits keeps its size, others shrink in proportion: 40x20 stays, 96x54
            // becomes 48x27 and 100x100 becomes 27x27. A null icon gives 0x0.
            return size.boundedTo(iconSize()) == size ? size : size.scaled(iconSize(), Qt::KeepAspectRatio);
        }
        return QVariant();
    case SpareColumn:
        if (role == Qt::SizeHintRole)
            return QSize(24, 24);
        return QVariant();
    case LockOwnerColumn:
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

bool TreeItem::setData(int, const QVariant&)
{
    return false;
}

bool TreeItem::isLocked() const
{
    return m_parent ? m_parent->isLocked() : false;
}

bool TreeItem::isFetched() const
{
    return m_fetched;
}

bool TreeItem::canRemove() const
{
    return !isLocked();
}

bool TreeItem::removeFromServer()
{
    return false;
}

void TreeItem::storeParent()
{}

void TreeItem::updateProjectId()
{
    for (TreeItem* child : qAsConst(m_children))
        child->updateProjectId();
}

void TreeItem::refresh()
{}

ExportFolderItem TreeItem::exportItem() const
{
    return ExportFolderItem();
}

QList<ExportFolderItem> TreeItem::exportItems() const
{
    return {exportItem()};
}

ExportFolder TreeItem::exportFolder() const
{
    return ExportFolder();
}

ExportFolder TreeItem::exportChildren(const QString& name) const
{
    ExportFolder folder;
    folder.name = name;
    for (const TreeItem* child : m_children) {
        // Folders recurse through their own exportFolder(), and an entry may add several items.
        // Children of other kinds are left out.
        if (child->kind() == Kind::Folder)
            folder.folders.append(child->exportFolder());
        else if (child->kind() == Kind::Entry)
            folder.items.append(child->exportItems());
    }
    return folder;
}

AssetEntry TreeItem::assetEntry() const
{
    return AssetEntry();
}

QList<AssetEntry> TreeItem::assetEntries() const
{
    return {assetEntry()};
}

bool TreeItem::alwaysMatchesFilter() const
{
    return false;
}

QPixmap TreeItem::icon() const
{
    return QPixmap();
}

QString TreeItem::displayName() const
{
    return QString();
}

SystemMessageHandler* TreeItem::messageDispatcher() const
{
    return m_parent ? m_parent->messageDispatcher() : nullptr;
}

TreeItem* TreeItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int TreeItem::row() const
{
    if (!m_parent)
        return 0;
    return int(m_parent->m_children.indexOf(const_cast<TreeItem*>(this)));
}

void TreeItem::insertChild(TreeItem* item, int position)
{
    // The old parent's list is not touched, so an item that moves must be taken out of it first,
    // or two parents would delete it. With three children, position 1 inserts before the second,
    // while 3 or -1 appends.
    item->m_parent = this;
    if (position >= 0 && position < m_children.size())
        m_children.insert(position, item);
    else
        m_children.append(item);
}

int TreeItem::lastIndexOfKind(Kind kind) const
{
    for (int i = int(m_children.size()) - 1; i >= 0; --i)
        if (m_children.at(i)->kind() == kind)
            return i;
    return -1;
}

TreeItem* TreeItem::takeChild(int row)
{
    if (row < 0 || row >= m_children.size())
        return nullptr;
    // The caller now owns the item. Its parent link still points here until it is inserted
    // elsewhere or setParentItem() is called.
    return m_children.takeAt(row);
}

TreeItem* TreeItem::ancestorOfKind(Kind kind)
{
    for (TreeItem* item = this; item; item = item->m_parent)
        if (item->m_kind == kind)
            return item;
    return nullptr;
}

const TreeItem* TreeItem::ancestorOfKind(Kind kind) const
{
    return const_cast<TreeItem*>(this)->ancestorOfKind(kind);
}

bool TreeItem::isWithin(const TreeItem* other) const
{
    for (const TreeItem* item = this; item; item = item->m_parent)
        if (item == other)
            return true;
    return false;
}

bool TreeItem::failWith(const QString& failure)
{
    // To be called right after the failed service call and on the same thread, since the last
    // error is looked up here. The constant false lets a caller return the result directly.
    m_failure = Services::withLastFailure(failure);
    return false;
}
