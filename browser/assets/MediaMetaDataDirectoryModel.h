#pragma once

#include "browser/assets/MediaMetaDataModel.h"

#include <memory>

class Device;
class DevicesMonitor;

// The Folders mode's tree of one store's entries, shown where their files lie: under the media space
// and directories of each location, under the removable device or the local folders of a local clip,
// and a project's sequences under the project. One entry may stand in several places. Rows are found
// by entry through an index, and a user's projects are asked for once per project and fill. Main
// thread; the project list is one blocking request to the metadata service.
class MediaMetaDataDirectoryModel : public MediaMetaDataModel
{
    Q_OBJECT

public:
    // The devices of the monitor given, else of the process-wide one.
    explicit MediaMetaDataDirectoryModel(QObject* parent = nullptr, DevicesMonitor* monitor = nullptr);
    ~MediaMetaDataDirectoryModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The asset model's columns in Details and Folders mode; one column in the others.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // As the asset model: plain URLs without clip ids are refused, nothing is ever added.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    void setStore(QObject* store) override;
    // An entry row's entry carrying the row's own location (empty for local files and projects).
    AssetEntry entry(const QModelIndex& index) const override;
    // Group rows: the space's, project's or folder's name; a device's kind, " - " and name.
    QString name(const QModelIndex& index) const override;
    Search::Sort sortForColumn(int column) const override;

public slots:
    void onDataChanged(int i);
    void onEntryAdded(AssetEntry* entry);
    void onEntryRemoved(AssetEntry* entry);
    void onBeginClear();
    void onEndClear();
    void onTemplateChanged();

public:
    class MediaMetaDataDirectoryModelPrivate;

protected:
    // An entry row's entry, valid or not; null for group rows.
    AssetEntry* rowEntry(const QModelIndex& index) const override;

private:
    std::unique_ptr<MediaMetaDataDirectoryModelPrivate> d;
};
