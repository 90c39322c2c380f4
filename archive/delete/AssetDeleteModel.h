#pragma once

#include "archive/delete/ClipToDelete.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>

// The tree of what a deletion of the given assets may remove, in one of four arrangements, every row
// checkable; the ticked rows become delete records. Built once, blocking, in the constructor (it asks
// the archive server, the Trelm list, the storage server and the database); only check states change
// afterwards. Main thread only.
class AssetDeleteModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum ViewType { ClipView = 16, TypeView = 32, LocationView = 64, NLEView = 128 };

    // kinds: the DeleteKind bits that start ticked. Another view type warns and arranges by clip.
    AssetDeleteModel(const QList<AssetEntry>& clips, int viewType, uint kinds, QObject* parent = nullptr);
    ~AssetDeleteModel() override;

    void setAllChecked(bool checked);
    // One record per asset met among the ticked rows (the subtrees of unticked rows left out).
    QList<ClipToDelete> clipsToDelete() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    class DeleteModel;
    class AssetDeleteClipModelPrivate;
    class AssetDeleteTypeModelPrivate;
    class AssetDeleteLocationModelPrivate;
    class AssetDeleteNLEModelPrivate;

private:
    DeleteModel* d;
};
