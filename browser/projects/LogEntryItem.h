/*
 * Declares the tree item for a log entry, which asks the server for its record and clips once, in
 * the constructor, and afterwards answers names, times and exports from those copies.
 */
#pragma once

#include "browser/projects/EntryItemBase.h"
#include "records/log/LogEntryData.h"

// A log entry of a project with the clips of its capture that cover it.
class LogEntryItem : public EntryItemBase
{
    Q_OBJECT

public:
    LogEntryItem(const Quarn::ProjectEntryData& entry, TreeItem* parent);
    ~LogEntryItem() override;

    Qt::ItemFlags flags(int column) const override;
    QVariant data(int column, int role) const override;
    bool setData(int column, const QVariant& value) override;
    ExportFolderItem exportItem() const override;
    QList<ExportFolderItem> exportItems() const override;
    AssetEntry assetEntry() const override;
    QList<AssetEntry> assetEntries() const override;
    QPixmap icon() const override;
    QString displayName() const override;
    void applyRename(const QString& name) override;

    const Quarn::LogEntryData& logEntry() const { return m_logEntry; }

protected:
    QPixmap makeIcon() const override;

private:
    Quarn::LogEntryData m_logEntry;
    // One asset per clip that overlaps the entry, in chunk order; empty when there is no capture
    // or no overlap.
    QList<AssetEntry> m_assets;
};
