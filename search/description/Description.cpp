/*
 * Builds search trees from typed text or a media space, and streams them in a versioned format.
 * Typed text passes through three stages: quick-search tags are cut out and choose the kinds of
 * record, the rest is parsed into tokens, and each token becomes a child node that looks for it in
 * the text fields of those kinds. Reading accepts the two older, flat stream layouts as well as
 * the current tree.
 */
#include "search/description/Description.h"

#include "records/custom/CustomMetaDataConfigurationData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "search/SearchLogging.h"
#include "search/description/SearchStreamLists.h"
#include "search/text/SearchText.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

namespace Search {

namespace {

// The version that operator<< writes. A change to the layout needs a new number and its own case
// in operator>>, with the old cases kept so that stored searches stay readable.
constexpr qint32 descriptionStreamVersion = 3;

// The custom text fields of the template that extend one kind of record, as search fields of a group.
QList<SearchField> customTextFields(const Quarn::CustomMetaDataConfigurationData& customTemplate, int extends,
                                    Group group)
{
    QList<SearchField> fields;
    for (const Quarn::CustomMetaDataFieldData& field : customTemplate.fields()) {
        if (field.extends() == extends && field.type() == QMetaType::QString)
            fields.append(SearchField(group, field.dbKey(), field.type()));
    }
    return fields;
}

// What a tag in the typed text selects: the mask becomes searchTypes, and the four flags decide
// which fields the tokens are looked for in.
struct QuickSearchTag
{
    const char* tag;
    int mask;
    bool clips;
    bool logs;
    bool sequences;
    bool images;
};

// Tested in this order: a later tag overrides an earlier one, wherever they stand in the text.
const QuickSearchTag quickSearchTags[] = {
    {"#marker", SEARCH_MARKERS, false, false, false, false},
    {"#clip", SEARCH_CLIPS, true, false, false, false},
    {"#subclip", SEARCH_LOGS, false, true, false, false},
    {"#sequences", SEARCH_SEQUENCES, false, false, true, false},
    {"#images", SEARCH_IMAGES, false, false, false, true},
};

// Registers the types during static initialisation, so that no explicit call at start-up is
// needed.
[[maybe_unused]] const bool searchMetaTypesRegistered = (registerSearchMetaTypes(), true);

} // namespace

// The stream operators let a QVariant holding one of these types be written to and read from a
// QDataStream. Calling this again is harmless, as Qt keeps the existing registration.
void registerSearchMetaTypes()
{
    qRegisterMetaType<SearchField>("Search::SearchField");
    qRegisterMetaType<Filter>("Search::Filter");
    qRegisterMetaType<SearchNode>("Search::SearchNode");
    qRegisterMetaType<Description>("Search::Description");
    qRegisterMetaTypeStreamOperators<SearchField>("Search::SearchField");
    qRegisterMetaTypeStreamOperators<Filter>("Search::Filter");
    qRegisterMetaTypeStreamOperators<SearchNode>("Search::SearchNode");
    qRegisterMetaTypeStreamOperators<Description>("Search::Description");
}

Description::Description(const QString& searchName)
    : name(searchName)
{}

Description::Description(const Quarn::MediaSpaceData& mediaSpace)
{
    root.filters.append(Filter(MEDIA_SPACES_UUIDS, EQUAL_TO, QStringList{mediaSpace.uuid().toString()}));
}

Description::Description(const QString& typed, const Quarn::CustomMetaDataConfigurationData& customTemplate)
{
    QString text = typed;
    bool clips = true;
    bool logs = true;
    bool sequences = true;
    bool images = true;
    // In "#images #clip beach" both tags are removed; the images row is tested last, so its mask
    // and flags stand, and "beach" is left for the parser. Without a tag all four flags stay true
    // and searchTypes keeps its default.
    for (const QuickSearchTag& tag : quickSearchTags) {
        const QString word = QLatin1String(tag.tag);
        if (!text.contains(word))
            continue;
        text.remove(word);
        searchTypes = tag.mask;
        clips = tag.clips;
        logs = tag.logs;
        sequences = tag.sequences;
        images = tag.images;
    }

    const ParsedText parsed = parseSearchText(text);
    qCDebug(lcSearchText) << "Description: tokens" << parsed.tokens << ruleAsString(parsed.rule);

    QList<SearchField> fields;
    // Comments and the custom asset fields are shared by three kinds, so they are added once here
    // rather than in each branch below, which would repeat filters.
    if (sequences || clips || images) {
        fields.append(SearchField(COMMENTS));
        fields += customTextFields(customTemplate, Quarn::CustomMetaDataFieldData::ExtendsAssets, SEARCH_ASSETS);
    }
    if (sequences) {
        for (Field field : {SEQUENCE_NAME, SEQUENCE_ENTRY_NAME, SEQUENCE_ENTRY_COMMENTS})
            fields.append(SearchField(field));
    }
    if (clips || images) {
        for (Field field : {FILENAME, DIR, CLIPNAME, PROJECT, TAPE, SCENE, TAKE})
            fields.append(SearchField(field));
    }
    if (logs) {
        fields.append(SearchField(LOG_COMMENT));
        fields.append(SearchField(LOG_NAME));
        fields += customTextFields(customTemplate, Quarn::CustomMetaDataFieldData::ExtendsLogs, SEARCH_LOGS);
    }

    // The parsed rule joins the tokens, while MATCH_ANY joins the fields within one token. Without
    // tags or custom fields each token gets 1 + 3 + 7 + 2 = 13 filters, and a hit in one of them
    // satisfies its node. Text without tokens leaves the root without children.
    root.rule = parsed.rule;
    for (const QString& token : parsed.tokens) {
        const Keyword keyword(token, CONTAINS);
        SearchNode node;
        node.rule = MATCH_ANY;
        for (const SearchField& field : qAsConst(fields))
            node.filters.append(Filter(field, keyword.match, keyword.text));
        root.children.append(node);
    }
}

// Works on a copy: only the tree is replaced, while name, uuid and searchTypes carry over.
Description Description::expandKeywords() const
{
    Description expanded = *this;
    expanded.root = root.expandKeywords();
    return expanded;
}

} // namespace Search

QDataStream& operator<<(QDataStream& stream, const Search::Description& description)
{
    // The version must come first, since the reader picks the layout by it. searchTypes is not
    // written, so reading leaves the target's mask as it was.
    return stream << Search::descriptionStreamVersion << description.name << description.uuid << description.root;
}

QDataStream& operator>>(QDataStream& stream, Search::Description& description)
{
    qint32 version = 0;
    stream >> version;
    // A stream that ends before the version leaves the description untouched.
    if (stream.status() != QDataStream::Ok)
        return stream;
    switch (version) {
    case 1:
    // Both old layouts hold a name, one rule and a flat filter list, which go into the root node.
    // Version 2 adds the uuid at the end; for version 1 the target keeps the uuid it had.
    case 2: {
        qint32 rule = 0;
        stream >> description.name >> rule;
        description.root.rule = Search::Rule(rule);
        Search::Internal::readSearchList(stream, description.root.filters);
        if (version == 2)
            stream >> description.uuid;
        break;
    }
    case 3:
        stream >> description.name >> description.uuid >> description.root;
        break;
    default:
        // Written by a newer program: the reader must not take it for an empty search.
        stream.setStatus(QDataStream::ReadCorruptData);
        break;
    }
    return stream;
}

QDebug operator<<(QDebug debug, const Search::Description& description)
{
    // Restores the caller's spacing and quoting settings once this text is written.
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "Description:\nname" << description.name << "\nSearch:\n" << description.root;
    return debug;
}
