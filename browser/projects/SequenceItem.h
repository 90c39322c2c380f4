#pragma once

#include "assets/asset/AssetPtr.h"
#include "browser/projects/EntryItemBase.h"

// A sequence of a project, shown by its live sequence; editable, droppable and removable only while
// the current user holds its lock.
class SequenceItem : public EntryItemBase
{
    Q_OBJECT

public:
    SequenceItem(const Quarn::ProjectEntryData& entry, TreeItem* parent);
    // A sequence just made in this client, locked for the owner.
    SequenceItem(const Quarn::SequencePtr& sequence, const Quarn::Owner& owner, TreeItem* parent);
    ~SequenceItem() override;

    Qt::ItemFlags flags(int column) const override;
    QVariant data(int column, int role) const override;
    bool setData(int column, const QVariant& value) override;
    bool removeFromServer() override;
    ExportFolderItem exportItem() const override;
    AssetEntry assetEntry() const override;
    QPixmap icon() const override;
    QString displayName() const override;
    void setLockOwner(const Quarn::Owner& owner) override;
    void applyRename(const QString& name) override;

    Quarn::SequencePtr sequence() const { return m_sequence; }
    // The sequence's warnings, one a line; empty when none.
    QString warningText() const;

public slots:
    void onSequenceNameChanged(QString name);
    void onSequenceChanged();
    void onSequenceValidChanged(bool valid);

private:
    void connectSequence(bool followEntries);
    bool hasWarning() const;

    Quarn::SequencePtr m_sequence;
    QPixmap m_normalIcon;
    QPixmap m_warningIcon;
};
