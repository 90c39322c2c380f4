#pragma once

#include "assets/entry/AssetEntry.h"
#include "media/format/AspectRatio.h"
#include "records/search/SearchFields.h"
#include "search/description/Description.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QSize>
#include <QtWidgets/QFrame>

class AssetDataStore;
class MediaMetaDataModel;
class QAbstractItemView;
class QSortFilterProxyModel;

// The rows of one data store in one of five modes: 0 details (a table with a header), 1 thumbnails
// (an icon list), 2 list, 4 captures and 5 folders (trees with a header). Each mode gets its own model
// behind a sort model; every mode change and every new store builds them anew. Main thread only.
class AssetView : public QFrame, public AbstractTextZoomInterface
{
    Q_OBJECT

public:
    class MediaViewPrivate;

    explicit AssetView(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~AssetView() override;

    // One of 0, 1, 2, 4 and 5; any other value leaves the view without a model.
    void setViewMode(int mode);
    int viewMode() const;
    // Takes ownership; the store held before is deleted after its model lets go of it. Null shows nothing.
    void setDataStore(AssetDataStore* store);
    AssetDataStore* dataStore() const;
    // Only the width counts: the thumbnail width of the list view's tiles.
    void setThumbnailSize(const QSize& size);
    void setAspectRatio(const Media::AspectRatio& ratio);
    // The table header's state in mode 0, the tree header's in every other mode.
    QByteArray headerState() const;
    // Into the header of modes 0, 4 and 5 (an empty state gives default widths), ignored in 1 and 2; the
    // template's default sort then wins over the restored sort indicator.
    void restoreHeaderState(const QByteArray& state);
    // Re-runs the store when the view is enabled and shows one.
    void refresh();
    // The sort the header of the mode shows, as a search sort; the default sort in mode 1 or without a model.
    Search::Sort currentSort() const;
    // The valid entries of the selected rows, each row once, in row order.
    QList<AssetEntry> selectedEntries() const;
    AssetEntry currentEntry() const;

    bool increaseTextSize() override;
    bool decreaseTextSize() override;

    // The item view of the current mode (null before the first mode), the model of the mode and its sort model.
    QAbstractItemView* currentView() const;
    MediaMetaDataModel* sourceModel() const;
    QSortFilterProxyModel* sortModel() const;
    // The icon and grid sizes of the list view.
    QSize iconSize() const;
    QSize gridSize() const;

signals:
    void entryChosen(const AssetEntry& entry);
    void sortIndicatorChanged(int column, Qt::SortOrder order);
    void search(const Search::Description& description);
    void openEntryInProject(const AssetEntry& entry);
    void openCaptures(const QSet<int>& ids);

private:
    std::unique_ptr<MediaViewPrivate> d;
};
