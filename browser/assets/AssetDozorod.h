#pragma once

#include "assets/entry/AssetEntry.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "search/description/Description.h"
#include "widgets/general/AbstractRefreshInterface.h"

#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include <memory>

class AssetView;

// The pane that shows the rows of one source (a search, a folder, a media space, devices or a tape)
// in its asset view, under a toolbar of thumbnail size and view modes, a line of search messages and,
// for searches shown in pages, a paging bar. It keeps the view mode, column layout, thumbnail size
// and sort in the "mediabrowser" settings, refreshes on a timer when asked to, and turns text dropped
// from other applications into a search by clip name.
class AssetDozorod : public QFrame, public AbstractRefreshInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractRefreshInterface)

public:
    class AssetDozorodPrivate;

    explicit AssetDozorod(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AssetDozorod() override;

    // Asks the view to re-run its store; always true.
    bool refresh() override;
    // The view's current row; an empty entry when there is none.
    AssetEntry currentEntry() const;
    AssetView* view() const;

public slots:
    void setDirectory(const QDir& directory);
    void setSearch(const Search::Description& description);
    void setMediaSpace(const Quarn::MediaSpaceData& mediaSpace);
    void setDevice(const QDir& device);
    void setDevices(const QList<QDir>& devices);
    // The rows whose tape is exactly this name.
    void setTape(const QString& tape);
    // A step of the thumbnail size slider up or down, as its keys do (the icon size commands).
    void increaseThumbnailSize();
    void decreaseThumbnailSize();

signals:
    void entryChosen(const AssetEntry& entry);
    void openEntryInProject(const AssetEntry& entry);
    void openCaptures(const QSet<int>& ids);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::unique_ptr<AssetDozorodPrivate> d;
};
