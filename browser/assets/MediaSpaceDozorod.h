#pragma once

#include "records/mediaspace/MediaSpaceData.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtWidgets/QWidget>

class HighlightedTreeView;
class MediaSpacesModel;
class FilteredMediaSpacesModel;
class SystemMessageHandler;

// The source pane of media spaces: the storage server's spaces as a tree (grouped by type when "Group"
// is ticked) with their scan, proxy, mount and fill states, a filter bar (Ctrl+F shows and hides it)
// and a context menu that scans, cancels scans, copies the name and runs automation templates. The tree
// is refreshed every 10 s and when the scan and proxy status messages change. Activating a row emits
// mediaSpaceChosen, clicking one mediaSpaceSelected.
class MediaSpaceDozorod : public QWidget, public AbstractTextZoomInterface
{
    Q_OBJECT

public:
    // Listens to the status messages of the dispatcher (the one of "quarn_system_messages" when null).
    explicit MediaSpaceDozorod(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
                               SystemMessageHandler* dispatcher = nullptr);
    ~MediaSpaceDozorod() override;

    // Highlights and selects the space once the tree holds it; emits nothing.
    void setMediaSpace(const Quarn::MediaSpaceData& mediaSpace);

    MediaSpacesModel* model() const;
    FilteredMediaSpacesModel* filterModel() const;
    HighlightedTreeView* treeView() const;

signals:
    void mediaSpaceChosen(const Quarn::MediaSpaceData& mediaSpace);
    void mediaSpaceSelected(const Quarn::MediaSpaceData& mediaSpace);

private:
    class MediaSpaceDozorodPrivate;
    MediaSpaceDozorodPrivate* d; // a QObject child
};
