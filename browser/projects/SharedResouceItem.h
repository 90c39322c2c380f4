/*
 * Declares a tree row that pairs a project entry with its shared resource record and overrides how
 * the base item is edited, removed, named and drawn.
 */
#pragma once

#include "browser/projects/EntryItemBase.h"
#include "records/project/SharedResourceData.h"

// A shared resource of a project; shown whatever the filter says.
class SharedResouceItem : public EntryItemBase
{
    Q_OBJECT

public:
    SharedResouceItem(const Quarn::ProjectEntryData& entry, TreeItem* parent);
    ~SharedResouceItem() override;

    Qt::ItemFlags flags(int column) const override;
    bool setData(int column, const QVariant& value) override;
    bool removeFromServer() override;
    bool alwaysMatchesFilter() const override;
    QPixmap icon() const override;
    QString displayName() const override;
    void applyRename(const QString& name) override;

    const Quarn::SharedResourceData& resource() const { return m_resource; }

protected:
    QPixmap makeIcon() const override;

private:
    // The local copy, replaced after a successful rename and read by displayName() and makeIcon().
    Quarn::SharedResourceData m_resource;
};
