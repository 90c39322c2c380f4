#pragma once

#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QString>
#include <QtNetwork/QHostAddress>
#include <QtWidgets/QTreeView>

class ServerDirectoryTreeModel;

// A tree of the folders of a media space as one ingest server sees them, to pick a folder or make one.
// setHost builds the tree with the media space and port set before; moving the cursor makes a folder
// the current one, activating it (double click, Return) reports it with dirChosen.
class ServerDirTree : public QTreeView
{
    Q_OBJECT

public:
    // The port is the setting "ingest-qrpc-port".
    explicit ServerDirTree(QWidget* parent = nullptr);
    ~ServerDirTree() override;

    // Both take effect at the next setHost.
    void setMediaSpace(const Quarn::MediaSpaceData& mediaSpace);
    void setPort(quint16 port);
    // A new tree of that one server, its row expanded.
    void setHost(const QHostAddress& host);
    // Makes the folder dir ("/a/b") of host the current one, expands the folders above it and scrolls
    // to it; an unknown folder or host changes nothing.
    void setSelected(const QHostAddress& host, const QString& dir);
    // The current folder's path; empty for a server row or before the first setHost.
    QString selectedDirectory() const;
    // Makes the folder name in the current one and makes it current; false when the model refuses the
    // name, the server fails, or before the first setHost.
    bool makeDirectory(const QString& name);
    // The tree's model; null before the first setHost.
    ServerDirectoryTreeModel* directoryModel() const;

signals:
    void dirChosen(const QString& dir);

private:
    class ServerDirTreePrivate;
    ServerDirTreePrivate* d; // a QObject child
};
