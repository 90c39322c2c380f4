/*
 * Implements a tree node that unlinks itself from its parent on deletion and turns a record's
 * mount figures into disk usage and a mount failure flag.
 */
#include "browser/assets/MediaSpaceItem.h"

#include "records/storage/StorageKinds.h"

MediaSpaceItem::MediaSpaceItem(MediaSpaceItem* parent, bool isGroup)
    : m_parent(parent)
    , m_isGroup(isGroup)
{}

MediaSpaceItem::~MediaSpaceItem()
{
    // Children go first, while m_children still exists for them to remove themselves from.
    clearChildren();
    if (m_parent)
        m_parent->m_children.removeOne(this);
}

void MediaSpaceItem::appendChild(MediaSpaceItem* child)
{
    child->m_parent = this;
    m_children.append(child);
}

void MediaSpaceItem::clearChildren()
{
    // Each child takes itself out of the list as it goes.
    while (!m_children.isEmpty())
        delete m_children.last();
}

int MediaSpaceItem::row() const
{
    return m_parent ? m_parent->m_children.indexOf(const_cast<MediaSpaceItem*>(this)) : 0;
}

void MediaSpaceItem::setMediaSpace(const Storage::MediaSpaceWithState& mediaSpace)
{
    m_mediaSpace = mediaSpace;
    const qint64 total = mediaSpace.mountSize();
    // A negative use counts as 0: size 1000 and use -1 give 1000 total, 0 used.
    m_diskInfo = total > 0 ? DiskInfo(quint64(total), quint64(qMax<qint64>(0, mediaSpace.mountUsed()))) : DiskInfo();
    const int kind = mediaSpace.storageKind();
    m_notMounting = kind != Records::StorageNone && kind != Records::StorageCorvanel
        && mediaSpace.mountLastState() == QLatin1String("fail");
}
