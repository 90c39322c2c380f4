/*
 * Shows the rows of one store in a list, a table or a tree, of which a stack displays one at a
 * time. The data goes from the store through a source model chosen by mode and a sorting proxy to
 * the current view, with a selection model on top of the proxy. Each new mode or store takes this
 * chain down from the view end and builds it again in setViewMode. Indexes from the views and the
 * selection belong to the proxy and have to be mapped to the source before an entry is read.
 */
#include "browser/assets/AssetView.h"

#include "assets/custom/CustomUI.h"
#include "assets/register/AssetRegister.h"
#include "assets/store/AssetDataStore.h"
#include "assets/store/SearchStore.h"
#include "browser/BrowserLogging.h"
#include "browser/assets/AssetViewActions.h"
#include "browser/assets/MediaMetaDataAssetModel.h"
#include "browser/assets/MediaMetaDataCaptureModel.h"
#include "browser/assets/MediaMetaDataDirectoryModel.h"
#include "browser/assets/MediaMetaDataModel.h"
#include "browser/assets/MediaMetaDataSortModel.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "logentries/undo/QuarnSignals.h"
#include "widgets/delegates/AssetViewItemDelegate.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QPointer>
#include <QtGui/QKeySequence>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>

namespace {

const Key autoRefreshScanIngestKey = registerSettingsKey("mediabrowser/auto-refresh-scan-ingest");

// Widths of the first columns when no saved layout is given.
constexpr int defaultSectionWidths[] = {200, 80, 60, 120};

// Modes 0, 4 and 5 use the table or the tree, whose columns have a layout to restore; the list has
// none.
bool isViewHeaderMode(int mode)
{
    return mode == 0 || mode == 4 || mode == 5;
}

} // namespace

// Owns the store and the models and keeps the three item views, which are children of the
// AssetView. The views are made once and stay; the models come and go with mode and store.
class AssetView::MediaViewPrivate : public QObject
{
public:
    explicit MediaViewPrivate(AssetView* owner);
    ~MediaViewPrivate() override;

    void buildForm();
    void setViewMode(int newMode);
    void releaseModels();
    void updateIconSizes();
    QHeaderView* headerOfMode() const;

    void onTemplateChanged();
    void onFirstEntryAdded();
    void onEntryActivated(const QModelIndex& index);
    void onSelectAll();
    void onFilesChanged();

    AssetView* view;
    QStackedWidget* stack = nullptr;
    QListView* listView = nullptr;
    QTableView* tableView = nullptr;
    QTreeView* treeView = nullptr;
    // Only the width is kept, as updateIconSizes derives the height. It is 0 until
    // setThumbnailSize is first called.
    int thumbnailWidth = 0;
    AssetViewItemDelegate* listDelegate = nullptr;
    int mode = 0;
    QAbstractItemView::DragDropMode dragDropMode = QAbstractItemView::DragOnly;
    QShortcut* selectAllShortcut = nullptr;
    QAbstractItemView* currentView = nullptr;
    // Declared before the models that read from it: members are destroyed in reverse order, so the
    // store outlives them.
    std::unique_ptr<AssetDataStore> store;
    std::unique_ptr<MediaMetaDataModel> sourceModel;
    std::unique_ptr<QItemSelectionModel> selectionModel;
    std::unique_ptr<MediaMetaDataSortModel> sortModel;
    AssetEntry currentEntry;
};

AssetView::MediaViewPrivate::MediaViewPrivate(AssetView* owner)
    : view(owner)
{
    buildForm();
    listDelegate = new AssetViewItemDelegate(this);
    listView->setItemDelegate(listDelegate);
    tableView->verticalHeader()->hide();
    tableView->horizontalHeader()->setSectionsMovable(true);
    treeView->header()->setSectionsMovable(true);
    listView->setTextElideMode(Qt::ElideMiddle);
    tableView->setTextElideMode(Qt::ElideMiddle);
    // Qt's headers start descending; rows first show in name order.
    tableView->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    treeView->header()->setSortIndicator(0, Qt::AscendingOrder);
    tableView->horizontalHeader()->setSortIndicatorShown(false);
    treeView->header()->setSortIndicatorShown(false);
    // Enabling sorting sorts at once by the section and order that the header holds, so these are
    // set above first.
    tableView->setSortingEnabled(true);
    treeView->setSortingEnabled(true);

    selectAllShortcut = new QShortcut(QKeySequence::SelectAll, view);
    // The shortcut works only while the view or one of its children has the focus, so Select All
    // in other parts of the window is not taken over.
    selectAllShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(selectAllShortcut, &QShortcut::activated, this, &MediaViewPrivate::onSelectAll);
    if (Quarn::AssetRegister* assets = Quarn::AssetRegister::instance())
        connect(assets, &Quarn::AssetRegister::filesChanged, this, &MediaViewPrivate::onFilesChanged);
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, this, &MediaViewPrivate::onTemplateChanged);
    // The context menu, the column menu and the slots behind them.
    new AssetViewActions(view);
}

AssetView::MediaViewPrivate::~MediaViewPrivate()
{
    // A second call after the one in ~AssetView does no harm, because the models are then already
    // gone.
    releaseModels();
}

void AssetView::MediaViewPrivate::buildForm()
{
    view->setObjectName(QStringLiteral("AssetView"));
    view->resize(446, 679);
    view->setFrameShape(QFrame::NoFrame);
    view->setFrameShadow(QFrame::Plain);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    policy.setVerticalStretch(1);
    view->setSizePolicy(policy);
    auto* layout = new QVBoxLayout(view);
    layout->setObjectName(QStringLiteral("viewLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    stack = new QStackedWidget(view);
    stack->setObjectName(QStringLiteral("fileViewStack"));
    QSizePolicy stackPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    stackPolicy.setVerticalStretch(1);
    stack->setSizePolicy(stackPolicy);
    layout->addWidget(stack);

    // Wraps an item view in a page with a margin. The stack numbers pages in the order they are
    // added, list 0, table 1 and tree 2, and setViewMode uses these numbers.
    auto addPage = [this](const char* pageName, const char* layoutName, QAbstractItemView* itemView) {
        auto* page = new QWidget(stack);
        page->setObjectName(QLatin1String(pageName));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setObjectName(QLatin1String(layoutName));
        pageLayout->setSpacing(0);
        pageLayout->setContentsMargins(3, 3, 3, 3);
        itemView->setParent(page);
        pageLayout->addWidget(itemView);
        stack->addWidget(page);
    };
    listView = new QListView;
    listView->setObjectName(QStringLiteral("assetList"));
    listView->setMinimumSize(200, 200);
    listView->setFrameShape(QFrame::NoFrame);
    listView->setGridSize(QSize(102, 80));
    listView->setViewMode(QListView::ListMode);
    addPage("listPage", "listLayout", listView);
    tableView = new QTableView;
    tableView->setObjectName(QStringLiteral("assetDetails"));
    tableView->setFrameShape(QFrame::NoFrame);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    addPage("tablePage", "tableLayout", tableView);
    treeView = new QTreeView;
    treeView->setObjectName(QStringLiteral("assetTree"));
    treeView->setFrameShape(QFrame::NoFrame);
    treeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeView->header()->setVisible(true);
    // The three views show one store's rows, one at a time.
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{listView, tableView, treeView})
        Widgets::applyControlTexts(view, "AssetView",
                                   {QT_TRANSLATE_NOOP("AssetView", "Assets"),
                                    QT_TRANSLATE_NOOP("AssetView",
                                                      "The assets of the chosen folder, device or search: "
                                                      "double-click one to open it, right-click for more")});
    treeView->header()->setProperty("showSortIndicator", true);
    addPage("treePage", "treeLayout", treeView);
    stack->setCurrentIndex(2);
}

// Views first let go of the models, then the models of the store, then the store may go.
void AssetView::MediaViewPrivate::releaseModels()
{
    for (QAbstractItemView* itemView :
         {static_cast<QAbstractItemView*>(listView), static_cast<QAbstractItemView*>(tableView),
          static_cast<QAbstractItemView*>(treeView)}) {
        // Only a view that shows this proxy is cleared; a model from elsewhere would be left in
        // place.
        if (itemView->model() == sortModel.get())
            itemView->setModel(nullptr);
    }
    selectionModel.reset();
    sortModel.reset();
    if (sourceModel)
        sourceModel->setStore(nullptr);
    sourceModel.reset();
}

// Takes the old chain of models down and builds the one for the new mode. It also runs with an
// unchanged mode when setDataStore has put in another store. The header layout does not survive
// it; the caller saves and restores that.
void AssetView::MediaViewPrivate::setViewMode(int newMode)
{
    mode = newMode;
    for (QAbstractItemView* itemView :
         {static_cast<QAbstractItemView*>(listView), static_cast<QAbstractItemView*>(tableView),
          static_cast<QAbstractItemView*>(treeView)})
        itemView->disconnect(this);
    if (currentView)
        currentView->setModel(nullptr);
    // The old sort model goes before its source so that no view or proxy sees a dangling source.
    selectionModel.reset();
    sortModel.reset();
    if (sourceModel) {
        sourceModel->setStore(nullptr);
        sourceModel.reset();
    }

    switch (mode) {
    case 0:
    case 1:
    case 2:
        sourceModel = std::make_unique<MediaMetaDataAssetModel>(nullptr);
        break;
    case 4:
        sourceModel = std::make_unique<MediaMetaDataCaptureModel>(nullptr);
        break;
    case 5:
        sourceModel = std::make_unique<MediaMetaDataDirectoryModel>(nullptr);
        break;
    default:
        qCWarning(Browser::lcAssetView) << "AssetView::setViewMode: no model for mode" << mode;
        // The models are gone by now and stay null, with the mode number already kept. This is why
        // methods such as selectedEntries, currentEntry and refresh test the models before they
        // use them.
        currentView = nullptr;
        return;
    }
    connect(sourceModel.get(), &MediaMetaDataModel::firstEntryAdded, this, &MediaViewPrivate::onFirstEntryAdded);

    if (mode == 0) {
        currentView = tableView;
        stack->setCurrentIndex(1);
    } else if (mode == 1 || mode == 2) {
        listView->setViewMode(mode == 1 ? QListView::IconMode : QListView::ListMode);
        currentView = listView;
        stack->setCurrentIndex(0);
    } else {
        currentView = treeView;
        stack->setCurrentIndex(2);
    }

    // The model knows its mode before it gets the store and starts to fill.
    sourceModel->setMode(mode);
    // The store may be null; the models are then built all the same and simply have no rows to
    // show.
    sourceModel->setStore(store.get());
    sortModel = std::make_unique<MediaMetaDataSortModel>(nullptr);
    sortModel->setSourceModel(sourceModel.get());
    if (currentView == listView) {
        // The list has no header: it keeps the order the table showed.
        const QHeaderView* header = tableView->horizontalHeader();
        sortModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    } else if (const QHeaderView* header = currentView == treeView ? treeView->header() : tableView->horizontalHeader();
               header->isSortIndicatorShown()) {
        // A header that shows a sort (a restored one) orders the new rows by it too.
        sortModel->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    }
    selectionModel = std::make_unique<QItemSelectionModel>(sortModel.get());

    currentView->setDragEnabled(true);
    currentView->setDragDropMode(dragDropMode);
    // The model goes in before the selection model, because Qt accepts a selection model only if
    // it works on the model the view has.
    currentView->setModel(sortModel.get());
    treeView->header()->setVisible(true);
    currentView->setSelectionModel(selectionModel.get());
    currentView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(currentView, &QAbstractItemView::activated, this, &MediaViewPrivate::onEntryActivated);
    updateIconSizes();
}

// Works out icon and cell size from the width. In thumbnail mode a width of 120 gives an icon of
// 120 by 90 and a cell of 123 by 120, where the additions of 3 and 27 leave room around and below
// the picture. In list mode a width of 50 is raised to 80, which gives an icon of 80 by 60 and a
// cell of 80 by 63.
void AssetView::MediaViewPrivate::updateIconSizes()
{
    listView->setResizeMode(QListView::Adjust);
    int width = thumbnailWidth;
    if (mode == 2 && width < 80)
        width = 80;
    const QSize icon(width, int(width / 1.333));
    QSize grid(icon.width(), icon.height() + 3);
    if (mode == 1)
        grid += QSize(3, 27);
    listView->setGridSize(grid);
    listView->setIconSize(icon);
}

// Gives the tree's header for every mode other than 0, also for the list modes that show no
// header. Callers that save or restore a layout should check the mode first.
QHeaderView* AssetView::MediaViewPrivate::headerOfMode() const
{
    return mode == 0 ? tableView->horizontalHeader() : treeView->header();
}

// Applies the sort order of the current custom configuration, if it has a valid one and the source
// model has a column for it. Without these the present order stays. restoreHeaderState ends with
// this call, so the configuration's order wins over a saved one.
void AssetView::MediaViewPrivate::onTemplateChanged()
{
    if (!sourceModel || !sortModel)
        return;
    const Quarn::CustomConfiguration& configuration = CustomUI::instance()->currentConfiguration();
    if (!configuration.isValid() || !configuration.data().filters().hasSortOrder)
        return;
    const Search::Sort sort = configuration.data().filters().sortOrder;
    if (!sort.isValid())
        return;
    const int column = sourceModel->columnForSort(sort);
    if (column < 0)
        return;
    const Qt::SortOrder order = sort.order == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (currentView == tableView)
        tableView->horizontalHeader()->setSortIndicator(column, order);
    else if (currentView == treeView)
        treeView->header()->setSortIndicator(column, order);
    // Sorts the proxy directly as well, since the list has no header that could pass the order on.
    sortModel->sort(column, order);
}

void AssetView::MediaViewPrivate::onFirstEntryAdded()
{
    // Folders open when rows first arrive; before that there is nothing to expand.
    if (mode == 5)
        treeView->expandAll();
}

void AssetView::MediaViewPrivate::onEntryActivated(const QModelIndex& index)
{
    if (!sourceModel || !sortModel)
        return;
    // The index comes from the view and so belongs to the proxy; the source model can't read it
    // unmapped.
    const QModelIndex source = sortModel->mapToSource(index);
    currentEntry = sourceModel->entry(source);
    emit view->entryChosen(sourceModel->entry(source));
}

// Collects all rows, children included, whether or not their parents are expanded, and selects
// them in one step, so that the selection changes once and not once per row.
void AssetView::MediaViewPrivate::onSelectAll()
{
    qCDebug(Browser::lcAssetView) << "Select All";
    if (!sortModel || !selectionModel)
        return;
    const int lastColumn = sortModel->columnCount() - 1;
    QItemSelection selection;
    std::function<void(const QModelIndex&)> addRows = [&](const QModelIndex& parent) {
        const int rows = sortModel->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex first = sortModel->index(row, 0, parent);
            // A selection range can't span different parents, so each row becomes a range of its
            // own from the first to the last column. With no columns lastColumn is -1, and max
            // turns it into 0.
            selection.select(first, sortModel->index(row, std::max(lastColumn, 0), parent));
            if (sortModel->hasChildren(first))
                addRows(first);
        }
    };
    addRows(QModelIndex());
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
}

void AssetView::MediaViewPrivate::onFilesChanged()
{
    if (!view->isEnabled())
        return;
    // A clip added (a recording that ended, an ingest) lands in a media space: one shown lists it at once,
    // as the user expects; other sources run again only when the user asked for it.
    const auto* search = dynamic_cast<const SearchStore*>(store.get());
    const bool mediaSpace = search && !search->description().root.filtersOf(Search::MEDIA_SPACES_UUIDS).isEmpty();
    if (mediaSpace || Settings::instance()->value(autoRefreshScanIngestKey, false).toBool())
        view->refresh();
}

AssetView::AssetView(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , d(std::make_unique<MediaViewPrivate>(this))
{
    // Both headers are forwarded, since they live as long as the view. A change of mode therefore
    // needs no new connection.
    connect(d->tableView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &AssetView::sortIndicatorChanged);
    connect(d->treeView->header(), &QHeaderView::sortIndicatorChanged, this, &AssetView::sortIndicatorChanged);
}

AssetView::~AssetView()
{
    // Done while the item views and the store still exist; the base class deletes the child
    // widgets later.
    d->releaseModels();
}

void AssetView::setViewMode(int mode)
{
    d->setViewMode(mode);
}

int AssetView::viewMode() const
{
    return d->mode;
}

// Takes ownership of the store and deletes the previous one. The new store must not be the one
// already held, as that is deleted before the new one is taken.
void AssetView::setDataStore(AssetDataStore* store)
{
    if (d->store) {
        // The model drops its pointer before the store behind it is deleted.
        if (d->sourceModel)
            d->sourceModel->setStore(nullptr);
        d->store.reset();
    }
    d->store.reset(store);
    if (store) {
        // Without a parent, the unique_ptr is the only one to delete the store.
        store->setParent(nullptr);
        // The service's setting comes after the store: the rows it hides go then.
        connect(store, &AssetDataStore::excludeVirtualSubclipsChanged, this, [this] {
            if (d->sortModel)
                d->sortModel->refilter();
        });
    }
    // Rebuilds the models in the present mode, this time on the new store or on none.
    d->setViewMode(d->mode);
}

AssetDataStore* AssetView::dataStore() const
{
    return d->store.get();
}

void AssetView::setThumbnailSize(const QSize& size)
{
    // The height is ignored. An unchanged width ends here and spares the list a new layout.
    if (size.width() == d->thumbnailWidth)
        return;
    d->thumbnailWidth = size.width();
    d->updateIconSizes();
}

void AssetView::setAspectRatio(const Media::AspectRatio& ratio)
{
    d->listDelegate->setDisplayAspectRatio(ratio);
    d->updateIconSizes();
}

QByteArray AssetView::headerState() const
{
    return d->headerOfMode()->saveState();
}

// Restores a layout for the current mode's header, or sets the default widths when the state is
// empty: 200, 80, 60 and 120 for the first four columns. In modes without a header only the
// configuration's sort order is applied.
void AssetView::restoreHeaderState(const QByteArray& state)
{
    if (isViewHeaderMode(d->mode)) {
        QHeaderView* header = d->headerOfMode();
        if (!state.isEmpty()) {
            header->restoreState(state);
        } else {
            for (int section = 0; section < int(std::size(defaultSectionWidths)); ++section)
                header->resizeSection(section, defaultSectionWidths[section]);
        }
    }
    d->onTemplateChanged();
}

void AssetView::refresh()
{
    // A disabled view does not refresh, so timers and file changes leave it alone.
    if (isEnabled() && d->store && d->sourceModel)
        d->store->refresh();
}

Search::Sort AssetView::currentSort() const
{
    // Thumbnails have no header to read a sort from, so the result is a default Sort.
    if (!d->sourceModel || d->mode == 1)
        return Search::Sort();
    const QHeaderView* header = d->mode == 0 ? d->tableView->horizontalHeader() : d->treeView->header();
    Search::Sort sort = d->sourceModel->sortForColumn(header->sortIndicatorSection());
    // 1 stands for descending, the same convention that onTemplateChanged reads.
    sort.order = header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0;
    return sort;
}

QList<AssetEntry> AssetView::selectedEntries() const
{
    QList<AssetEntry> entries;
    if (!d->selectionModel || !d->sortModel || !d->sourceModel)
        return entries;
    QModelIndexList rows;
    for (const QModelIndex& index : d->selectionModel->selectedIndexes())
        if (index.column() == 0)
            rows.append(index);
    // The selection has the order in which it was made; sorting the indexes gives the entries by
    // row number.
    std::sort(rows.begin(), rows.end());
    for (const QModelIndex& index : rows) {
        const AssetEntry entry = d->sourceModel->entry(d->sortModel->mapToSource(index));
        // Rows that stand for no asset have no valid entry and are left out, so the list can be
        // shorter than the selection.
        if (entry.isValid())
            entries.append(entry);
    }
    return entries;
}

AssetEntry AssetView::currentEntry() const
{
    if (!d->selectionModel || !d->sourceModel)
        return AssetEntry();
    // This is the row with the focus. It can differ from the selected rows, so the result need not
    // be among selectedEntries.
    const QModelIndex current = d->selectionModel->currentIndex();
    if (!current.isValid())
        return AssetEntry();
    return d->sourceModel->entry(d->sortModel->mapToSource(current));
}

bool AssetView::increaseTextSize()
{
    increaseWidgetTextSize(d->currentView);
    return true;
}

bool AssetView::decreaseTextSize()
{
    decreaseWidgetTextSize(d->currentView);
    return true;
}

QAbstractItemView* AssetView::currentView() const
{
    return d->currentView;
}

MediaMetaDataModel* AssetView::sourceModel() const
{
    return d->sourceModel.get();
}

QSortFilterProxyModel* AssetView::sortModel() const
{
    return d->sortModel.get();
}

QSize AssetView::iconSize() const
{
    return d->listView->iconSize();
}

QSize AssetView::gridSize() const
{
    return d->listView->gridSize();
}
