/*
 * Declares the tree item for an image entry, which holds its image pointer from construction on.
 */
#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/asset/Field.h"
#include "browser/projects/EntryItemBase.h"

// An image of a project.
class ImageEntryItem : public EntryItemBase
{
    Q_OBJECT

public:
    ImageEntryItem(const Quarn::ProjectEntryData& entry, TreeItem* parent);
    ~ImageEntryItem() override;

    Qt::ItemFlags flags(int column) const override;
    AssetEntry assetEntry() const override;
    QPixmap icon() const override;
    QString displayName() const override;

    Quarn::ImagePtr image() const { return m_image; }

public slots:
    // Connected by its text signature through SLOT, so renaming it still compiles but breaks the
    // connection at run time.
    void onImageChanged(Quarn::Field field);

protected:
    QPixmap makeIcon() const override;

private:
    Quarn::ImagePtr m_image;
};
