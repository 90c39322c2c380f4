#pragma once

#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <memory>

class MediaSpaceItem;

namespace Quarn {
class MediaSpaceData;
}

namespace Storage {
class MediaSpaceStore;
class Server;
} // namespace Storage

// The storage server's media spaces as a two-column tree, grouped by kind and structure when grouped is
// set: column 0 the name (or the group's type text) with the space's icon, column 1 the status (scans,
// proxies, not mounting, nearly full) as HTML. Rows are appended in the store's order, never sorted
// here. refresh() rebuilds the tree when the set of spaces shown changed (or forceRebuild is set) and
// otherwise updates the rows in place without change signals; it always ends with updateSelection().
// Main thread.
class MediaSpacesModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit MediaSpacesModel(QObject* parent = nullptr);
    ~MediaSpacesModel() override;

    // Where refresh() takes the spaces and their states from: by default the process-wide ones. Tests
    // give their own; the objects must outlive the model.
    void setSources(Storage::Server* server, Storage::MediaSpaceStore* store);

    void refresh();
    // The node below node (the root when null) holding the space with mediaSpace's uuid, searched depth
    // first; invalid when there is none.
    QModelIndex indexOf(MediaSpaceItem* node, const Quarn::MediaSpaceData& mediaSpace) const;
    MediaSpaceItem* rootItem() const;
    static MediaSpaceItem* itemOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // The type text of a storage kind and structure ("NFS Mediaspace", ...).
    static QString mediaSpaceTypeText(int storageKind, int structureType);
    // The tooltip of a node as rich text; every text that comes from the server is escaped.
    static QString toolTipOf(const MediaSpaceItem* node);

    // Written by the pane.
    bool enabled = false;
    bool grouped = true;
    bool forceRebuild = false;
    QStringList queuedForScan;
    QStringList scanning;
    QStringList queuedForProxies;
    QStringList creatingProxies;

signals:
    void updateSelection();

private:
    class MediaSpacesModelPrivate;
    std::unique_ptr<MediaSpacesModelPrivate> d;
};
