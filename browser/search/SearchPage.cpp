/*
 * Lays out the search page, turns its controls into search signals and mirrors its state in the
 * settings. The page owns one private object that builds the widgets, receives their signals and
 * holds the list of advanced searches; a new or loaded search passes through createItem, and
 * adding, removing, editing or starting one ends in save, which rewrites the whole stored group
 * from that list. The list is thus the master copy: loadSettings has to fill it before anything
 * calls save, because stored searches that are not in it are removed. Keys that could not be read
 * are remembered and left out of that rewriting.
 */
#include "browser/search/SearchPage.h"

#include "assets/custom/CustomUI.h"
#include "browser/BrowserLogging.h"
#include "browser/search/SearchItem.h"
#include "browser/search/SearchPictures.h"
#include "core/image/Resources.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "logentries/undo/QuarnSignals.h"
#include "rpc/storage/StorageServer.h"
#include "search/results/ResultsNotifier.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/splash/SplashScreen.h"

#include <QtCore/QDate>
#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>
#include <QtCore/QResource>
#include <QtCore/QSet>
#include <QtCore/QStringListModel>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace {

const Key quickSearchKey = registerSettingsKey("search/quick");
const Key quickSearchHistoryKey = registerSettingsKey("search/history");
// Parent of the stored advanced searches; save gives its children the names search-0, search-1 and
// so on, in the order of the list.
const Key savedSearchesKey = registerSettingsKey("search/saved");

constexpr int quickSearchHistorySize = 32;

// The child keys of the group, each once: two settings stores may both list a key.
QStringList savedSearchKeyNames()
{
    // The names stay in the order in which the settings first report them, and loadSettings
    // creates the items in that same order.
    QStringList names;
    for (const Key& key : Settings::instance()->keys(savedSearchesKey))
        if (!names.contains(key.name()))
            names.append(key.name());
    return names;
}

} // namespace

// Being a QObject lets it serve as context of the lambda connections and as event filter. When it
// is destroyed, Qt ends those connections, so no handler runs on a dead object.
class SearchPage::SearchPagePrivate : public QObject
{
public:
    explicit SearchPagePrivate(SearchPage* owner);

    SearchItem* createItem(const Search::Description& description);
    void setCurrentItem(SearchItem* current);
    void installHistory(const QStringList& list);
    void connectItem(SearchItem* item);

    void clear();
    void save();
    void onAddSearchClicked();
    void onRemoveSearchClicked();
    void onItemHeaderClicked(SearchItem* sender);
    void onAutoname();
    void onTemplateChanged();
    void onMediaSpacesChanged();
    void onSearchCompleted(const Search::Description& id, int results);
    void onQuickSearch();
    void onActuallyQuickSearch();
    void onItemActivated(SearchItem* sender);
    void onItemChanged();

    bool eventFilter(QObject* watched, QEvent* event) override;

    SearchPage* page;
    // The widgets and the layout below belong to the page's Qt object tree; these are plain
    // pointers to them.
    QLineEdit* quickSearchText = nullptr;
    ImageButton* quickSearchButton = nullptr;
    ImageButton* addSearchButton = nullptr;
    ImageButton* removeSearchButton = nullptr;
    QVBoxLayout* itemsLayout = nullptr;
    // Order on screen and order of saving at once: an item's place here decides the number in its
    // settings key.
    QList<SearchItem*> items;
    // The names last handed to the items; onMediaSpacesChanged compares against them, and
    // createItem gives them to new items.
    QStringList mediaSpaceNames;
    // Newest first, without repeats of a text searched again. It is replaced as a whole, together
    // with the completer's model.
    QStringList history;
    // Kept so that an item created later gets the same fields as those present at the last
    // template change.
    QList<Quarn::CustomMetaDataFieldData> templateFields;
    // Saved searches that could not be read: kept in the settings as they are, never written over.
    QSet<QString> unreadableKeys;
};

// Runs inside the page's initializer list, when the QWidget part is ready but the page's own d is
// not yet set. It may therefore use page as a plain widget, but must not call page methods that go
// through d.
SearchPage::SearchPagePrivate::SearchPagePrivate(SearchPage* owner)
    : page(owner)
{
    Browser::initSearchPictures();
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("SearchPage"));
    page->resize(459, 376);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName(QStringLiteral("pageLayout"));
    pageLayout->setContentsMargins(0, 0, 0, 0);

    auto* quickRow = new QHBoxLayout;
    quickRow->setObjectName(QStringLiteral("quickRow"));
    quickSearchText = new QLineEdit(page);
    quickSearchText->setObjectName(QStringLiteral("quick_search_text"));
    quickSearchText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    quickRow->addWidget(quickSearchText);
    quickSearchButton = new ImageButton(page);
    quickSearchButton->setObjectName(QStringLiteral("quick_search_button"));
    quickSearchButton->setProperty("image", QPixmap(QStringLiteral(":/search/buttons/quick_search")));
    quickSearchButton->setProperty("pressedImage", QPixmap(QStringLiteral(":/search/buttons/quick_search_on")));
    quickSearchButton->setProperty("hoverImage", QPixmap(QStringLiteral(":/search/buttons/quick_search_hover")));
    quickSearchButton->setProperty("disabledImage", QPixmap(QStringLiteral(":/search/buttons/quick_search_disabled")));
    quickRow->addWidget(quickSearchButton);
    pageLayout->addLayout(quickRow);

    auto* advanced = new QVBoxLayout;
    advanced->setObjectName(QStringLiteral("advanced"));
    advanced->setSpacing(0);
    auto* header = new QFrame(page);
    header->setObjectName(QStringLiteral("frame_header_pagexx"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setFrameShadow(QFrame::Raised);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->setMinimumHeight(30);
    header->setProperty("quarn-frame", QStringLiteral("sunken-top"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setObjectName(QStringLiteral("headerLayout"));
    headerLayout->setSpacing(0);
    // Keeps the left margin the style gives and fixes the other three.
    const QMargins margins = headerLayout->contentsMargins();
    headerLayout->setContentsMargins(margins.left(), 3, 2, 3);
    auto* title = new QLabel(SearchPage::tr("Advanced Search:"), header);
    title->setObjectName(QStringLiteral("searchtitle"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont(QStringLiteral("Arial"));
    title->setFont(titleFont);
    QSizePolicy titlePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The title takes part in sharing out the spare width, which keeps the two buttons at the
    // right edge.
    titlePolicy.setHorizontalStretch(1);
    title->setSizePolicy(titlePolicy);
    headerLayout->addWidget(title);
    headerLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    addSearchButton = new ImageButton(header);
    addSearchButton->setObjectName(QStringLiteral("add_search_button"));
    addSearchButton->setFixedWidth(16);
    addSearchButton->setProperty("image", QPixmap(QStringLiteral(":/buttons/large/add")));
    addSearchButton->setProperty("pressedImage", QPixmap(QStringLiteral(":/buttons/large/add_on")));
    addSearchButton->setProperty("hoverImage", QPixmap(QStringLiteral(":/buttons/large/add_hover")));
    headerLayout->addWidget(addSearchButton);
    headerLayout->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    removeSearchButton = new ImageButton(header);
    removeSearchButton->setObjectName(QStringLiteral("remove_search_button"));
    removeSearchButton->setFixedWidth(16);
    removeSearchButton->setProperty("image", QPixmap(QStringLiteral(":/buttons/large/remove")));
    removeSearchButton->setProperty("pressedImage", QPixmap(QStringLiteral(":/buttons/large/remove_on")));
    removeSearchButton->setProperty("hoverImage", QPixmap(QStringLiteral(":/buttons/large/remove_hover")));
    headerLayout->addWidget(removeSearchButton);
    advanced->addWidget(header);

    auto* contents = new QFrame(page);
    contents->setObjectName(QStringLiteral("search_contents_frame"));
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("contentsLayout"));
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(contents);
    scroll->setObjectName(QStringLiteral("search_scroll_area"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area stretch the contents to its viewport, so the items fill the width and
    // the spacer at the bottom has height to take up.
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* scrollContents = new QFrame;
    scrollContents->setObjectName(QStringLiteral("scrollContents"));
    scrollContents->setFrameShape(QFrame::StyledPanel);
    scrollContents->setFrameShadow(QFrame::Sunken);
    scrollContents->setProperty("quarn-frame", QStringLiteral("sunken-dark"));
    auto* scrollLayout = new QVBoxLayout(scrollContents);
    scrollLayout->setObjectName(QStringLiteral("scrollLayout"));
    scrollLayout->setSpacing(0);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout;
    outer->setObjectName(QStringLiteral("verticalLayout_items_outer"));
    outer->setSpacing(0);
    // The items have a layout of their own inside the outer one, so that addWidget in createItem
    // can simply append and still stay above the spacer.
    itemsLayout = new QVBoxLayout;
    itemsLayout->setObjectName(QStringLiteral("verticalLayout_items"));
    itemsLayout->setSpacing(0);
    outer->addLayout(itemsLayout);
    // Takes the height left over; without it a few items would be spread over the whole area
    // instead of sitting at the top.
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollLayout->addLayout(outer);
    scroll->setWidget(scrollContents);
    contentsLayout->addWidget(scroll);
    advanced->addWidget(contents);
    pageLayout->addLayout(advanced);
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("bottomLayout"));
    pageLayout->addLayout(bottom);

    // The page's controls as a screen reader says them, with their tool tips.
    const std::pair<QWidget*, Widgets::ControlTexts> named[] = {
        {quickSearchText,
         {QT_TRANSLATE_NOOP("SearchPage", "Quick search"),
          QT_TRANSLATE_NOOP("SearchPage", "Words to search for; Return searches")}},
        {quickSearchButton,
         {QT_TRANSLATE_NOOP("SearchPage", "Search"),
          QT_TRANSLATE_NOOP("SearchPage", "Search the media library for the words typed beside")}},
        {addSearchButton,
         {QT_TRANSLATE_NOOP("SearchPage", "Add search"), QT_TRANSLATE_NOOP("SearchPage", "Add an advanced search")}},
        {removeSearchButton,
         {QT_TRANSLATE_NOOP("SearchPage", "Remove search"),
          QT_TRANSLATE_NOOP("SearchPage", "Remove the chosen advanced search")}},
    };
    // QT_TRANSLATE_NOOP only marks the texts for translation and leaves them as they are, so the
    // context given here has to match the one they were marked with.
    for (const auto& [control, texts] : named)
        Widgets::applyControlTexts(control, "SearchPage", texts);

    // A click searches at once, while Return in the line goes through onQuickSearch, which waits
    // for the next turn of the event loop.
    connect(quickSearchButton, &QPushButton::clicked, this, [this] { onActuallyQuickSearch(); });
    connect(quickSearchText, &QLineEdit::returnPressed, this, [this] { onQuickSearch(); });
    connect(addSearchButton, &QPushButton::clicked, this, [this] { onAddSearchClicked(); });
    connect(removeSearchButton, &QPushButton::clicked, this, [this] { onRemoveSearchClicked(); });
    auto* autoname = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), quickSearchText);
    // The shortcut works only while the focus is in the quick search line or a child of it, so the
    // same keys stay free for the rest of the window.
    autoname->setContext(Qt::WidgetWithChildrenShortcut);
    autoname->setAutoRepeat(false);
    connect(autoname, &QShortcut::activated, this, [this] { onAutoname(); });
    connect(&Storage::Server::instance(), &Storage::Server::mediaSpacesChanged, this,
            [this] { onMediaSpacesChanged(); });
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, this, [this] { onTemplateChanged(); });
    connect(Search::ResultsNotifier::instance(), &Search::ResultsNotifier::searchCompleted, this,
            [this](const Search::Description& id, int results) { onSearchCompleted(id, results); });
    // Needed for the Down key, which eventFilter turns into opening the history.
    quickSearchText->installEventFilter(this);
    // Fetches the fields for the first time. The list of items is still empty here, so this only
    // fills templateFields for the items to come.
    onTemplateChanged();
}

// The lambdas hold the bare item pointer. That works because the item is also the sender: its
// connections end when it is deleted.
void SearchPage::SearchPagePrivate::connectItem(SearchItem* item)
{
    connect(item, &SearchItem::headerClicked, this, [this, item] { onItemHeaderClicked(item); });
    connect(item, &SearchItem::activated, this, [this, item] { onItemActivated(item); });
    connect(item, &SearchItem::changed, this, [this] { onItemChanged(); });
}

// Builds an item, connects it and appends it to layout and list, but neither selects nor saves it;
// that is left to the caller. The new item is created under the page and moves to the scroll
// contents when the layout takes it.
SearchItem* SearchPage::SearchPagePrivate::createItem(const Search::Description& description)
{
    auto* item = new SearchItem(page);
    item->setMediaSpaces(mediaSpaceNames);
    item->setTemplateFields(templateFields);
    item->setDescription(description);
    // Connected only after the item is filled, so a change signal from filling it cannot reach
    // save. During loadSettings such a save would see a partly filled list and remove the stored
    // searches not yet loaded.
    connectItem(item);
    itemsLayout->addWidget(item);
    items.append(item);
    return item;
}

// Leaves at most one item active, which onRemoveSearchClicked relies on to find its target. A null
// pointer deactivates all of them. Nothing is saved, as the choice is not part of the stored
// state.
void SearchPage::SearchPagePrivate::setCurrentItem(SearchItem* current)
{
    if (current)
        current->setActive(true);
    for (SearchItem* item : qAsConst(items))
        if (item != current)
            item->setActive(false);
}

void SearchPage::SearchPagePrivate::installHistory(const QStringList& list)
{
    QCompleter* completer = quickSearchText->completer();
    if (!completer) {
        completer = new QCompleter(quickSearchText);
        quickSearchText->setCompleter(completer);
    }
    // Set on each call, not just for a new completer, because eventFilter may have switched the
    // mode to unfiltered.
    completer->setCompletionMode(QCompleter::PopupCompletion);
    // The completer deletes the model it parents when it gets another.
    completer->setModel(new QStringListModel(list, completer));
}

void SearchPage::SearchPagePrivate::clear()
{
    qDeleteAll(items);
    items.clear();
}

// Writes all items under consecutive numbers and then removes the keys left over. With search-1
// unreadable and three items, the names are search-0, search-2 and search-3: the second item first
// gets 1, finds it taken and moves on to 2. If one item is then removed, the next save writes 0
// and 2 and deletes search-3.
void SearchPage::SearchPagePrivate::save()
{
    Settings* settings = Settings::instance();
    // Starts as every stored name; each name written below is taken out, so what remains belongs
    // to no item.
    QStringList left = savedSearchKeyNames();
    int position = 0;
    for (SearchItem* item : qAsConst(items)) {
        QString name = QStringLiteral("search-%1").arg(position++);
        while (unreadableKeys.contains(name))
            name = QStringLiteral("search-%1").arg(position++);
        const Key key = Key::join(savedSearchesKey, registerSettingsKey(name));
        left.removeAll(name);
        qCDebug(Browser::lcSearchPage) << " - saving:" << name;
        // Uses the form meant for storing, which keeps rows that have a field but are not filled
        // in; description() would lose them.
        settings->setValue(key, QVariant::fromValue(item->descriptionToSave()));
    }
    for (const QString& name : qAsConst(left)) {
        // An unreadable search has no item and so remains in this list; without the check it would
        // be deleted.
        if (unreadableKeys.contains(name))
            continue;
        qCDebug(Browser::lcSearchPage) << " - removing:" << name;
        settings->remove(Key::join(savedSearchesKey, registerSettingsKey(name)));
    }
}

// Names the new search one above the largest number that ends an existing name: with "Search 2"
// and "Holiday 7" it becomes "Search 8". Names without a number at the end count as 0, so an empty
// list gives "Search 1". Counting the items instead could repeat a name after a removal.
void SearchPage::SearchPagePrivate::onAddSearchClicked()
{
    int largest = 0;
    static const QRegularExpression trailingNumber(QStringLiteral("(\\d+)$"));
    for (SearchItem* item : qAsConst(items)) {
        const QRegularExpressionMatch found = trailingNumber.match(item->name());
        // toInt gives 0 for digits too large for an int, so such a name does not affect the
        // result.
        if (found.hasMatch())
            largest = qMax(largest, found.captured(1).toInt());
    }
    itemsLayout->setEnabled(false);
    setCurrentItem(createItem(Search::Description(SearchPage::tr("Search %1").arg(largest + 1))));
    itemsLayout->setEnabled(true);
    save();
}

// Removes the active item and selects a neighbour. Without an active item it does nothing.
void SearchPage::SearchPagePrivate::onRemoveSearchClicked()
{
    SearchItem* removed = nullptr;
    for (SearchItem* item : qAsConst(items)) {
        if (item->isActive()) {
            removed = item;
            break;
        }
    }
    if (!removed)
        return;
    // Taken before the removal, since the following item then moves into this place. Of A, B and
    // C, removing B at 1 selects C, now at 1; removing C at 2 leaves two items, so 2 is out of
    // range and the last one, B, is selected.
    const int position = items.indexOf(removed);
    // Has to leave the list before it is deleted, as save and setCurrentItem go through the list
    // and call into each item.
    items.removeAll(removed);
    delete removed;
    save();
    itemsLayout->setEnabled(false);
    if (items.isEmpty())
        setCurrentItem(nullptr);
    else
        setCurrentItem(position < items.size() ? items.at(position) : items.last());
    itemsLayout->setEnabled(true);
}

void SearchPage::SearchPagePrivate::onItemHeaderClicked(SearchItem* sender)
{
    if (!items.contains(sender))
        return;
    itemsLayout->setEnabled(false);
    setCurrentItem(sender);
    itemsLayout->setEnabled(true);
}

void SearchPage::SearchPagePrivate::onAutoname()
{
    // Replaces the whole text with today's date as eight digits, year first and without
    // separators. No search is started; the user can still edit the text.
    quickSearchText->setText(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
}

void SearchPage::SearchPagePrivate::onTemplateChanged()
{
    const Quarn::CustomConfiguration configuration = CustomUI::instance()->currentConfiguration();
    // Without a valid configuration the items get an empty list instead of keeping the fields of
    // the former template.
    templateFields = configuration.isValid() ? configuration.allFields() : QList<Quarn::CustomMetaDataFieldData>();
    for (SearchItem* item : qAsConst(items)) {
        // Rebuilding the rows must not save the page.
        item->blockSignals(true);
        item->setTemplateFields(templateFields);
        item->blockSignals(false);
    }
}

void SearchPage::SearchPagePrivate::onMediaSpacesChanged()
{
    QStringList names;
    for (const Quarn::MediaSpaceData& space : Storage::Server::instance().mediaSpaces())
        names.append(space.name());
    // The comparison includes the order, so a mere reordering counts as a change. An equal list
    // ends here and spares the items an update.
    if (names == mediaSpaceNames)
        return;
    mediaSpaceNames = names;
    for (SearchItem* item : qAsConst(items))
        item->setMediaSpaces(names);
}

void SearchPage::SearchPagePrivate::onSearchCompleted(const Search::Description& id, int results)
{
    qCDebug(Browser::lcSearchPage) << "onSearchCompleted:" << id << results;
}

void SearchPage::SearchPagePrivate::onQuickSearch()
{
    // Enter searches on the next turn, after the line edit and its completer have finished with the key.
    QTimer::singleShot(0, this, [this] { onActuallyQuickSearch(); });
}

// Runs the trimmed text as a quick search and moves it to the front of the history: after a, b, c,
// searching b gives b, a, c. Blank text neither searches nor touches the settings.
void SearchPage::SearchPagePrivate::onActuallyQuickSearch()
{
    const QString text = quickSearchText->text().trimmed();
    if (text.isEmpty())
        return;
    Settings* settings = Settings::instance();
    settings->setValue(quickSearchKey, text);
    QStringList updated = history;
    updated.removeAll(text);
    updated.prepend(text);
    // A loop rather than a single removal, because a history read from the settings may be longer
    // than the limit.
    while (updated.size() > quickSearchHistorySize)
        updated.removeLast();
    // Repeating the latest search leaves the list as it was, so neither the settings nor the
    // completer's model are replaced.
    if (updated != history) {
        history = updated;
        settings->setValue(quickSearchHistoryKey, history);
        installHistory(history);
    }
    qCDebug(Browser::lcSearchPage) << "quick Search:" << text;
    // The configuration is asked for at this moment, so the search uses the template current when
    // it starts.
    emit page->search(Search::Description(text, CustomUI::instance()->currentConfiguration().data()));
}

// Stores the page first and then runs the sender's search. The stored form keeps unfinished rows,
// while the one that runs leaves them out.
void SearchPage::SearchPagePrivate::onItemActivated(SearchItem* sender)
{
    save();
    if (!items.contains(sender))
        return;
    const Search::Description description = sender->description();
    // With no row filled in there is no filter left, and nothing is emitted instead of a search
    // without criteria.
    if (!description.root.filters.isEmpty())
        emit page->search(description);
}

void SearchPage::SearchPagePrivate::onItemChanged()
{
    save();
}

// Handles the Down key in the quick search line and passes everything else on.
bool SearchPage::SearchPagePrivate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != quickSearchText || event->type() != QEvent::KeyPress
        || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down)
        return QObject::eventFilter(watched, event);
    if (QCompleter* completer = quickSearchText->completer()) {
        // An empty line has no beginning to match against, so the whole history is offered.
        if (quickSearchText->text().isEmpty())
            completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        completer->complete();
    }
    // The key counts as used up even when there is no completer yet, so the line edit does not see
    // it.
    return true;
}

SearchPage::SearchPage(QWidget* parent)
    : QWidget(parent)
    , d(new SearchPagePrivate(this))
{
    // There may be no splash screen, for example when the page is created after start-up.
    if (SplashScreen* splash = SplashScreen::instance())
        splash->setMessage(tr("Initializing Search..."));
    const QResource style(QStringLiteral(":/vaulk/style"));
    // A style sheet set on the page also applies to its children, including search items added
    // later.
    if (style.isValid())
        setStyleSheet(QString::fromUtf8(getResourceData(style)));
}

// Defined here because unique_ptr needs the complete private class to delete it. That object goes
// before QWidget deletes the child widgets, so signals from dying items no longer reach it.
SearchPage::~SearchPage() = default;

// Meant to run once per page, before the user can change anything: items are appended to the list,
// so a second call would show each saved search twice.
void SearchPage::loadSettings()
{
    Settings* settings = Settings::instance();
    const QString quick = settings->value(quickSearchKey).toString();
    // With nothing stored, the line keeps the text it has.
    if (!quick.isEmpty())
        d->quickSearchText->setText(quick);
    d->history = settings->value(quickSearchHistoryKey).toStringList();
    d->installHistory(d->history);
    const int descriptionType = qMetaTypeId<Search::Description>();
    for (const QString& name : savedSearchKeyNames()) {
        qCDebug(Browser::lcSearchPage) << " - loading:" << name;
        QVariant value = settings->value(Key::join(savedSearchesKey, registerSettingsKey(name)));
        // A value may already hold a description or come in another stored form. In the second
        // case convert changes this local copy in place and returns false on failure; the stored
        // value stays untouched.
        if (value.userType() != descriptionType && !value.convert(descriptionType)) {
            qCWarning(Browser::lcSearchPage)
                << "SearchPage::loadSettings: cannot read the saved search under" << name << "- it is kept as it is";
            // Remembered so that save skips this name when numbering the items and when removing
            // leftovers.
            d->unreadableKeys.insert(name);
            continue;
        }
        d->createItem(value.value<Search::Description>());
    }
    // Reached when nothing is stored and also when no saved search could be read.
    if (d->items.isEmpty()) {
        // As the add button does it, but nothing is stored until the user changes something.
        d->itemsLayout->setEnabled(false);
        d->setCurrentItem(d->createItem(Search::Description(tr("Search %1").arg(1))));
        d->itemsLayout->setEnabled(true);
    } else {
        d->setCurrentItem(d->items.first());
    }
}

void SearchPage::setQuickSearchFocus(bool focus)
{
    if (focus)
        d->quickSearchText->setFocus(Qt::OtherFocusReason);
}
