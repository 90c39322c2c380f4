#pragma once

#include "browser/projects/TreeItem.h"
#include "records/project/ProjectEntryData.h"
#include "records/user/Owner.h"

#include <QtCore/QString>

// A leaf of the project tree: one project entry (a sequence, project clip, log entry, image, file or
// shared resource) made from its server record. The record's owner is the entry's lock owner.
class EntryItemBase : public TreeItem
{
    Q_OBJECT

public:
    // The same numbers and padlocks as the thumbnail painters use.
    enum class LockState { Free = 0, OtherUser = 1, CurrentUser = 2 };

    EntryItemBase(const Quarn::ProjectEntryData& entry, TreeItem* parent);
    ~EntryItemBase() override;

    Qt::ItemFlags flags(int column) const override;
    QVariant data(int column, int role) const override;
    // A sequence entry is locked unless the current user holds its lock; others follow the parent.
    bool isLocked() const override;
    // Deletes the project entry on the server.
    bool removeFromServer() override;
    void storeParent() override;
    void updateProjectId() override;

    // The record's kind is a sequence.
    virtual bool isSequenceEntry() const;
    // A copy of the record owned by the current user, with the parent folder and project of the tree.
    virtual Quarn::ProjectEntryData projectEntryData() const;
    virtual void setLockOwner(const Quarn::Owner& owner);
    // A rename already stored elsewhere: no server call, no message.
    virtual void applyRename(const QString& name);

    LockState lockState() const;
    // The lock in words, as a screen reader says the padlock: "Locked by you", "Locked by <owner>",
    // "Not locked".
    QString lockText(LockState state) const;
    const Quarn::ProjectEntryData& entryRecord() const { return m_entry; }
    void setEntryRecord(const Quarn::ProjectEntryData& entry) { m_entry = entry; }
    int projectEntryId() const { return m_entry.projectEntryID(); }
    // The id of the project above in the tree; -1 when none.
    int treeProjectId() const;

protected:
    // The lock toggle of column 3 for a sequence entry; false when nothing changed.
    bool toggleLock();
    // Posts "project:entry:renamed" for the entry with the new name.
    void announceRename(const QString& name) const;
    // The cached icon; rebuilt by makeIcon() when dropped.
    QPixmap cachedIcon() const;
    void dropCachedIcon();
    virtual QPixmap makeIcon() const;
    // A copy with the grey one-pixel border of entry icons.
    static QPixmap borderedPixmap(const QPixmap& pixmap);
    // A fetched thumbnail, or the blank picture when the service has none (404); null otherwise.
    static QImage serviceThumbnail(const QImage& fetched);

    Quarn::ProjectEntryData m_entry;

private:
    mutable QPixmap m_icon;
    mutable bool m_iconMade = false;
};
