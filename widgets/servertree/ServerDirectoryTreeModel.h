#pragma once

#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>
#include <QtNetwork/QHostAddress>

// A one-column tree of the folders of one media space as one or more ingest servers see them, over the
// servers' binary RPC. One top row per server (named after the media space, or "address:port" when it
// has no name); a folder's listing is fetched when the folder is first opened and never again, except
// the selected folder's after a folder was made in it. Every request blocks the calling (GUI) thread
// for at most the RPC time-out; an unreachable server keeps its row, without folders.
class ServerDirectoryTreeModel : public QAbstractItemModel
{
public:
    // Connects to every server and lists its top level before it returns.
    ServerDirectoryTreeModel(const QList<QHostAddress>& servers, quint16 port, const Quarn::MediaSpaceData& mediaSpace,
                             QObject* parent = nullptr);
    ~ServerDirectoryTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // From the listing flag of a folder not listed yet: never makes a request.
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the folder's name. User role: the selected folder's path, whatever the index.
    // Decoration: the style's server and folder pictures, marked for the selected node.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Qt::UserRole selects the index's node (the value is not used; an invalid index clears the
    // selection) and emits nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // "/a/b" for the folder b in the folder a of a server's media space; empty for a server row or when
    // nothing is selected.
    QString selectedPath() const;
    // The server of the selected node; null when nothing is selected.
    QHostAddress selectedServerAddress() const;
    // The folder of a path such as "/a/b" on the server (listing the folders on the way); invalid when
    // the path is empty, a step is missing or no connection has that address (with a warning).
    QModelIndex indexForPath(const QHostAddress& address, const QString& path) const;
    // Makes the folder name in the selected one on its server, lists the selected folder again and
    // resets the model. False, changing nothing, without a selection, when the server refuses, and for a
    // name that is not one plain folder name (empty, ".", "..", a separator, a control character, or
    // longer than a file name may be), which never reaches the server.
    bool makeDirectory(const QString& name);
    // Why makeDirectory refuses the name without asking the server; empty for an acceptable name.
    static QString folderNameProblem(const QString& name);

private:
    class ServerDirectoryTreeModelPrivate;
    ServerDirectoryTreeModelPrivate* d; // a QObject child
};
