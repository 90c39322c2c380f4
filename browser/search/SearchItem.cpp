/*
 * Builds a collapsible search entry: a header with name, start and settings buttons above a
 * details panel of criterion rows and a match choice. User actions on rows, name or match box end
 * in changed(), while the start button, a header double-click or a row's own activation end in
 * activated(). The private object builds the widgets and keeps the row list, which describe() and
 * summary() read afresh at every call, so no separate model has to be kept in step. Loading a
 * description replaces the rows without emitting changed(). At least one row remains once
 * construction is done.
 */
#include "browser/search/SearchItem.h"

#include "browser/BrowserLogging.h"
#include "browser/search/SearchFieldWidget.h"
#include "browser/search/SearchPictures.h"
#include "core/image/Resources.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QDebug>
#include <QtCore/QResource>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

SearchItemHeader::SearchItemHeader(QWidget* parent)
    : QFrame(parent)
{}

// Reacts to the press, not the release, and to whichever button was pressed. Qt delivers a press
// before a double-click, so double-clicking the header gives clicked() first and doubleClicked()
// after it.
void SearchItemHeader::mousePressEvent(QMouseEvent* event)
{
    emit clicked();
    QFrame::mousePressEvent(event);
}

void SearchItemHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit doubleClicked();
    QFrame::mouseDoubleClickEvent(event);
}

// A QObject so that it can be the context of the lambda connections, which Qt then drops when this
// object is destroyed.
class SearchItem::SearchItemPrivate : public QObject
{
public:
    explicit SearchItemPrivate(SearchItem* owner);

    SearchFieldWidget* makeRow();
    void restyleRows();
    void updateTooltip();
    Search::Description describe(bool complete) const;

    void onAddFieldClicked();
    void onRemoveFieldClicked();
    void onFieldChanged();
    void addSearchField();
    void onSettingsClicked(bool checked);
    void onMatchActivated();
    void onJobNameEditingFinished();

    SearchItem* item;
    SearchItemHeader* header = nullptr;
    QLabel* headerIcon = nullptr;
    QLineEdit* searchName = nullptr;
    ImageButton* startButton = nullptr;
    ImageButton* settingsButton = nullptr;
    QFrame* detailsFrame = nullptr;
    QVBoxLayout* rowsLayout = nullptr;
    QComboBox* comboBoxMatch = nullptr;
    // In display order, and without ownership: the widgets belong to the details frame through the
    // layout. A pointer has to leave this list before or together with its widget, since
    // restyleRows(), describe() and summary() dereference all entries.
    QList<SearchFieldWidget*> rows;
    bool active = false;
    // Kept, like the media space names below, so that rows made later start with the same choices
    // as the existing ones.
    QList<Quarn::CustomMetaDataFieldData> templateFields;
    QStringList mediaSpaceNames;
};

// Runs while SearchItem's d is still being initialised, so nothing here may call name(), summary()
// or another item method that goes through d. That is why the first row is added by the SearchItem
// constructor instead.
SearchItem::SearchItemPrivate::SearchItemPrivate(SearchItem* owner)
    : item(owner)
{
    Browser::initSearchPictures();
    item->setObjectName(QStringLiteral("SearchItem"));
    item->resize(522, 273);
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* grid = new QGridLayout(item);
    grid->setObjectName(QStringLiteral("itemLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    header = new SearchItemHeader(item);
    header->setObjectName(QStringLiteral("header_frame"));
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    header->setMaximumHeight(40);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setObjectName(QStringLiteral("headerLayout"));
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(4, 5, 2, 5);
    headerIcon = new QLabel(header);
    headerIcon->setObjectName(QStringLiteral("header_icon"));
    headerIcon->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    headerLayout->addWidget(headerIcon);
    headerLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    searchName = new QLineEdit(header);
    searchName->setObjectName(QStringLiteral("search_name"));
    QSizePolicy namePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    namePolicy.setVerticalStretch(1);
    searchName->setSizePolicy(namePolicy);
    searchName->setAutoFillBackground(false);
    searchName->setProperty("lineWidth", 0);
    headerLayout->addWidget(searchName);
    headerLayout->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    startButton = new ImageButton(header);
    startButton->setObjectName(QStringLiteral("start_button"));
    startButton->setProperty("image", QPixmap(QStringLiteral(":/search/buttons/search")));
    startButton->setProperty("pressedImage", QPixmap(QStringLiteral(":/search/buttons/search_on")));
    startButton->setProperty("hoverImage", QPixmap(QStringLiteral(":/search/buttons/search_hover")));
    startButton->setProperty("disabledImage", QPixmap(QStringLiteral(":/search/buttons/search_disabled")));
    headerLayout->addWidget(startButton);
    headerLayout->addItem(new QSpacerItem(4, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    settingsButton = new ImageButton(header);
    settingsButton->setObjectName(QStringLiteral("settings_button"));
    settingsButton->setCheckable(true);
    settingsButton->setProperty("image", QPixmap(QStringLiteral(":/icons/cogs")));
    settingsButton->setProperty("pressedImage", QPixmap(QStringLiteral(":/icons/cogs_on")));
    settingsButton->setProperty("hoverImage", QPixmap(QStringLiteral(":/icons/cogs_hover")));
    headerLayout->addWidget(settingsButton);
    grid->addWidget(header, 0, 0);

    detailsFrame = new QFrame(item);
    detailsFrame->setObjectName(QStringLiteral("details_frame"));
    detailsFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    detailsFrame->setFrameShape(QFrame::StyledPanel);
    detailsFrame->setFrameShadow(QFrame::Raised);
    auto* detailsLayout = new QVBoxLayout(detailsFrame);
    detailsLayout->setObjectName(QStringLiteral("detailsLayout"));
    detailsLayout->setSpacing(3);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout = new QVBoxLayout;
    rowsLayout->setObjectName(QStringLiteral("rowsLayout"));
    rowsLayout->setSpacing(0);
    detailsLayout->addLayout(rowsLayout);
    auto* matchFrame = new QFrame(detailsFrame);
    matchFrame->setObjectName(QStringLiteral("match_frame"));
    matchFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    matchFrame->setFrameShape(QFrame::NoFrame);
    auto* matchLayout = new QHBoxLayout(matchFrame);
    matchLayout->setObjectName(QStringLiteral("matchLayout"));
    matchLayout->setSpacing(0);
    matchLayout->setContentsMargins(0, 0, 0, 0);
    matchLayout->addItem(new QSpacerItem(413, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* label = new QLabel(SearchItem::tr("Match:"), matchFrame);
    label->setObjectName(QStringLiteral("matchLabel"));
    matchLayout->addWidget(label);
    comboBoxMatch = new QComboBox(matchFrame);
    comboBoxMatch->setObjectName(QStringLiteral("comboBox_match"));
    // The order matters: describe(), summary() and setDescription() take index 0 as All and index
    // 1 as Any.
    comboBoxMatch->addItem(SearchItem::tr("All"));
    comboBoxMatch->addItem(SearchItem::tr("Any"));
    matchLayout->addWidget(comboBoxMatch);
    detailsLayout->addWidget(matchFrame);
    grid->addWidget(detailsFrame, 1, 0);

    label->setBuddy(comboBoxMatch);
    // The search's controls as a screen reader says them; the name field's tool tip is the summary.
    const std::pair<QWidget*, Widgets::ControlTexts> named[] = {
        {searchName, {QT_TRANSLATE_NOOP("SearchItem", "Search name"), nullptr}},
        {startButton,
         {QT_TRANSLATE_NOOP("SearchItem", "Run search"), QT_TRANSLATE_NOOP("SearchItem", "Run this search")}},
        {settingsButton,
         {QT_TRANSLATE_NOOP("SearchItem", "Search rules"),
          QT_TRANSLATE_NOOP("SearchItem", "Show or hide the rules of this search")}},
        {comboBoxMatch,
         {nullptr, QT_TRANSLATE_NOOP("SearchItem", "Whether a clip must match all rules or any of them")}},
    };
    for (const auto& [control, texts] : named)
        Widgets::applyControlTexts(control, "SearchItem", texts);

    connect(header, &SearchItemHeader::clicked, item, &SearchItem::headerClicked);
    connect(header, &SearchItemHeader::doubleClicked, item, &SearchItem::activated);
    // Qt sends editingFinished on Return or loss of focus, not per keystroke and not for
    // setText(), so typing a name is reported once at its end and loading one is not reported.
    connect(searchName, &QLineEdit::editingFinished, this, [this] { onJobNameEditingFinished(); });
    connect(startButton, &QPushButton::clicked, item, &SearchItem::activated);
    // clicked, unlike toggled, is not sent for setChecked(), so setActive(false) can release the
    // button without coming back here.
    connect(settingsButton, &QPushButton::clicked, this, [this](bool checked) { onSettingsClicked(checked); });
    // activated is sent for a user's choice only; setCurrentIndex() in setDescription() stays
    // silent.
    connect(comboBoxMatch, QOverload<int>::of(&QComboBox::activated), this, [this] { onMatchActivated(); });
}

// Appends a row and returns it for setFilter(). The choices are handed over before initialize(),
// so the field list is built once with them, and changed is connected only afterwards. Emits no
// changed() itself; callers acting for the user do that.
SearchFieldWidget* SearchItem::SearchItemPrivate::makeRow()
{
    auto* row = new SearchFieldWidget;
    row->setTemplateFields(templateFields);
    row->setMediaSpaces(mediaSpaceNames);
    row->initialize();
    // The row is created without a parent; the layout gives it to the details frame, which then
    // owns it.
    rowsLayout->addWidget(row);
    connect(row, &SearchFieldWidget::addClicked, this, [this] { onAddFieldClicked(); });
    connect(row, &SearchFieldWidget::removeClicked, this, [this, row] {
        // The sender is known here: the row whose remove button was clicked.
        if (rows.size() <= 1)
            return;
        // The list is updated first, so the summary and the signal that follow no longer count
        // this row. The widget itself must outlive this call, because its own removeClicked signal
        // is still being delivered; deleteLater() waits for the event loop. The last remaining row
        // returns above and reports nothing.
        rows.removeAll(row);
        row->deleteLater();
        restyleRows();
        onRemoveFieldClicked();
    });
    connect(row, &SearchFieldWidget::activated, item, &SearchItem::activated);
    connect(row, &SearchFieldWidget::changed, this, [this] { onFieldChanged(); });
    rows.append(row);
    restyleRows();
    return row;
}

// Recomputes the stripes for all rows because a removal shifts those after it: with rows 0, 1, 2,
// removing row 1 moves the third row to index 1, from even to odd.
void SearchItem::SearchItemPrivate::restyleRows()
{
    for (int i = 0; i < rows.size(); ++i) {
        const bool even = i % 2 == 0;
        rows.at(i)->setProperty("quarn-frame", even ? QStringLiteral("search-even") : QStringLiteral("search-odd"));
        // A style sheet of its own makes the style read the property again.
        rows.at(i)->setStyleSheet(even ? QStringLiteral("even") : QStringLiteral("odd"));
    }
}

void SearchItem::SearchItemPrivate::updateTooltip()
{
    const QString text = item->summary();
    header->setToolTip(text);
    searchName->setToolTip(text);
}

// Reads the criteria from the widgets in display order. With three rows of which one has no value,
// complete = false gives two filters and complete = true keeps all three, provided each has a
// field. The filter list can come out empty.
Search::Description SearchItem::SearchItemPrivate::describe(bool complete) const
{
    Search::Description description;
    description.name = item->name();
    description.root.rule = comboBoxMatch->currentIndex() == 1 ? Search::MATCH_ANY : Search::MATCH_ALL;
    for (SearchFieldWidget* row : rows) {
        const Search::Filter filter = row->filter(complete);
        qCDebug(Browser::lcSearchPage) << "filter:" << filter.valueType();
        if (filter.isValid())
            description.root.filters.append(filter);
    }
    return description;
}

void SearchItem::SearchItemPrivate::onAddFieldClicked()
{
    makeRow();
    updateTooltip();
    emit item->changed();
}

void SearchItem::SearchItemPrivate::onRemoveFieldClicked()
{
    updateTooltip();
    emit item->changed();
}

void SearchItem::SearchItemPrivate::onFieldChanged()
{
    qCDebug(Browser::lcSearchPage) << "search field changed" << item->summary();
    updateTooltip();
    emit item->changed();
}

// Adds a blank row silently, for construction and for a description without filters;
// onAddFieldClicked() is the variant that reports a change.
void SearchItem::SearchItemPrivate::addSearchField()
{
    makeRow();
}

// Emits the same signal as a press on the header, after the panel has been shown or hidden, so
// receivers see the new state.
void SearchItem::SearchItemPrivate::onSettingsClicked(bool checked)
{
    settingsButton->setChecked(checked);
    detailsFrame->setVisible(checked);
    emit item->headerClicked();
}

void SearchItem::SearchItemPrivate::onMatchActivated()
{
    updateTooltip();
    emit item->changed();
}

// The tool tip is left alone because summary() doesn't contain the name.
void SearchItem::SearchItemPrivate::onJobNameEditingFinished()
{
    emit item->changed();
}

SearchItem::SearchItem(QWidget* parent)
    : QFrame(parent)
    , d(new SearchItemPrivate(this))
{
    setActive(false);
    d->addSearchField();
    const QResource style(QStringLiteral(":/search/style"));
    if (style.isValid())
        setStyleSheet(QString::fromUtf8(getResourceData(style)));
}

SearchItem::~SearchItem() = default;

// Deletes the old rows at once rather than through the event loop, so it must not be called from a
// slot running directly on a signal that one of those rows set off.
void SearchItem::setDescription(const Search::Description& description)
{
    d->searchName->setText(description.name);
    qDeleteAll(d->rows);
    // Must come before makeRow(), whose restyleRows() would otherwise touch the deleted rows.
    d->rows.clear();
    for (const Search::Filter& filter : description.root.filters)
        d->makeRow()->setFilter(filter);
    if (d->rows.isEmpty())
        d->addSearchField();
    // Zero selects All, any other rule Any.
    d->comboBoxMatch->setCurrentIndex(description.root.rule != 0 ? 1 : 0);
    // Last, since the summary reads both the rows and the match box.
    d->updateTooltip();
}

Search::Description SearchItem::description() const
{
    return d->describe(false);
}

Search::Description SearchItem::descriptionToSave() const
{
    return d->describe(true);
}

// Deactivating also closes the rules; activating leaves them closed until the settings button is
// clicked.
void SearchItem::setActive(bool active)
{
    d->active = active;
    d->headerIcon->setPixmap(
        QPixmap(active ? QStringLiteral(":/search/icon_active") : QStringLiteral(":/search/icon")));
    d->header->setProperty("active", active);
    // The call counts, not its text: it makes the style evaluate the "active" property again, so
    // it has to follow setProperty().
    d->header->setStyleSheet(QStringLiteral("foo"));
    if (!active) {
        d->settingsButton->setChecked(false);
        d->detailsFrame->hide();
    }
}

bool SearchItem::isActive() const
{
    return d->active;
}

void SearchItem::setTemplateFields(const QList<Quarn::CustomMetaDataFieldData>& fields)
{
    d->templateFields = fields;
    for (SearchFieldWidget* row : qAsConst(d->rows))
        row->setTemplateFields(fields);
}

// Sorts a copy by the user's locale, so that names differing in case or accents fall where a
// reader expects them. The comparison must stay strict (< 0), as std::sort requires.
void SearchItem::setMediaSpaces(const QStringList& names)
{
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    d->mediaSpaceNames = sorted;
    for (SearchFieldWidget* row : qAsConst(d->rows))
        row->setMediaSpaces(sorted);
}

QString SearchItem::name() const
{
    return d->searchName->text().trimmed();
}

// A single row gives just its own text, which may be empty. Otherwise the rule comes first and
// blank rows are skipped: texts "A", "" and "B" with Any give "Match any of:", "A" and "B" on
// three lines. The number of rows decides, not how many are filled in, so two rows with one blank
// still get the heading.
QString SearchItem::summary() const
{
    if (d->rows.size() == 1)
        return d->rows.first()->text();
    QStringList lines;
    for (SearchFieldWidget* row : qAsConst(d->rows)) {
        const QString text = row->text();
        if (!text.isEmpty())
            lines.append(text);
    }
    const QString rule = d->comboBoxMatch->currentIndex() == 1 ? tr("Match any of:") : tr("Match all of:");
    return rule + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}
