#pragma once

#include "widgets/general/AbstractRefreshInterface.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtCore/QDir>
#include <QtWidgets/QWidget>

class DevicesMonitor;
class HighlightedTreeView;
class MediaDirModel;

// The source pane of local and network folders: a tree of the machine's folders. Activating a folder
// announces it with dirChosen, telling whether it is a device root (a known device, or a folder in which
// a card layout is found, which becomes a device); any other folder opens or closes. Users with the
// "devices" feature can ask for a folder to be searched for devices (dirChosenForWalk). A refresh loads
// a new model and opens the folders that were open again, then selects the current folder.
class DirDozorod : public QWidget, public AbstractTextZoomInterface, public AbstractRefreshInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractRefreshInterface)

public:
    // The devices monitor that knows the cards (the process-wide one when null).
    explicit DirDozorod(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
                        DevicesMonitor* monitor = nullptr);
    ~DirDozorod() override;

    // Makes the folder current, highlighted, selected and visible; a folder that does not exist is
    // passed over.
    void setDirectory(const QDir& dir);
    // Reloads the tree after the current events; true.
    bool refresh() override;

    HighlightedTreeView* treeView() const;
    MediaDirModel* model() const;
    // True while a refresh is still opening folders again.
    bool isRestoring() const;

signals:
    void dirChosen(const QDir& dir, bool isDevice);
    void dirChosenForWalk(const QDir& dir);

private:
    class DirDozorodPrivate;
    DirDozorodPrivate* d; // a QObject child
};
