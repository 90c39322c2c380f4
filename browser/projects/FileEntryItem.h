#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/asset/Field.h"
#include "browser/projects/EntryItemBase.h"

// A file of a project.
class FileEntryItem : public EntryItemBase
{
    Q_OBJECT

public:
    FileEntryItem(const Quarn::ProjectEntryData& entry, TreeItem* parent);
    ~FileEntryItem() override;

    Qt::ItemFlags flags(int column) const override;
    AssetEntry assetEntry() const override;
    QPixmap icon() const override;
    QString displayName() const override;

    Quarn::FilePtr file() const { return m_file; }

public slots:
    void onFileChanged(Quarn::Field field);

protected:
    QPixmap makeIcon() const override;

private:
    Quarn::FilePtr m_file;
};
