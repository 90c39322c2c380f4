/*
 * Builds a browser pane around one AssetView and feeds it from a replaceable data store. The
 * public setters make a store with a factory and pass it to setStore, which prepares and starts it
 * and hands it to the view, its owner from then on. Signals come back from the store, the search
 * notifier and the view and end in the slots of the private class. Changing the store or the view
 * mode rebuilds the view's models and loses the column layout, so saveHeaderState must run before
 * the change and setViewMode after it to carry the layout across.
 */
#include "browser/assets/AssetDozorod.h"

#include "assets/store/AssetDataStore.h"
#include "assets/store/StoreFactories.h"
#include "browser/BrowserLogging.h"
#include "browser/assets/AssetResults.h"
#include "browser/assets/AssetView.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "media/format/AspectRatio.h"
#include "search/results/ResultsNotifier.h"
#include "search/text/SearchText.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/general/ThumbnailSlider.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// Outside any namespace: the resource initialiser is declared where the macro is used.
static void initAssetBrowserPictureResources()
{
    Q_INIT_RESOURCE(assetbrowser);
}

static void initAssetBrowserPictures()
{
    // A local static is initialised once, however many panes are made. The comma expression gives
    // it a value, since the call itself returns nothing.
    static const bool initialised = (initAssetBrowserPictureResources(), true);
    Q_UNUSED(initialised)
}

namespace {

const Key browserGroupKey = registerSettingsKey("mediabrowser");
const Key viewModeKey = registerSettingsKey("mediabrowser/view-mode");
// This key and the two below are joined to browserGroupKey and must stay after it: objects at
// namespace scope are initialised in the order in which the file defines them.
const Key headerStateKey = Key::join(browserGroupKey, registerSettingsKey("header-state"));
const Key sortColumnKey = Key::join(browserGroupKey, registerSettingsKey("sort-column"));
const Key sortOrderKey = Key::join(browserGroupKey, registerSettingsKey("sort-order"));
const Key thumbnailSizeKey = registerSettingsKey("mediabrowser/thumbnail-size");
const Key thumbnailSizeMinKey = registerSettingsKey("mediabrowser/thumbnail-size-min");
const Key thumbnailSizeMaxKey = registerSettingsKey("mediabrowser/thumbnail-size-max");
const Key autoRefreshKey = registerSettingsKey("mediabrowser/auto-refresh-file-list");
const Key autoRefreshIntervalKey = registerSettingsKey("mediabrowser/auto-refresh-interval");
const Key pagedResultsKey = registerSettingsKey("mediabrowser/paged-search-results");
const Key pagedResultsSizeKey = registerSettingsKey("mediabrowser/paged-search-results-size");
const Key displayAspectRatioKey = registerSettingsKey("playback/display-aspect-ratio");

// The shortest auto-refresh period: a full re-run of a search is not cheap.
constexpr int minimumAutoRefreshMs = 5000;

// The modes whose views have a column header that is saved and restored.
bool isBrowserHeaderMode(int mode)
{
    // Mode 0 is the details table, 4 and 5 are the capture and folder trees. AssetView.cpp has the
    // same test for restoring a layout, so a new mode with a header has to be added in both
    // places.
    return mode == 0 || mode == 4 || mode == 5;
}

void registerBrowserDefaults()
{
    // The initialiser of the static runs once per process. The numbers repeat the fallbacks that
    // the value() calls below pass, such as 120 for the thumbnail size, so the two have to change
    // together.
    static const bool registered = [] {
        Settings* settings = Settings::instance();
        settings->registerDefault(viewModeKey, 1);
        settings->registerDefault(thumbnailSizeKey, 120);
        settings->registerDefault(thumbnailSizeMinKey, 50);
        settings->registerDefault(thumbnailSizeMaxKey, 300);
        return true;
    }();
    Q_UNUSED(registered)
}

// The setting holds a ratio value or its text; anything else is no ratio.
Media::AspectRatio displayAspectRatioSetting()
{
    const QVariant value = Settings::instance()->value(displayAspectRatioKey);
    // A value stored with its own type is taken as it is, without a round trip through text.
    if (value.userType() == qMetaTypeId<Media::AspectRatio>())
        return value.value<Media::AspectRatio>();
    // Empty text is not parsed; like a missing value it falls through to the default ratio.
    if (value.canConvert<QString>() && !value.toString().isEmpty())
        return Media::AspectRatio::fromString(value.toString());
    return Media::AspectRatio();
}

// One row of the button table. The pointers refer to string literals, which live as long as the
// program, so nothing has to be copied or freed.
struct ViewModeButton
{
    // The same number is the button's id in viewModeGroup, the mode passed to AssetView and the
    // value saved under viewModeKey. Renumbering would give saved settings another meaning.
    int id;
    const char* name;
    const char* toolTip;
    const char* pressedImage;
    const char* image;
    // What a screen reader calls the button.
    const char* accessibleName;
};

// The order of the rows is the order of the buttons from left to right, not that of the ids. The
// texts are only marked for translation here; buildViewModeButtons looks them up later and has to
// use the same "AssetDozorod" context.
const ViewModeButton viewModeButtons[] = {
    {0, "showDetailsButton", QT_TRANSLATE_NOOP("AssetDozorod", "Details"), ":/icons/list-on", ":/icons/list",
     QT_TRANSLATE_NOOP("AssetDozorod", "Details view")},
    {5, "showFoldersButton", QT_TRANSLATE_NOOP("AssetDozorod", "Folders"), ":/icons/folders-on", ":/icons/folders",
     QT_TRANSLATE_NOOP("AssetDozorod", "Folders view")},
    {1, "showIconsButton", QT_TRANSLATE_NOOP("AssetDozorod", "Thumbnails"), ":/icons/thumbs-on", ":/icons/thumbs",
     QT_TRANSLATE_NOOP("AssetDozorod", "Thumbnails view")},
    {2, "showListButton", QT_TRANSLATE_NOOP("AssetDozorod", "List"), ":/icons/details-on", ":/icons/details",
     QT_TRANSLATE_NOOP("AssetDozorod", "List view")},
    {4, "showCapturesButton", QT_TRANSLATE_NOOP("AssetDozorod", "Captures"), ":/icons/tapes-on", ":/icons/tapes",
     QT_TRANSLATE_NOOP("AssetDozorod", "Captures view")},
};

// The toolbar's layout has a spacing of 0, so each gap is an item of its own with a fixed width.
// The layout takes ownership of the item.
void addToolBarSpace(QHBoxLayout* tools, int width)
{
    tools->addItem(new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

} // namespace

// Holds the pane's widgets and logic. It is a QObject so that its connections end with it and so
// that it can serve as the context of the settings callbacks.
class AssetDozorod::AssetDozorodPrivate : public QObject
{
    // Gives tr() a translation context of this class; without Q_OBJECT it would inherit the one of
    // QObject.
    Q_DECLARE_TR_FUNCTIONS(AssetDozorod::AssetDozorodPrivate)

public:
    explicit AssetDozorodPrivate(AssetDozorod* owner);
    ~AssetDozorodPrivate() override;

    void buildForm();
    void buildToolBar(QVBoxLayout* layout);
    void buildThumbnailSizer(QHBoxLayout* tools);
    void buildViewModeButtons(QHBoxLayout* tools);
    void buildSearchBar(QVBoxLayout* layout);
    void buildPagedBar(QVBoxLayout* layout);
    void setStore(AssetDataStore* store);
    void saveHeaderState();
    bool isPagingActive() const;

    void onSearchStarted(const Search::Description& description);
    void onSearchCompleted(const Search::Description& description, int results);
    void onSearchMessage(const QString& message);
    // Shows what the store's source could not tell of its rows, or nothing.
    void showNotices();
    void setViewMode(int mode);
    int validateThumbnailSize(int size) const;
    void thumbnailSizeChanged(int size);
    void onAspectRatioChanged();
    void onSortIndicatorChanged(int column, Qt::SortOrder order);
    void onAutoRefreshChanged();
    void onAutoRefreshTimeout();
    void onSearchPagedResultsSettingsChanged();
    void onSearchSortingChanged();
    void onSearchPageShown(int page);
    void onRequestdPageChanged(int page);

    // The pane, which is also this object's QObject parent. The pane's unique_ptr deletes this
    // object before the base class deletes its children, so it is deleted only once.
    AssetDozorod* browser;
    QFrame* toolFrame = nullptr;
    QLabel* thumbnailSmaller = nullptr;
    ThumbnailSlider* thumbnailSlider = nullptr;
    QLabel* thumbnailLarger = nullptr;
    QFrame* searchFrame = nullptr;
    QLabel* searchResults = nullptr;
    // Shown while the store's search runs or waits to run again.
    QPushButton* cancelSearch = nullptr;
    QLabel* notices = nullptr;
    AssetView* view = nullptr;
    QFrame* pagedFrame = nullptr;
    AssetResults* pagedResults = nullptr;
    QButtonGroup* viewModeGroup = nullptr;
    // A column layout waiting for a header to take it. While it is not empty, saveHeaderState
    // leaves it alone, so the bare header of a rebuilt model can't overwrite it; setViewMode
    // empties it once a header has it.
    QByteArray pendingHeaderState;
    QTimer* autoRefreshTimer = nullptr;
};

AssetDozorod::AssetDozorodPrivate::AssetDozorodPrivate(AssetDozorod* owner)
    : QObject(owner)
    , browser(owner)
{
    // Pictures and defaults come before buildForm, which loads pixmaps from resource paths, and
    // before the first settings are read.
    initAssetBrowserPictures();
    registerBrowserDefaults();
    buildForm();
    Settings* settings = Settings::instance();

    view->setAspectRatio(displayAspectRatioSetting());

    settings->connectToChange(displayAspectRatioKey, this, [this] { onAspectRatioChanged(); });
    settings->connectToChange(autoRefreshKey, this, [this] { onAutoRefreshChanged(); });
    settings->connectToChange(pagedResultsKey, this, [this] { onSearchPagedResultsSettingsChanged(); });
    settings->connectToChange(pagedResultsSizeKey, this, [this] { onSearchPagedResultsSettingsChanged(); });
    connect(thumbnailSlider, &QSlider::valueChanged, this, &AssetDozorodPrivate::thumbnailSizeChanged);
    connect(view, &AssetView::sortIndicatorChanged, this, &AssetDozorodPrivate::onSortIndicatorChanged);
    connect(view, &AssetView::entryChosen, browser, &AssetDozorod::entryChosen);
    connect(view, &AssetView::openEntryInProject, browser, &AssetDozorod::openEntryInProject);
    connect(view, &AssetView::openCaptures, browser, &AssetDozorod::openCaptures);
    // idClicked reports clicks only, so the setChecked calls here and in setViewMode don't lead
    // back into setViewMode.
    connect(viewModeGroup, &QButtonGroup::idClicked, this, &AssetDozorodPrivate::setViewMode);

    const int mode = settings->value(viewModeKey, 1).toInt();
    // Read before any mode is set, so that the saved layout is already pending when
    // saveHeaderState first runs and is not replaced by that of a fresh header.
    pendingHeaderState = settings->value(headerStateKey).toByteArray();
    const int size = validateThumbnailSize(settings->value(thumbnailSizeKey, 120).toInt());

    if (QAbstractButton* button = viewModeGroup->button(mode))
        button->setChecked(true);
    {
        // Setting the slider from the stored value is not a change of the user's.
        const QSignalBlocker blocker(thumbnailSlider);
        thumbnailSlider->setValue(size);
    }
    view->setThumbnailSize(QSize(size, 0));
    // The view needs its mode before the layout, because the mode decides which header is meant.
    // With no saved layout in a header mode, restoreHeaderState sets default widths, which the
    // setViewMode call below then saves and puts back.
    view->setViewMode(mode);
    view->restoreHeaderState(pendingHeaderState);

    setViewMode(mode);
    // In a header mode setViewMode has just emptied the pending layout. It is taken again here
    // because setDataStore rebuilds the models, after which the header has lost its sections. In
    // the thumbnail and list modes this does nothing and the stored layout goes on waiting.
    saveHeaderState();
    view->setDataStore(nullptr);

    autoRefreshTimer = new QTimer(this);
    autoRefreshTimer->setObjectName(QStringLiteral("autoRefreshTimer"));
    autoRefreshTimer->setSingleShot(false);
    connect(autoRefreshTimer, &QTimer::timeout, this, &AssetDozorodPrivate::onAutoRefreshTimeout);
    // Called once by hand to apply the stored settings; it uses the timer, which therefore has to
    // exist by now.
    onAutoRefreshChanged();
    // A search asked for in the view takes the same way as one asked for by the pane's callers and
    // replaces the store.
    connect(view, &AssetView::search, browser, &AssetDozorod::setSearch);
    Search::ResultsNotifier* notifier = Search::ResultsNotifier::instance();
    connect(notifier, &Search::ResultsNotifier::searchStarted, this, &AssetDozorodPrivate::onSearchStarted);
    connect(notifier, &Search::ResultsNotifier::searchCompleted, this, &AssetDozorodPrivate::onSearchCompleted);
    connect(notifier, &Search::ResultsNotifier::searchMessage, this, &AssetDozorodPrivate::onSearchMessage);
    connect(pagedResults, &AssetResults::pageChanged, this, &AssetDozorodPrivate::onRequestdPageChanged);
    // No store has been set yet, so there is nothing to page; setStore decides when the bar
    // appears.
    pagedFrame->hide();
}

AssetDozorod::AssetDozorodPrivate::~AssetDozorodPrivate()
{
    // The view still exists here, because the pane's member goes before the pane's child widgets
    // do. The layout is written straight to the settings, since saveHeaderState would skip it
    // while another one is pending. In modes without a header the stored layout is left as it is.
    if (isBrowserHeaderMode(view->viewMode())) {
        Settings::instance()->setValue(headerStateKey, view->headerState());
        Settings::instance()->sync();
    }
}

// Adds the parts from top to bottom: toolbar, search line, notices, view, paging bar. The widgets
// are children of the pane, which deletes them, so the pointers kept here own nothing.
void AssetDozorod::AssetDozorodPrivate::buildForm()
{
    browser->setObjectName(QStringLiteral("AssetDozorod"));
    browser->resize(446, 679);
    browser->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(browser);
    layout->setObjectName(QStringLiteral("browserLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolBar(layout);
    buildSearchBar(layout);

    notices = new QLabel(browser);
    notices->setObjectName(QStringLiteral("store_notices"));
    notices->setWordWrap(true);
    // Plain text keeps characters such as "<" in a notice from being read as markup.
    notices->setTextFormat(Qt::PlainText);
    notices->setContentsMargins(4, 2, 4, 2);
    notices->hide();
    layout->addWidget(notices);

    view = new AssetView(browser);
    view->setObjectName(QStringLiteral("mediaView"));
    view->setProperty("currentIndex", 0);
    view->setProperty("quarn-frame", QStringLiteral("sunken-bottom"));
    layout->addWidget(view);
    buildPagedBar(layout);
}

// The thumbnail size's slider and the view modes' buttons above the results.
void AssetDozorod::AssetDozorodPrivate::buildToolBar(QVBoxLayout* layout)
{
    toolFrame = new QFrame(browser);
    toolFrame->setObjectName(QStringLiteral("toolFrame"));
    toolFrame->setFixedHeight(46);
    toolFrame->setFrameShape(QFrame::StyledPanel);
    toolFrame->setFrameShadow(QFrame::Raised);
    toolFrame->setProperty("quarn-frame", QStringLiteral("sunken-top"));
    auto* tools = new QHBoxLayout(toolFrame);
    tools->setObjectName(QStringLiteral("toolsLayout"));
    tools->setSpacing(0);
    tools->setContentsMargins(0, 0, 0, 0);
    addToolBarSpace(tools, 4);
    buildThumbnailSizer(tools);
    tools->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buildViewModeButtons(tools);
    layout->addWidget(toolFrame);
}

// The two pictures and the slider are kept as members because setViewMode hides and shows them
// together.
void AssetDozorod::AssetDozorodPrivate::buildThumbnailSizer(QHBoxLayout* tools)
{
    thumbnailSmaller = new QLabel(toolFrame);
    thumbnailSmaller->setObjectName(QStringLiteral("thumbnailSmaller"));
    thumbnailSmaller->setPixmap(QPixmap(QStringLiteral(":/icons/thumbnail-smaller")));
    tools->addWidget(thumbnailSmaller);
    addToolBarSpace(tools, 2);
    thumbnailSlider = new ThumbnailSlider(toolFrame);
    thumbnailSlider->setObjectName(QStringLiteral("thumbnailSlider"));
    thumbnailSlider->setAccessibleName(tr("Thumbnail size"));
    thumbnailSlider->setToolTip(tr("Thumbnail size"));
    thumbnailSlider->setOrientation(Qt::Horizontal);
    // QSlider clamps to this range whatever it is given. The single step of 10 is also what
    // increaseThumbnailSize and decreaseThumbnailSize move by, for example from 120 to 130.
    thumbnailSlider->setRange(50, 240);
    thumbnailSlider->setSingleStep(10);
    QSizePolicy sliderPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sliderPolicy.setHorizontalStretch(2);
    thumbnailSlider->setSizePolicy(sliderPolicy);
    thumbnailSlider->setMinimumSize(40, 20);
    thumbnailSlider->setMaximumWidth(200);
    tools->addWidget(thumbnailSlider);
    addToolBarSpace(tools, 2);
    thumbnailLarger = new QLabel(toolFrame);
    thumbnailLarger->setObjectName(QStringLiteral("thumbnailLarger"));
    thumbnailLarger->setPixmap(QPixmap(QStringLiteral(":/icons/thumbnail-larger")));
    tools->addWidget(thumbnailLarger);
}

// The buttons that show the results as details, thumbnails, a list or captures, one checked at a time.
void AssetDozorod::AssetDozorodPrivate::buildViewModeButtons(QHBoxLayout* tools)
{
    viewModeGroup = new QButtonGroup(this);
    for (const ViewModeButton& mode : viewModeButtons) {
        auto* button = new ImageButton(toolFrame);
        button->setObjectName(QLatin1String(mode.name));
        button->setText(QStringLiteral("..."));
        // Translated when the button is made, with the context and text that the table marked.
        button->setToolTip(QCoreApplication::translate("AssetDozorod", mode.toolTip));
        button->setAccessibleName(QCoreApplication::translate("AssetDozorod", mode.accessibleName));
        button->setCheckable(true);
        // Makes a click on one button release the others, so one mode stays checked.
        button->setAutoExclusive(true);
        button->setProperty("pressedImage", QPixmap(QLatin1String(mode.pressedImage)));
        button->setProperty("image", QPixmap(QLatin1String(mode.image)));
        button->setProperty("backgroundImage", QPixmap(QStringLiteral(":/style/button-tool-normal")));
        tools->addWidget(button);
        viewModeGroup->addButton(button, mode.id);
        // The button with id 4 is the last in the table and gets the wider gap that ends the
        // toolbar; the others are 2 pixels apart.
        addToolBarSpace(tools, mode.id == 4 ? 4 : 2);
    }
    // Makes sure that checkedId() has a mode to give. A stored mode without a button, such as 3,
    // leaves this one checked, and the next store set then shows as thumbnails.
    viewModeGroup->button(1)->setChecked(true);
}

// The line that says what the last search found.
void AssetDozorod::AssetDozorodPrivate::buildSearchBar(QVBoxLayout* layout)
{
    searchFrame = new QFrame(browser);
    searchFrame->setObjectName(QStringLiteral("search_frame"));
    searchFrame->setFrameShape(QFrame::StyledPanel);
    searchFrame->setFrameShadow(QFrame::Raised);
    searchFrame->setProperty("quarn-frame", QStringLiteral("sunken-mid"));
    auto* searchLayout = new QHBoxLayout(searchFrame);
    searchLayout->setObjectName(QStringLiteral("horizontalLayout23"));
    searchLayout->setContentsMargins(4, 0, 0, 0);
    searchResults = new QLabel(searchFrame);
    searchResults->setObjectName(QStringLiteral("search_results"));
    QFont normal = searchResults->font();
    normal.setStyle(QFont::StyleNormal);
    searchResults->setFont(normal);
    // The words of a failure are longer than the pane is wide.
    searchResults->setWordWrap(true);
    searchResults->setTextFormat(Qt::PlainText);
    searchLayout->addWidget(searchResults, 1);
    cancelSearch = new QPushButton(tr("Cancel"), searchFrame);
    cancelSearch->setObjectName(QStringLiteral("cancel_search"));
    cancelSearch->setAccessibleName(tr("Cancel search"));
    cancelSearch->setToolTip(tr("Stop the search that runs; the rows shown stay"));
    // The button can be reached with the Tab key, but a click on it leaves the focus where it was.
    cancelSearch->setFocusPolicy(Qt::TabFocus);
    cancelSearch->hide();
    // Looks the store up at the time of the click, because stores are replaced during the life of
    // the button and there may be none.
    connect(cancelSearch, &QPushButton::clicked, this, [this] {
        if (AssetDataStore* store = view->dataStore())
            store->cancelSearch();
    });
    searchLayout->addWidget(cancelSearch);
    layout->addWidget(searchFrame);
}

// The pages of a paged search, shown while a store pages.
void AssetDozorod::AssetDozorodPrivate::buildPagedBar(QVBoxLayout* layout)
{
    pagedFrame = new QFrame(browser);
    pagedFrame->setObjectName(QStringLiteral("paged_frame"));
    pagedFrame->setFrameShape(QFrame::StyledPanel);
    pagedFrame->setFrameShadow(QFrame::Raised);
    pagedFrame->setProperty("quarn-frame", QStringLiteral("sunken-mid"));
    auto* pagedLayout = new QHBoxLayout(pagedFrame);
    pagedLayout->setObjectName(QStringLiteral("horizontalLayout231"));
    pagedLayout->setContentsMargins(4, 0, 0, 0);
    pagedResults = new AssetResults(pagedFrame);
    pagedResults->setObjectName(QStringLiteral("paged_results_settings"));
    pagedLayout->addWidget(pagedResults);
    layout->addWidget(pagedFrame);
}

// Takes over the store: the view deletes the one it held and owns the new one. Null empties the
// pane. For a real store the order matters: settings and connections first, then init, then the
// view, and last the view mode, which gives the column layout back.
void AssetDozorod::AssetDozorodPrivate::setStore(AssetDataStore* store)
{
    if (!store) {
        cancelSearch->hide();
        // Has to come before setDataStore, which rebuilds the models and with them the header
        // whose layout is saved.
        saveHeaderState();
        view->setDataStore(nullptr);
        showNotices();
        return;
    }
    // The bar belongs to a store that pages while pages are asked for: any other store hides what an
    // earlier paged search left showing.
    bool paging = false;
    if (store->isPaged() && Settings::instance()->value(pagedResultsKey, false).toBool()) {
        // Page size and sorting are given before init, so that the store knows them when it
        // starts.
        store->setPageSize(Settings::instance()->value(pagedResultsSizeKey, 100).toInt());
        store->setSorting(view->currentSort());
        // A count of 0 hides the page label and disables both buttons until the new store reports
        // a page; otherwise the bar would go on showing the pages of the previous search.
        pagedResults->setPageCount(0);
        pagedResults->setCurrentPage(0);
        connect(store, &AssetDataStore::pageChanged, this, &AssetDozorodPrivate::onSearchPageShown);
        paging = true;
    }
    pagedFrame->setVisible(paging);
    connect(store, &AssetDataStore::noticesChanged, this, &AssetDozorodPrivate::showNotices);
    cancelSearch->hide();
    // Connected before init, so that a search that begins inside init already shows the button.
    // The connection ends when the view deletes the store.
    connect(store, &AssetDataStore::searchingChanged, cancelSearch, &QWidget::setVisible);
    store->init();
    // Nothing has touched the old header up to here. Its layout is taken now, and the setViewMode
    // call two steps on gives it to the header of the new models.
    saveHeaderState();
    view->setDataStore(store);
    setViewMode(viewModeGroup->checkedId());
    // A notice signalled during init was answered with the store then in the view. Now that the
    // new store is there, its notices are shown.
    showNotices();
}

// Reads the notices of the store in the view, not of the sender, so it also clears the label when
// there is no store. With 5 notices the label has the first 3 and a line that counts the other 2.
void AssetDozorod::AssetDozorodPrivate::showNotices()
{
    const QStringList all = view->dataStore() ? view->dataStore()->notices() : QStringList();
    // A few lines in the pane; the rest in the tip, and every row's own tip tells its own.
    constexpr int shown = 3;
    QStringList lines = all.mid(0, shown);
    if (all.size() > shown)
        lines << QCoreApplication::translate("AssetDozorod", "... and %n more; each clip's tool tip tells its own.",
                                             nullptr, int(all.size() - shown));
    notices->setText(lines.join(QLatin1Char('\n')));
    // The tip is limited as well, to the first 50 notices, so that a long list can't grow past the
    // screen.
    notices->setToolTip(all.mid(0, 50).join(QLatin1Char('\n')));
    notices->setAccessibleDescription(QCoreApplication::translate("AssetDozorod", "Notices"));
    notices->setVisible(!all.isEmpty());
}

// Asks the setting and the store each time instead of keeping a flag, since both can change while
// the pane is open. Callers rely on it to know that dataStore() is not null.
bool AssetDozorod::AssetDozorodPrivate::isPagingActive() const
{
    return Settings::instance()->value(pagedResultsKey, false).toBool() && view->dataStore()
        && view->dataStore()->isPaged();
}

// Keeps the current layout in memory and in the settings, but only if the current mode has a
// header and nothing is pending. Going from details (0) to thumbnails (1) saves it; going back
// finds mode 1, saves nothing, and setViewMode restores what was kept. Modes 0, 4 and 5 share this
// one layout.
void AssetDozorod::AssetDozorodPrivate::saveHeaderState()
{
    if (!isBrowserHeaderMode(view->viewMode()) || !pendingHeaderState.isEmpty())
        return;
    pendingHeaderState = view->headerState();
    qCDebug(Browser::lcAssetView) << "save header state:" << pendingHeaderState.size();
    Settings::instance()->setValue(headerStateKey, pendingHeaderState);
}

// Used for clicks on the buttons, at start and after each new store, also with the mode that is
// already set, since it is the step that restores the layout after a rebuild.
void AssetDozorod::AssetDozorodPrivate::setViewMode(int mode)
{
    // First of all, while the view still has its old mode and header; view->setViewMode drops the
    // models behind them.
    saveHeaderState();
    Settings::instance()->setValue(viewModeKey, mode);
    // Thumbnail size has no effect on the table and the trees, so its controls show only in the
    // other modes.
    const bool thumbnails = !isBrowserHeaderMode(mode);
    thumbnailSmaller->setVisible(thumbnails);
    thumbnailSlider->setVisible(thumbnails);
    thumbnailLarger->setVisible(thumbnails);
    if (QAbstractButton* button = viewModeGroup->button(mode))
        button->setChecked(true);
    view->setViewMode(mode);
    // In a mode without a header the layout is not touched and stays pending until a header mode
    // is chosen.
    if (isBrowserHeaderMode(view->viewMode())) {
        qCDebug(Browser::lcAssetView) << "restore header state:" << pendingHeaderState.size();
        view->restoreHeaderState(pendingHeaderState);
        pendingHeaderState.clear();
    }
}

// Clamps to the two limits in the settings. With 50 and 300, a size of 400 becomes 300 and one of
// 20 becomes 50. If the limits are the wrong way round, the minimum wins.
int AssetDozorod::AssetDozorodPrivate::validateThumbnailSize(int size) const
{
    const int minimum = Settings::instance()->value(thumbnailSizeMinKey, 50).toInt();
    const int maximum = Settings::instance()->value(thumbnailSizeMaxKey, 300).toInt();
    return std::max(minimum, std::min(size, maximum));
}

// Runs for each move of the slider, by mouse, by key or by the size commands. The height is passed
// as 0 because the view uses only the width and works out the height itself.
void AssetDozorod::AssetDozorodPrivate::thumbnailSizeChanged(int size)
{
    const int valid = validateThumbnailSize(size);
    Settings::instance()->setValue(thumbnailSizeKey, valid);
    view->setThumbnailSize(QSize(valid, 0));
}

void AssetDozorod::AssetDozorodPrivate::onAspectRatioChanged()
{
    view->setAspectRatio(displayAspectRatioSetting());
}

// The order is stored as Qt's number, 0 for ascending and 1 for descending. The view sorts the
// rows it has; the call at the end matters for paged stores.
void AssetDozorod::AssetDozorodPrivate::onSortIndicatorChanged(int column, Qt::SortOrder order)
{
    Settings::instance()->setValue(sortColumnKey, column);
    Settings::instance()->setValue(sortOrderKey, int(order));
    onSearchSortingChanged();
}

// With pages, the view holds only part of the result, so sorting it there would order just that
// part. The store has to sort the whole and is told the new order.
void AssetDozorod::AssetDozorodPrivate::onSearchSortingChanged()
{
    qCDebug(Browser::lcAssetView) << "onSearchSortingChanged";
    if (isPagingActive())
        view->dataStore()->setSorting(view->currentSort());
}

void AssetDozorod::AssetDozorodPrivate::onAutoRefreshChanged()
{
    const bool on = Settings::instance()->value(autoRefreshKey, false).toBool();
    const int intervalMs = Settings::instance()->value(autoRefreshIntervalKey, 30000).toInt();
    // Intervals up to the minimum become the minimum: 3000 gives 5000, while 30000 stays as it is.
    autoRefreshTimer->setInterval(intervalMs < minimumAutoRefreshMs + 1 ? minimumAutoRefreshMs : intervalMs);
    if (on)
        autoRefreshTimer->start();
    else
        autoRefreshTimer->stop();
}

void AssetDozorod::AssetDozorodPrivate::onAutoRefreshTimeout()
{
    view->refresh();
}

// The bar follows the setting only while the view has a store that can page, so switching paging
// on for a plain folder shows nothing.
void AssetDozorod::AssetDozorodPrivate::onSearchPagedResultsSettingsChanged()
{
    pagedFrame->setVisible(isPagingActive());
    view->refresh();
}

void AssetDozorod::AssetDozorodPrivate::onSearchPageShown(int page)
{
    qCDebug(Browser::lcAssetView) << "onSearchPageShown" << page;
    if (!isPagingActive())
        return;
    // The store is asked for both numbers, so the bar agrees with it whatever the signal carried.
    // The setters emit nothing, so this does not come back as a new request for a page.
    pagedResults->setPageCount(view->dataStore()->pageCount());
    pagedResults->setCurrentPage(view->dataStore()->currentPage());
}

void AssetDozorod::AssetDozorodPrivate::onRequestdPageChanged(int page)
{
    qCDebug(Browser::lcAssetView) << "onRequestPageChanged" << page;
    if (!isPagingActive())
        return;
    // The bar moves its current page before it emits, so this is the page asked for. Its label
    // changes later, when the store reports the page and onSearchPageShown runs.
    view->dataStore()->setCurrentPage(pagedResults->currentPage());
}

void AssetDozorod::AssetDozorodPrivate::onSearchStarted(const Search::Description& description)
{
    qCDebug(Browser::lcAssetView) << "onSearchStarted:" << description.name;
    searchResults->setText(tr("Searching..."));
}

void AssetDozorod::AssetDozorodPrivate::onSearchCompleted(const Search::Description& description, int results)
{
    qCDebug(Browser::lcAssetView) << "onSearchCompleted:" << description.name << results;
    //: %n is the number of results found, an integer (0 or more)
    searchResults->setText(tr("%n result(s) found", nullptr, results));
}

void AssetDozorod::AssetDozorodPrivate::onSearchMessage(const QString& message)
{
    searchResults->setText(message);
}

AssetDozorod::AssetDozorod(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    // Built in the body, when the QFrame part is complete, because the private object at once sets
    // properties and a layout on the pane.
    d = std::make_unique<AssetDozorodPrivate>(this);
    setAcceptDrops(true);
}

// Defaulted here and not in the header, since unique_ptr can delete the private class only where
// its definition is known.
AssetDozorod::~AssetDozorod() = default;

bool AssetDozorod::refresh()
{
    d->view->refresh();
    return true;
}

AssetEntry AssetDozorod::currentEntry() const
{
    return d->view->currentEntry();
}

AssetView* AssetDozorod::view() const
{
    return d->view;
}

void AssetDozorod::setDirectory(const QDir& directory)
{
    // The store is made without a parent, here as in the setters below, because the view is going
    // to own it.
    d->setStore(makeDirectoryStore(directory, nullptr));
}

void AssetDozorod::setSearch(const Search::Description& description)
{
    d->setStore(makeSearchStore(description, nullptr));
}

void AssetDozorod::setMediaSpace(const Quarn::MediaSpaceData& mediaSpace)
{
    d->setStore(makeMediaSpaceStore(mediaSpace, nullptr));
}

void AssetDozorod::setDevice(const QDir& device)
{
    // One device is a list of one, so it takes the same path as setDevices.
    d->setStore(makeDeviceStore({device}, nullptr));
}

void AssetDozorod::setDevices(const QList<QDir>& devices)
{
    d->setStore(makeDeviceStore(devices, nullptr));
}

void AssetDozorod::setTape(const QString& tape)
{
    Search::Description description;
    // With a single filter the rule makes no difference to the result; it is the exact comparison
    // that limits the rows to this tape.
    description.root.rule = Search::MATCH_ANY;
    description.root.filters.append(Search::Filter(Search::TAPE, Search::EQUAL_TO, tape));
    setSearch(description);
}

void AssetDozorod::increaseThumbnailSize()
{
    // Goes through the slider, so its range and valueChanged apply and thumbnailSizeChanged stores
    // and shows the new size. This works in modes that hide the slider too.
    d->thumbnailSlider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void AssetDozorod::decreaseThumbnailSize()
{
    d->thumbnailSlider->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void AssetDozorod::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt gives a source only for drags that began in this application. Those are left to the base
    // class; text from elsewhere is welcome.
    if (!event->source() && event->mimeData() && event->mimeData()->hasText()) {
        event->acceptProposedAction();
        return;
    }
    QFrame::dragEnterEvent(event);
}

void AssetDozorod::dropEvent(QDropEvent* event)
{
    // The same test as in dragEnterEvent, turned round; the two have to stay in step.
    if (event->source() || !event->mimeData() || !event->mimeData()->hasText()) {
        QFrame::dropEvent(event);
        return;
    }
    const QString text = event->mimeData()->text();
    qCDebug(Browser::lcAssetView) << "dropped text:" << text;
    Search::Description description;
    // A row has to match only one of the names, so several dropped names list all their clips
    // together.
    description.root.rule = Search::MATCH_ANY;
    for (const QString& part : splitDroppedText(text)) {
        const QString word = part.trimmed();
        // Parts that are only white space would add a filter for an empty name. If the text splits
        // into "A01 ", " " and "B02", two filters remain, for "A01" and "B02".
        if (word.isEmpty())
            continue;
        const Search::Keyword keyword(word, Search::EQUAL_TO);
        const Search::SearchField field(Search::SEARCH_FILES, Search::CLIPNAME, int(QMetaType::QString));
        description.root.filters.append(Search::Filter(field, keyword.match, keyword.text));
    }
    // With nothing to look for, the pane keeps the store it has instead of showing an empty
    // search.
    if (description.root.filters.isEmpty())
        return;
    event->acceptProposedAction();
    setSearch(description);
}
