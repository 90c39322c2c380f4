/*
 * Runs one rule of a search: a field, an operator and a value, read out as a Search::Filter or as
 * a line of text. buildFieldList fills the list of fields, and setFilter puts a filter into the
 * controls. Choosing a field picks the editor and the operators, and choosing an operator may swap
 * the date editor. User changes end in onFieldValueChanged, which compares the row's filter with
 * the last one and emits changed() only when it differs. The entries of the field box and of
 * choices run in parallel, so both have to be rebuilt together.
 */
#include "browser/search/SearchFieldWidget.h"

#include "assets/custom/CustomUI.h"
#include "browser/BrowserLogging.h"
#include "browser/search/SearchPictures.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "media/encoding/Encoding.h"
#include "records/custom/CustomMetaDataFieldValuesData.h"
#include "records/search/SearchFields.h"
#include "search/vocabulary/SearchVocabulary.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/metadata/CustomUIWidget.h"

#include <QtCore/QDate>
#include <QtCore/QDebug>
#include <QtCore/QSet>
#include <QtCore/QSignalBlocker>
#include <QtGui/QColor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <climits>

namespace {

// Read anew in each buildFieldList, so a changed setting shows the next time the list is built.
const Key customFieldsFirstKey = registerSettingsKey("mediabrowser/custom-fields-first");

// The editor codes the row treats apart: line edit, time edit, date edit, colour button, file size.
constexpr int searchTextEditor = QMetaType::QString;
constexpr int searchTimeEditor = QMetaType::QTime;
constexpr int searchDateEditor = QMetaType::QDate;
constexpr int searchColourEditor = QMetaType::QColor;
constexpr int searchFileSizeEditor = 1025;

// One row of the table below. The name is kept as source text and translated in buildFieldList,
// because the table is set up before a translator can be installed.
struct FixedSearchChoice
{
    Search::Field field;
    const char* name;
    int editorType;
};

// The fields every row offers, with the kind of editor each gets.
const FixedSearchChoice fixedSearchChoices[] = {
    {Search::CLIPNAME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Clipname"), QMetaType::QString},
    {Search::COMMENTS, QT_TRANSLATE_NOOP("SearchFieldWidget", "Comments"), QMetaType::QString},
    {Search::PROJECT, QT_TRANSLATE_NOOP("SearchFieldWidget", "Project"), QMetaType::QString},
    {Search::TAPE, QT_TRANSLATE_NOOP("SearchFieldWidget", "Tape"), QMetaType::QString},
    {Search::SCENE, QT_TRANSLATE_NOOP("SearchFieldWidget", "Scene"), QMetaType::QString},
    {Search::TAKE, QT_TRANSLATE_NOOP("SearchFieldWidget", "Take"), QMetaType::QString},
    {Search::LOG_COLOR, QT_TRANSLATE_NOOP("SearchFieldWidget", "Marker colour"), QMetaType::QColor},
    {Search::LOG_COMMENT, QT_TRANSLATE_NOOP("SearchFieldWidget", "Marker description"), QMetaType::QString},
    {Search::LOG_NAME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Marker name"), QMetaType::QString},
    {Search::LOG_RATING, QT_TRANSLATE_NOOP("SearchFieldWidget", "Marker rating"), QMetaType::Int},
    {Search::LOG_IN_TIME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Marker in time"), QMetaType::QTime},
    {Search::LOG_OUT_TIME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Marker out time"), QMetaType::QTime},
    {Search::LOG_APPROVED, QT_TRANSLATE_NOOP("SearchFieldWidget", "Marker approved"), QMetaType::Bool},
    {Search::FILENAME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Filename"), QMetaType::QString},
    {Search::DIR, QT_TRANSLATE_NOOP("SearchFieldWidget", "Path"), QMetaType::QString},
    {Search::CAPTURED, QT_TRANSLATE_NOOP("SearchFieldWidget", "Captured"), QMetaType::QDate},
    {Search::CAPTURED_TIME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Captured time"), QMetaType::QDateTime},
    {Search::CREATED, QT_TRANSLATE_NOOP("SearchFieldWidget", "Created"), QMetaType::QDate},
    {Search::CREATED_TIME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Created time"), QMetaType::QDateTime},
    {Search::MODIFIED, QT_TRANSLATE_NOOP("SearchFieldWidget", "Modified"), QMetaType::QDate},
    {Search::MODIFIED_TIME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Modified time"), QMetaType::QDateTime},
    {Search::CLIP_START_TIME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Clip start time"), QMetaType::QTime},
    {Search::CLIP_END_TIME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Clip end time"), QMetaType::QTime},
    {Search::MEDIA_SPACES_NAMES, QT_TRANSLATE_NOOP("SearchFieldWidget", "Media Space"), QMetaType::QString},
    {Search::ARCHIVE_DATE, QT_TRANSLATE_NOOP("SearchFieldWidget", "Archive Date"), QMetaType::QDate},
    {Search::ARCHIVE_TYPE, QT_TRANSLATE_NOOP("SearchFieldWidget", "Archive Type"), QMetaType::QStringList},
    {Search::STATUS, QT_TRANSLATE_NOOP("SearchFieldWidget", "Status"), QMetaType::QStringList},
    {Search::ARCHIVE_TAPE, QT_TRANSLATE_NOOP("SearchFieldWidget", "Archive Tape"), QMetaType::QString},
    {Search::VIDEO_CODEC, QT_TRANSLATE_NOOP("SearchFieldWidget", "Video Codec"), QMetaType::QStringList},
    {Search::VIDEO_CODEC_TYPE, QT_TRANSLATE_NOOP("SearchFieldWidget", "Video Codec Type"), QMetaType::QStringList},
    {Search::FILE_TYPE, QT_TRANSLATE_NOOP("SearchFieldWidget", "File Type"), QMetaType::QString},
    {Search::FILE_EXT, QT_TRANSLATE_NOOP("SearchFieldWidget", "File Extension"), QMetaType::QString},
    {Search::FILE_SIZE, QT_TRANSLATE_NOOP("SearchFieldWidget", "File Size"), QMetaType::ULongLong},
    {Search::FRAME_WIDTH, QT_TRANSLATE_NOOP("SearchFieldWidget", "Frame Width"), QMetaType::Int},
    {Search::FRAME_HEIGHT, QT_TRANSLATE_NOOP("SearchFieldWidget", "Frame Height"), QMetaType::Int},
    {Search::FRAME_RATE, QT_TRANSLATE_NOOP("SearchFieldWidget", "Frame Rate"), QMetaType::QStringList},
    {Search::SEQUENCE_ENTRY_COMMENTS, QT_TRANSLATE_NOOP("SearchFieldWidget", "Sequence comments"), QMetaType::QString},
    {Search::SEQUENCE_NAME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Sequence Name"), QMetaType::QString},
    {Search::SEQUENCE_ENTRY_NAME, QT_TRANSLATE_NOOP("SearchFieldWidget", "Sequence entry name"), QMetaType::QString},
    {Search::HAS_ASSET_ASSOCIATIONS, QT_TRANSLATE_NOOP("SearchFieldWidget", "Has asset associations"), QMetaType::Bool},
    {Search::HAS_A_PROXY, QT_TRANSLATE_NOOP("SearchFieldWidget", "Has a proxy"), QMetaType::Bool},
    {Search::IN_A_SEQUENCE, QT_TRANSLATE_NOOP("SearchFieldWidget", "Is in a sequence"), QMetaType::Bool},
    {Search::IS_PLACEHOLDER, QT_TRANSLATE_NOOP("SearchFieldWidget", "Is a placeholder"), QMetaType::Bool},
};

// The names of the video encodings, without empty names and "Unknown", each once, in text order.
QStringList searchVideoCodecNames()
{
    // The names go straight into the editor's list of values, so a doubled name would be offered
    // twice. The linear contains() check keeps the first and drops the rest.
    QStringList names;
    for (const Media::Encoding& encoding : Media::Encoding::all()) {
        const QString name = encoding.name();
        if (!name.isEmpty() && name != QLatin1String("Unknown") && !names.contains(name))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The eight marker colours in their order; the first is the default.
QList<QColor> searchMarkerColours()
{
    return {QColor(Qt::red),  QColor(QStringLiteral("orange")), QColor(Qt::yellow), QColor(Qt::green), QColor(Qt::cyan),
            QColor(Qt::blue), QColor(Qt::darkMagenta),          QColor(Qt::magenta)};
}

QString searchColourName(const QColor& colour)
{
    // The table holds source texts and the translation happens on each call, so the static list
    // does not freeze the language of the first call. The names are those of the marker palette:
    // dark magenta reads "purple" and magenta "pink".
    static const QList<QPair<QColor, const char*>> names = {
        {QColor(Qt::red), QT_TRANSLATE_NOOP("SearchFieldWidget", "red")},
        {QColor(QStringLiteral("orange")), QT_TRANSLATE_NOOP("SearchFieldWidget", "orange")},
        {QColor(Qt::yellow), QT_TRANSLATE_NOOP("SearchFieldWidget", "yellow")},
        {QColor(Qt::green), QT_TRANSLATE_NOOP("SearchFieldWidget", "green")},
        {QColor(Qt::cyan), QT_TRANSLATE_NOOP("SearchFieldWidget", "cyan")},
        {QColor(Qt::blue), QT_TRANSLATE_NOOP("SearchFieldWidget", "blue")},
        {QColor(Qt::darkMagenta), QT_TRANSLATE_NOOP("SearchFieldWidget", "purple")},
        {QColor(Qt::magenta), QT_TRANSLATE_NOOP("SearchFieldWidget", "pink")},
        {QColor(Qt::white), QT_TRANSLATE_NOOP("SearchFieldWidget", "white")},
        {QColor(Qt::black), QT_TRANSLATE_NOOP("SearchFieldWidget", "black")},
    };
    for (const auto& name : names)
        if (name.first == colour)
            return SearchFieldWidget::tr(name.second);
    // A colour outside the table is shown in the form "#rrggbb", so the text is not left empty.
    return colour.name();
}

// A relative date holds an amount as a date counted from 1 January 1900: the day it reaches back to.
QDate searchRelativeDate(const QDate& amount)
{
    // The days are taken off first, then months, then years. QDate shortens a day that a month
    // does not have, so another order could end on a different date.
    return QDate::currentDate()
        .addDays(1 - amount.day())
        .addMonths(1 - amount.month())
        .addYears(-(amount.year() % 100));
}

} // namespace

// Holds the row's controls and state. It has no Q_OBJECT, so signals reach it through lambdas and
// its texts are translated by SearchFieldWidget::tr.
class SearchFieldWidget::SearchFieldWidgetPrivate : public QObject
{
public:
    explicit SearchFieldWidgetPrivate(SearchFieldWidget* row);

    void buildFieldList();
    // Turns a custom field into a choice; buildFieldList and setFilter both use it, so a stub
    // added later is equal to a regular choice.
    FieldChoice templateChoice(const Quarn::CustomMetaDataFieldData& field) const;
    // Points into choices, so the result must not be used after anything that rebuilds or extends
    // that list.
    const FieldChoice* currentChoice() const;
    static int editorCode(const FieldChoice& choice);
    void replaceEditor(int code, bool relative);
    void fillOperators(const FieldChoice& choice);
    void swapDateEditor(const FieldChoice& choice);
    Search::Match currentMatch() const;

    void onCurrentFieldChanged();
    void onFieldValueChanged();
    void onCurrentMatchChanged();

    SearchFieldWidget* row;
    QComboBox* field = nullptr;
    QComboBox* match = nullptr;
    QHBoxLayout* fieldValueLayout = nullptr;
    ImageButton* add = nullptr;
    ImageButton* remove = nullptr;
    // Entry i belongs to item i of the field box; currentChoice relies on that.
    QList<FieldChoice> choices;
    // May be null, when no field has been chosen yet or when there is no editor for a type, so
    // each use is checked.
    CustomUIWidget* editor = nullptr;
    // The editor is the relative date editor.
    bool relativeEditor = false;
    // Set while setFilter works the controls, so that the steps in between are not reported as
    // changes by the user.
    bool updating = false;
    // The filter last set or reported. onFieldValueChanged compares with it, and buildFieldList
    // uses it to restore the row.
    Search::Filter currentFilter;
    QList<Quarn::CustomMetaDataFieldData> templateFields;
    QStringList mediaSpaceNames;
    // Until initialize() is called, the setters only store what they get and leave the list of
    // fields alone.
    bool initialised = false;
};

SearchFieldWidget::SearchFieldWidgetPrivate::SearchFieldWidgetPrivate(SearchFieldWidget* owner)
    : row(owner)
{
    Browser::initSearchPictures();
    if (row->objectName().isEmpty())
        row->setObjectName(QStringLiteral("SearchField"));
    row->resize(550, 56);
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName(QStringLiteral("fieldLayout"));
    layout->setSpacing(4);
    layout->setContentsMargins(2, 2, 2, 2);
    field = new QComboBox(row);
    field->setObjectName(QStringLiteral("field"));
    layout->addWidget(field);
    match = new QComboBox(row);
    match->setObjectName(QStringLiteral("match"));
    match->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    match->setMinimumWidth(140);
    layout->addWidget(match);
    fieldValueLayout = new QHBoxLayout;
    fieldValueLayout->setObjectName(QStringLiteral("fieldValueLayout"));
    // The value takes the free width, so that the add and remove buttons line up row under row.
    layout->addLayout(fieldValueLayout, 1);
    layout->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    add = new ImageButton(row);
    add->setObjectName(QStringLiteral("add"));
    add->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    add->setProperty("backgroundImage", QPixmap(QStringLiteral(":/search/plus")));
    add->setProperty("pressedImage", QPixmap(QStringLiteral(":/search/plus_on")));
    layout->addWidget(add);
    remove = new ImageButton(row);
    remove->setObjectName(QStringLiteral("remove"));
    remove->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    remove->setProperty("backgroundImage", QPixmap(QStringLiteral(":/search/minus")));
    remove->setProperty("pressedImage", QPixmap(QStringLiteral(":/search/minus_on")));
    layout->addWidget(remove);
    layout->addItem(new QSpacerItem(0, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The row's controls as a screen reader says them; the value editor is named after its field.
    const std::pair<QWidget*, Widgets::ControlTexts> named[] = {
        {field, {nullptr, QT_TRANSLATE_NOOP("SearchFieldWidget", "The field this rule looks at")}},
        {match, {nullptr, QT_TRANSLATE_NOOP("SearchFieldWidget", "How the field must match the value")}},
        {add,
         {QT_TRANSLATE_NOOP("SearchFieldWidget", "Add rule"), QT_TRANSLATE_NOOP("SearchFieldWidget", "Add a rule")}},
        {remove,
         {QT_TRANSLATE_NOOP("SearchFieldWidget", "Remove rule"),
          QT_TRANSLATE_NOOP("SearchFieldWidget", "Remove this rule")}},
    };
    for (const auto& [control, texts] : named)
        Widgets::applyControlTexts(control, "SearchFieldWidget", texts);

    // The row only passes these clicks on; adding or removing a row is up to whoever holds it.
    connect(add, &QPushButton::clicked, row, &SearchFieldWidget::addClicked);
    connect(remove, &QPushButton::clicked, row, &SearchFieldWidget::removeClicked);
    // Connected after the controls are built. The handlers work on both boxes, so neither may be
    // missing when the first signal arrives.
    connect(field, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { onCurrentFieldChanged(); });
    connect(match, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { onCurrentMatchChanged(); });
}

SearchFieldWidget::FieldChoice
SearchFieldWidget::SearchFieldWidgetPrivate::templateChoice(const Quarn::CustomMetaDataFieldData& templateField) const
{
    FieldChoice choice;
    // A field that extends the logs is searched in the log group, and a field of another kind
    // among the assets.
    const Search::Group group = templateField.extends() == Quarn::CustomMetaDataFieldData::ExtendsLogs
        ? Search::SEARCH_LOGS
        : Search::SEARCH_ASSETS;
    choice.name = templateField.name();
    choice.field = Search::SearchField(group, templateField.dbKey(), templateField.type());
    choice.editorType = templateField.type();
    // A field without allowed values leaves the list empty, and the editor then gets no defaults
    // to offer.
    for (const auto& value : templateField.allowedValues().values())
        choice.values.append(value.value());
    return choice;
}

// Builds the choices from the fixed table and the template's fields, sorts them by their
// translated names, and lets setFilter refill the box. Passing the current filter back in keeps
// the user's rule across the rebuild.
void SearchFieldWidget::SearchFieldWidgetPrivate::buildFieldList()
{
    const bool customFirst = Settings::instance()->value(customFieldsFirstKey, false).toBool();
    choices.clear();
    QList<FieldChoice> fixed;
    for (const FixedSearchChoice& entry : fixedSearchChoices) {
        FieldChoice choice;
        choice.name = SearchFieldWidget::tr(entry.name);
        choice.field = Search::SearchField(entry.field);
        choice.editorType = entry.editorType;
        // Adds what the table cannot hold: the range of a rating and the fixed or looked-up values
        // of the list fields. Fields not named here keep the defaults of FieldChoice.
        switch (entry.field) {
        case Search::LOG_RATING:
            choice.minimum = 1;
            choice.maximum = 5;
            break;
        case Search::MEDIA_SPACES_NAMES:
            // A copy of the names as they are now, which is why setMediaSpaces has to rebuild the
            // list.
            choice.values = mediaSpaceNames;
            break;
        case Search::ARCHIVE_TYPE:
            choice.values = QStringList{QStringLiteral("any"), QStringLiteral("disk"), QStringLiteral("tape")};
            break;
        case Search::STATUS:
            choice.values
                = QStringList{QStringLiteral("online"), QStringLiteral("offline"), QStringLiteral("archived")};
            break;
        case Search::VIDEO_CODEC:
            choice.values = searchVideoCodecNames();
            break;
        case Search::VIDEO_CODEC_TYPE:
            choice.values = Media::Encoding::familyNames();
            break;
        case Search::FRAME_RATE:
            choice.values = QStringList{QStringLiteral("23.98"), QStringLiteral("24"), QStringLiteral("25"),
                                        QStringLiteral("29.97"), QStringLiteral("30"), QStringLiteral("50"),
                                        QStringLiteral("59.94"), QStringLiteral("60")};
            break;
        default:
            break;
        }
        fixed.append(choice);
    }
    QList<FieldChoice> custom;
    for (const Quarn::CustomMetaDataFieldData& templateField : qAsConst(templateFields)) {
        // Fields that extend markers are left out, so a rule cannot be made on them here.
        if (templateField.extends() == Quarn::CustomMetaDataFieldData::ExtendsMarkers)
            continue;
        custom.append(templateChoice(templateField));
    }
    const auto byName
        = [](const FieldChoice& a, const FieldChoice& b) { return QString::localeAwareCompare(a.name, b.name) < 0; };
    // With custom fields first the two groups are sorted apart, so a custom "Zoom" stands above
    // the fixed "Tape"; otherwise all are sorted together and "Tape" comes first. The sort is
    // stable: in the mixed list a fixed field stays ahead of a custom one with the same name.
    if (customFirst) {
        std::stable_sort(custom.begin(), custom.end(), byName);
        std::stable_sort(fixed.begin(), fixed.end(), byName);
        choices = custom + fixed;
    } else {
        choices = fixed + custom;
        std::stable_sort(choices.begin(), choices.end(), byName);
    }
    row->setFilter(currentFilter);
}

const SearchFieldWidget::FieldChoice* SearchFieldWidget::SearchFieldWidgetPrivate::currentChoice() const
{
    const int index = field->currentIndex();
    // The box can be empty, giving -1, or can still hold the items of an earlier list while
    // choices has been rebuilt, so the index is checked at both ends.
    if (index < 0 || index >= choices.size())
        return nullptr;
    const FieldChoice& choice = choices.at(index);
    // A choice without a name or a type counts as no field at all: it gets no operators and no
    // filter.
    if (choice.name.isEmpty() || choice.editorType == 0)
        return nullptr;
    return &choice;
}

int SearchFieldWidget::SearchFieldWidgetPrivate::editorCode(const FieldChoice& choice)
{
    // A custom field is kept out, so that only the built-in file size gets this editor. The
    // operators follow editorType and not this code, so file size still gets the numeric ones.
    if (choice.field.field == Search::FILE_SIZE && !choice.field.isCustom())
        return searchFileSizeEditor;
    // A map has no editor of its own here and is entered as text; fillOperators offers just
    // "contains" for it.
    if (choice.editorType == QMetaType::QVariantMap)
        return searchTextEditor;
    return choice.editorType;
}

void SearchFieldWidget::SearchFieldWidgetPrivate::replaceEditor(int code, bool relative)
{
    // The value typed so far goes with the old editor, so callers that want to keep it must not
    // come here. Deleting a null pointer on the first call is harmless.
    delete editor;
    editor = CustomUIWidget::createFor(code, relative);
    relativeEditor = relative;
    // There may be no editor for the type. The row then has a field but no value, which filter()
    // answers with an empty value.
    if (!editor)
        return;
    // Reads the field box, so the new field has to be current before the editor is replaced;
    // otherwise a screen reader would say the old name.
    if (const FieldChoice* choice = currentChoice())
        editor->setAccessibleName(SearchFieldWidget::tr("%1 value").arg(choice->name));
    connect(editor, &CustomUIWidget::valueChanged, this, [this] { onFieldValueChanged(); });
    fieldValueLayout->addWidget(editor->widget());
}

void SearchFieldWidget::SearchFieldWidgetPrivate::fillOperators(const FieldChoice& choice)
{
    // Clearing and filling would change the current index and run onCurrentMatchChanged halfway
    // through the list. The caller reports the change itself when the list is complete.
    const QSignalBlocker blocker(match);
    match->clear();
    const int type = choice.editorType;
    // A custom field counts as NO_FIELD, so it gets its operators by type alone and is not taken
    // for one of the built-in fields below.
    const Search::Field id = choice.field.isCustom() ? Search::NO_FIELD : choice.field.field;
    QList<QPair<QString, Search::Match>> entries;
    const auto addEntry = [&entries](const char* text, Search::Match value) {
        entries.append(qMakePair(SearchFieldWidget::tr(text), value));
    };
    if (type == QMetaType::QDate || type == QMetaType::QTime || type == QMetaType::QDateTime) {
        addEntry(QT_TR_NOOP("is"), Search::EQUAL_TO);
        addEntry(QT_TR_NOOP("is not"), Search::IS_NOT_EQUAL_TO);
        addEntry(QT_TR_NOOP("later than"), Search::LATER_THAN);
        addEntry(QT_TR_NOOP("later than or equal to"), Search::LATER_THAN_EQUAL_TO);
        addEntry(QT_TR_NOOP("earlier than"), Search::EARLIER_THAN);
        addEntry(QT_TR_NOOP("earlier than or equal to"), Search::EARLIER_THAN_EQUAL_TO);
        // Only plain dates can be compared with an age. These two operators also call for the
        // relative date editor, see swapDateEditor.
        if (type == QMetaType::QDate) {
            addEntry(QT_TR_NOOP("is older than"), Search::IS_OLDER_THAN);
            addEntry(QT_TR_NOOP("is newer than"), Search::IS_NEWER_THAN);
        }
    } else if (type >= QMetaType::Int && type <= QMetaType::Double) {
        addEntry(QT_TR_NOOP("is"), Search::EQUAL_TO);
        addEntry(QT_TR_NOOP("is not"), Search::IS_NOT_EQUAL_TO);
        addEntry(QT_TR_NOOP("less than"), Search::LESS_THAN);
        addEntry(QT_TR_NOOP("greater than"), Search::GREATER_THAN);
    } else if (id == Search::HAS_ASSET_ASSOCIATIONS || id == Search::IN_A_SEQUENCE || id == Search::IN_A_PROJECT
               || id == Search::HAS_A_PROXY) {
        addEntry(QT_TR_NOOP("is"), Search::EQUAL_TO);
    } else if (type == QMetaType::Bool || type == QMetaType::QColor || id == Search::ARCHIVE_TYPE
               || id == Search::VIDEO_CODEC || id == Search::VIDEO_CODEC_TYPE || id == Search::FRAME_RATE
               || id == Search::STATUS) {
        addEntry(QT_TR_NOOP("is"), Search::EQUAL_TO);
        addEntry(QT_TR_NOOP("is not"), Search::IS_NOT_EQUAL_TO);
    } else if (type == QMetaType::QVariantMap) {
        addEntry(QT_TR_NOOP("contains"), Search::CONTAINS);
    } else {
        addEntry(QT_TR_NOOP("is"), Search::EQUAL_TO);
        addEntry(QT_TR_NOOP("is not"), Search::IS_NOT_EQUAL_TO);
        addEntry(QT_TR_NOOP("contains"), Search::CONTAINS);
        addEntry(QT_TR_NOOP("does not contain"), Search::DOES_NOT_CONTAIN);
        addEntry(QT_TR_NOOP("begins with"), Search::BEGINS_WITH);
        addEntry(QT_TR_NOOP("ends with"), Search::ENDS_WITH);
    }
    // The operator's number is stored as item data, since the texts are translated; currentMatch
    // and setFilter go by the number.
    for (const auto& entry : qAsConst(entries))
        match->addItem(entry.first, int(entry.second));
    match->setCurrentIndex(0);
    match->setEnabled(true);
}

Search::Match SearchFieldWidget::SearchFieldWidgetPrivate::currentMatch() const
{
    if (match->currentIndex() < 0)
        return Search::MATCH_NONE;
    return Search::Match(match->currentData().toInt());
}

void SearchFieldWidget::SearchFieldWidgetPrivate::swapDateEditor(const FieldChoice& choice)
{
    if (editorCode(choice) != searchDateEditor || !editor)
        return;
    const Search::Match current = currentMatch();
    // Only these two operators take an amount of time instead of a calendar date.
    const bool relative = current == Search::IS_OLDER_THAN || current == Search::IS_NEWER_THAN;
    // Going from "is older than" to "is newer than" keeps the editor and the amount in it. Going
    // from "is" to "is older than" replaces it, since a date and an amount do not convert into
    // each other.
    if (relative != relativeEditor)
        replaceEditor(searchDateEditor, relative);
}

// Sets up the row for the chosen field in a fixed order: editor, its defaults and range,
// operators, then the report. The report reads editor and operator together, so it must not come
// before both fit the new field.
void SearchFieldWidget::SearchFieldWidgetPrivate::onCurrentFieldChanged()
{
    const FieldChoice* chosen = currentChoice();
    if (!chosen) {
        // Operators belong to a field with a name and a type only.
        const QSignalBlocker blocker(match);
        match->clear();
        match->setEnabled(false);
        return;
    }
    // A copy and not the pointer, because changed() is emitted below and a receiver may set new
    // fields, which clears the list the pointer leads into.
    const FieldChoice choice = *chosen;
    const int code = editorCode(choice);
    // An editor of the right type is kept, for instance the line edit when going from Clipname to
    // Comments. A file size editor and a relative date editor are replaced each time; the second
    // would otherwise stay although the operators start again at "is".
    const bool keep = editor && editor->type() == code && code != searchFileSizeEditor && !relativeEditor;
    if (!keep) {
        replaceEditor(code, false);
        if (!editor)
            return;
    }
    // Without labels the values serve as their own labels.
    editor->setDefaults(choice.values, choice.labels.isEmpty() ? choice.values : choice.labels);
    if (choice.editorType == QMetaType::QDate) {
        editor->setValue(QDate::currentDate());
    } else if (choice.editorType == QMetaType::Int) {
        // A kept spin box must not carry the range of the field shown before.
        if (auto* spin = qobject_cast<QSpinBox*>(editor->widget())) {
            // A limit of -1 stands for no limit. Marker rating sets 1 to 5; going on to Frame
            // Width keeps the spin box and opens it to the full int range, where a width of 1920
            // would otherwise be cut to 5.
            spin->setMinimum(choice.minimum != -1 ? choice.minimum : INT_MIN);
            spin->setMaximum(choice.maximum != -1 ? choice.maximum : INT_MAX);
        }
    } else if (code == searchColourEditor) {
        QVariantList colours;
        for (const QColor& colour : searchMarkerColours())
            colours.append(colour);
        editor->setColors(colours);
        // The first marker colour is set right away, so the row has a valid value before the user
        // picks one.
        editor->setValue(searchMarkerColours().first());
    }
    fillOperators(choice);
    onFieldValueChanged();
    swapDateEditor(choice);
    onFieldValueChanged();
}

void SearchFieldWidget::SearchFieldWidgetPrivate::onCurrentMatchChanged()
{
    onFieldValueChanged();
    if (const FieldChoice* choice = currentChoice())
        swapDateEditor(*choice);
}

void SearchFieldWidget::SearchFieldWidgetPrivate::onFieldValueChanged()
{
    // While setFilter is at work currentFilter already holds the target, and it must not be
    // overwritten by a half-set row.
    if (updating)
        return;
    const Search::Filter now = row->filter(false);
    // Several signals can follow one action, and an incomplete rule reads as an empty filter.
    // Clearing the text of a "contains" rule is therefore reported once, and changes that leave
    // the rule incomplete stay quiet.
    if (now == currentFilter)
        return;
    currentFilter = now;
    emit row->changed();
}

SearchFieldWidget::SearchFieldWidget(QWidget* parent)
    : QFrame(parent)
    , d(new SearchFieldWidgetPrivate(this))
{}

SearchFieldWidget::~SearchFieldWidget() = default;

// May be called before or after initialize(): before, the fields wait for the first build; after,
// the list is rebuilt at once and the current filter is put back.
void SearchFieldWidget::setTemplateFields(const QList<Quarn::CustomMetaDataFieldData>& fields)
{
    d->templateFields = fields;
    if (d->initialised)
        d->buildFieldList();
}

void SearchFieldWidget::setMediaSpaces(const QStringList& names)
{
    d->mediaSpaceNames = names;
    const FieldChoice* choice = d->currentChoice();
    // Gives the names to the open editor first, through the choice that the rebuild below throws
    // away; the pointer must not be used after it.
    if (choice && !choice->field.isCustom() && choice->field.field == Search::MEDIA_SPACES_NAMES && d->editor)
        d->editor->setDefaults(names, names);
    if (d->initialised)
        d->buildFieldList();
}

// Makes the first build and puts in a filter that was set earlier. The field box stays empty until
// this is called.
void SearchFieldWidget::initialize()
{
    d->initialised = true;
    d->buildFieldList();
}

QList<SearchFieldWidget::FieldChoice> SearchFieldWidget::choices() const
{
    return d->choices;
}

// Reads the rule from the controls. With complete false, a rule that cannot be used yet gives an
// empty filter; with true it is returned as it stands, whatever its value.
Search::Filter SearchFieldWidget::filter(bool complete) const
{
    const FieldChoice* choice = d->currentChoice();
    if (!choice) {
        qCWarning(Browser::lcSearchPage) << "SearchFieldWidget::filter: invalid search field";
        return Search::Filter();
    }
    if (!d->editor)
        return Search::Filter(choice->field, Search::EQUAL_TO, QVariant());
    const int code = SearchFieldWidgetPrivate::editorCode(*choice);
    QVariant value = d->editor->value();
    // A line edit's empty text is a value: "is" an empty text is a criterion.
    if (code == searchTextEditor && value.toString().isNull())
        value = QVariant(QStringLiteral(""));
    const Search::Match match = d->currentMatch();
    if (!complete) {
        if (value.isNull())
            return Search::Filter();
        if (code == searchTimeEditor && !value.toTime().isValid())
            return Search::Filter();
        // An empty text makes sense only for "is" and "is not". With "contains" or "begins with"
        // it would match everything, so the rule counts as not filled in.
        if (code == searchTextEditor && value.toString().isEmpty() && match != Search::EQUAL_TO
            && match != Search::IS_NOT_EQUAL_TO)
            return Search::Filter();
    }
    qCDebug(Browser::lcSearchPage) << "filter:" << choice->name << value;
    return Search::Filter(choice->field, match, value);
}

// Puts a filter into the controls in the order field, operator, value, as each step resets the
// next. The argument may be currentFilter itself, as buildFieldList passes it; the updating flag
// keeps onFieldValueChanged from writing to it before its operator and value have been read.
void SearchFieldWidget::setFilter(const Search::Filter& filter)
{
    d->updating = true;
    d->currentFilter = filter;
    // The filter is only remembered here, and initialize() applies it through buildFieldList. The
    // updating flag stays set until then, so the row reports nothing.
    if (!d->initialised)
        return;
    int found = -1;
    for (int i = 0; i < d->choices.size() && found < 0; ++i)
        if (d->choices.at(i).field == filter.field)
            found = i;
    // A stored search may use a custom field that the present template lacks. It is looked up
    // among all known fields and added at the end, outside the sort order; the next rebuild drops
    // it unless the current filter still needs it.
    if (found < 0 && filter.field.isCustom()) {
        for (const Quarn::CustomMetaDataFieldData& known : CustomUI::instance()->allFields()) {
            if (known.dbKey() != filter.field.customKey)
                continue;
            qCDebug(Browser::lcSearchPage) << "search filter is not part of current template - adding stub";
            d->choices.append(d->templateChoice(known));
            found = d->choices.size() - 1;
            break;
        }
    }
    {
        // Refilling the box selects its first item by itself, which would run the field handler
        // for a field nobody chose.
        const QSignalBlocker blocker(d->field);
        d->field->clear();
        for (const FieldChoice& choice : qAsConst(d->choices))
            d->field->addItem(choice.name);
    }
    if (found < 0) {
        // The field is unknown, so the row falls back to the first choice. That is a real change
        // of the rule, so updating is lifted first and changed() can be emitted.
        d->updating = false;
        {
            const QSignalBlocker blocker(d->field);
            d->field->setCurrentIndex(0);
        }
        // Called by hand because the signal is blocked. It could not be relied on anyway: the box
        // sends nothing when the index is already 0.
        d->onCurrentFieldChanged();
        return;
    }
    {
        const QSignalBlocker blocker(d->field);
        d->field->setCurrentIndex(-1);
        d->field->setCurrentIndex(found);
    }
    d->onCurrentFieldChanged();
    // Looked up by number in the list that onCurrentFieldChanged has just filled. An operator that
    // the field does not offer leaves the first one selected and the editor at its default.
    const int matchIndex = d->match->findData(int(filter.match));
    if (matchIndex >= 0) {
        // Through the signal: the date editor follows a relative operator.
        d->match->setCurrentIndex(matchIndex);
        // Comes last, since choosing the field sets a default value and the operator may replace
        // the date editor; a value set earlier would be lost.
        if (d->editor)
            d->editor->setValue(filter.value);
    }
    d->updating = false;
}

// Describes the rule in words, such as "Tape is A001", or gives an empty text when there is no
// usable value. It is stricter than filter(): "is" with an empty text is a valid filter but has no
// description.
QString SearchFieldWidget::text() const
{
    if (!d->editor)
        return QString();
    const FieldChoice* choice = d->currentChoice();
    const QVariant value = d->editor->value();
    if (!choice) {
        qCWarning(Browser::lcSearchPage) << "SearchFieldWidget::filter: invalid search field";
        return QString();
    }
    const int code = SearchFieldWidgetPrivate::editorCode(*choice);
    if (value.isNull() || (code == searchTextEditor && value.toString().isEmpty())
        || (code == searchTimeEditor && !value.toTime().isValid()))
        return QString();
    QString valueText = value.toString();
    const Search::Match match = d->currentMatch();
    if (code == searchColourEditor)
        valueText = searchColourName(value.value<QColor>());
    else if (code == searchDateEditor && (match == Search::IS_OLDER_THAN || match == Search::IS_NEWER_THAN))
        valueText = searchRelativeDate(value.toDate()).toString();
    qCDebug(Browser::lcSearchPage) << "filter:" << choice->name << d->match->currentText() << valueText;
    // The three texts are filled in with one call. With chained calls, a "%2" or "%3" inside a
    // field name would be taken for a place to fill.
    return QStringLiteral("%1 %2 %3").arg(choice->name, d->match->currentText(), valueText);
}
