#pragma once

#include "assets/entry/AssetEntry.h"
#include "interchange/dragout/ExportFolder.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QPixmap>

class SystemMessageHandler;

// One node of the project tree: the invisible root, a project, a folder or an entry. An item owns its
// children and destroys them, in list order, before itself. The model asks its items for flags, the
// value of a column in a role, edits, their lock, their removal on the server and what they add to a
// drag; an item announces a change of what it shows with changed(). Main thread only.
class TreeItem : public QObject
{
    Q_OBJECT

public:
    enum class Kind { None = 0, Root = 1, Project = 2, Entry = 3, Folder = 4 };
    // The five columns every item answers.
    enum Column { NameColumn = 0, RatingColumn = 1, SpareColumn = 2, LockColumn = 3, LockOwnerColumn = 4 };
    static constexpr int columnCount = 5;
    // The longest name the server keeps for a project, folder or sequence.
    static constexpr int nameLengthLimit = 255;
    // The largest picture a row shows: a clip's thumbnail is shrunk to it, so that rows stay one line
    // high (the size hint of column 0 is the icon's size within it).
    static QSize iconSize() { return QSize(48, 27); }

    // Takes the next process-wide serial; does not insert itself into the parent's children.
    TreeItem(Kind kind, bool fetched, TreeItem* parent);
    ~TreeItem() override;

    virtual Qt::ItemFlags flags(int column) const;
    virtual QVariant data(int column, int role) const;
    // An edit of the column; true when it was taken.
    virtual bool setData(int column, const QVariant& value);
    // The parent's lock; false without a parent.
    virtual bool isLocked() const;
    virtual bool isFetched() const;
    // Not locked.
    virtual bool canRemove() const;
    // Deletes what the item stands for on the server; false when nothing was deleted.
    virtual bool removeFromServer();
    // Stores the item's new parent on the server after a move by drag.
    virtual void storeParent();
    // Takes the id of the project above after a move; passed on to the children.
    virtual void updateProjectId();
    virtual void refresh();
    virtual ExportFolderItem exportItem() const;
    virtual QList<ExportFolderItem> exportItems() const;
    virtual ExportFolder exportFolder() const;
    virtual AssetEntry assetEntry() const;
    virtual QList<AssetEntry> assetEntries() const;
    // Shown whatever the filter says.
    virtual bool alwaysMatchesFilter() const;
    virtual QPixmap icon() const;
    virtual QString displayName() const;
    // What column 0 shows: the display name as of the item's last change. The name of an asset can
    // fill in on its loading thread with the news of it still queued; a sort whose keys change under
    // it runs off its range, so the model's views see the name change only with the news.
    QString shownName() const;
    // The next shownName() asks displayName() again; on every change the item announces.
    void forgetShownName() { m_shownNameKnown = false; }
    // The dispatcher of system messages the tree posts on: the root's.
    virtual SystemMessageHandler* messageDispatcher() const;

    TreeItem* parentItem() const { return m_parent; }
    void setParentItem(TreeItem* parent) { m_parent = parent; }
    const QList<TreeItem*>& children() const { return m_children; }
    int childCount() const { return int(m_children.size()); }
    // Null outside the list.
    TreeItem* child(int row) const;
    Kind kind() const { return m_kind; }
    int serial() const { return m_serial; }
    void setFetched(bool fetched) { m_fetched = fetched; }

    // The index among the parent's children: 0 without a parent, -1 when the parent does not hold it.
    int row() const;
    // At the position when it lies inside the list, else appended; the item's parent becomes this.
    void insertChild(TreeItem* item, int position);
    // The index of the last child of that kind; -1 when none.
    int lastIndexOfKind(Kind kind) const;
    // Takes the child at the row out of the list without destroying it; null outside the list.
    TreeItem* takeChild(int row);
    // The item itself or its nearest ancestor of that kind; null when none.
    TreeItem* ancestorOfKind(Kind kind);
    const TreeItem* ancestorOfKind(Kind kind) const;
    // Whether the item lies in the subtree of the other (the other itself included).
    bool isWithin(const TreeItem* other) const;
    // Why the last edit, removal or lock change failed on the server; empty after a success.
    QString failure() const { return m_failure; }
    void clearFailure() { m_failure.clear(); }

signals:
    void changed();

protected:
    // Column 0's display, decoration and size hint, column 2's size hint and column 4's alignment.
    QVariant baseData(int column, int role) const;
    // Keeps the calling thread's last service error (else the fallback) as the failure; false.
    bool failWith(const QString& fallback);
    // The children's folders and entries under that name, as a project or folder exports itself.
    ExportFolder exportChildren(const QString& name) const;

private:
    TreeItem* m_parent;
    QList<TreeItem*> m_children;
    Kind m_kind;
    bool m_fetched;
    int m_serial;
    QString m_failure;
    mutable QString m_shownName;
    mutable bool m_shownNameKnown = false;
};
