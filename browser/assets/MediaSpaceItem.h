#pragma once

#include "core/files/DiskInfo.h"
#include "rpc/storage/MediaSpaceWithState.h"

#include <QtCore/QList>

// One row of the media space tree: a media space, or a group of the spaces of one kind and structure.
// A node owns its children and leaves its parent's list when deleted.
class MediaSpaceItem
{
public:
    enum Status : int { QueuedForScan = 1, Scanning = 2, QueuedForProxies = 4, CreatingProxies = 8 };

    explicit MediaSpaceItem(MediaSpaceItem* parent = nullptr, bool isGroup = false);
    virtual ~MediaSpaceItem();
    MediaSpaceItem(const MediaSpaceItem&) = delete;
    MediaSpaceItem& operator=(const MediaSpaceItem&) = delete;

    MediaSpaceItem* parent() const { return m_parent; }
    const QList<MediaSpaceItem*>& children() const { return m_children; }
    // Takes ownership.
    void appendChild(MediaSpaceItem* child);
    // Deletes every child.
    void clearChildren();
    // The place among the parent's children; 0 for the root.
    int row() const;

    // Copies the record; the disk usage comes from its mount size and use (none when the size is 0), and
    // it does not mount when a share of another kind than the maker's storage failed its last mount.
    void setMediaSpace(const Storage::MediaSpaceWithState& mediaSpace);
    const Storage::MediaSpaceWithState& mediaSpace() const { return m_mediaSpace; }
    const DiskInfo& diskInfo() const { return m_diskInfo; }
    bool isGroup() const { return m_isGroup; }
    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    bool notMounting() const { return m_notMounting; }

private:
    MediaSpaceItem* m_parent;
    QList<MediaSpaceItem*> m_children;
    Storage::MediaSpaceWithState m_mediaSpace;
    DiskInfo m_diskInfo;
    bool m_isGroup;
    int m_status = 0;
    bool m_notMounting = false;
};
