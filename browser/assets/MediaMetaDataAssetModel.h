#pragma once

#include "browser/assets/MediaMetaDataModel.h"

// The flat list of one store's rows (search results, folder and device listings) with the 22 fixed
// columns and one column per custom field of the current template. Main thread.
class MediaMetaDataAssetModel : public MediaMetaDataModel
{
    Q_OBJECT

public:
    explicit MediaMetaDataAssetModel(QObject* parent = nullptr);
    ~MediaMetaDataAssetModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Accepts and changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Titles in Details mode only.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Drag and drop enabled, the list itself (invalid index) a drop target.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Plain URLs without clip ids are refused; anything else is accepted and nothing is added.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // Removes the rows from the store, row 0 included; false when a row is not in the list.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    void setStore(QObject* store) override;
    AssetEntry entry(const QModelIndex& index) const override;
    // Fixed columns by their search field, custom columns by their database key; column 21 (no
    // search field) sorts by name.
    Search::Sort sortForColumn(int column) const override;

public slots:
    void onBeginInsert(int first, int last);
    void onEndInsert();
    void onBeginRemove(int i);
    void onEndRemove();
    void onDataChanged(int i);
    void onTemplateChanged();
    void onBeginClear();
    void onEndClear();

protected:
    // The row's entry when it is valid (an entry whose asset went gives the empty values).
    AssetEntry* rowEntry(const QModelIndex& index) const override;

private:
    // The row's valid entry in the store; null otherwise.
    AssetEntry* validEntry(const QModelIndex& index) const;

    bool m_clearing = false;
};
