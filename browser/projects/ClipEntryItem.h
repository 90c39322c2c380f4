#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/asset/Field.h"
#include "browser/projects/EntryItemBase.h"
#include "records/sequence/SequenceEntryData.h"

// A clip range of a project (a project clip entry) with its live clip.
class ClipEntryItem : public EntryItemBase
{
    Q_OBJECT

public:
    ClipEntryItem(const Quarn::ProjectEntryData& entry, TreeItem* parent);
    ~ClipEntryItem() override;

    Qt::ItemFlags flags(int column) const override;
    QVariant data(int column, int role) const override;
    // Column 0: the name, stored through the server before it is shown and announced.
    bool setData(int column, const QVariant& value) override;
    ExportFolderItem exportItem() const override;
    AssetEntry assetEntry() const override;
    QPixmap icon() const override;
    QString displayName() const override;
    void applyRename(const QString& name) override;

    const Quarn::ProjectClipEntryData& clipEntry() const { return m_clipEntry; }
    Quarn::ClipPtr clip() const { return m_clip; }

public slots:
    void onClipChanged(Quarn::Field field);

protected:
    QPixmap makeIcon() const override;

private:
    Quarn::ProjectClipEntryData m_clipEntry;
    Quarn::ClipPtr m_clip;
};
