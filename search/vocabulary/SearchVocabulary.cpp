/*
 * Gives the values of the search vocabulary their texts: identifiers for groups, matches and
 * rules, lower-case words for item types and translated labels for the user. Groups and matches
 * are looked up in two static maps, item types and rules in switches. A value without an entry is
 * logged as a warning and answered with a placeholder. The list overloads convert value by value
 * and keep order and length, so the text at an index belongs to the value at that index. Nothing
 * here writes to the maps once they are built, so lookups take no lock.
 */
#include "search/vocabulary/SearchVocabulary.h"

#include "records/mapping/FieldValueType.h"
#include "search/SearchLogging.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QMap>

namespace {

// Filled once before main runs and only read afterwards, from any thread.
const QMap<int, QString>& groupNames()
{
    // Only an exact number is found; a value is not taken apart into several groups. A group
    // without a line here gets the placeholder of groupsAsString.
    static const QMap<int, QString> names{
        {Search::SEARCH_NONE, QStringLiteral("SEARCH_NONE")},
        {Search::SEARCH_FILES, QStringLiteral("SEARCH_FILES")},
        {Search::SEARCH_CLIPS, QStringLiteral("SEARCH_CLIPS")},
        {Search::SEARCH_LOGS, QStringLiteral("SEARCH_LOGS")},
        {Search::SEARCH_MARKERS, QStringLiteral("SEARCH_MARKERS")},
        {Search::SEARCH_SEQUENCES, QStringLiteral("SEARCH_SEQUENCES")},
        {Search::SEARCH_IMAGES, QStringLiteral("SEARCH_IMAGES")},
        {Search::SEARCH_ASSETS, QStringLiteral("SEARCH_ASSETS")},
        {Search::SEARCH_SUBCLIPS, QStringLiteral("SEARCH_SUBCLIPS")},
        {Search::SEARCH_SEQUENCE_MARKERS, QStringLiteral("SEARCH_SEQUENCE_MARKERS")},
        {Search::SEARCH_INGEST_CHANNEL, QStringLiteral("SEARCH_INGEST_CHANNEL")},
        {Search::SEARCH_ALL_FIELDS, QStringLiteral("SEARCH_ALL_FIELDS")},
    };
    return names;
}

const QMap<int, QString>& matchNames()
{
    // A match without a line here still compiles, but matchAsString then answers it with the
    // placeholder and a warning.
    static const QMap<int, QString> names{
        {Search::MATCH_NONE, QStringLiteral("MATCH_NONE")},
        {Search::CONTAINS, QStringLiteral("CONTAINS")},
        {Search::EQUAL_TO, QStringLiteral("EQUAL_TO")},
        {Search::BEGINS_WITH, QStringLiteral("BEGINS_WITH")},
        {Search::ENDS_WITH, QStringLiteral("ENDS_WITH")},
        {Search::LESS_THAN, QStringLiteral("LESS_THAN")},
        {Search::GREATER_THAN, QStringLiteral("GREATER_THAN")},
        {Search::IS_NOT_EQUAL_TO, QStringLiteral("IS_NOT_EQUAL_TO")},
        {Search::GREATER_THAN_EQUAL_TO, QStringLiteral("GREATER_THAN_EQUAL_TO")},
        {Search::LESS_THAN_EQUAL_TO, QStringLiteral("LESS_THAN_EQUAL_TO")},
        {Search::CONTAINS_WORD, QStringLiteral("CONTAINS_WORD")},
        {Search::IS_OLDER_THAN, QStringLiteral("IS_OLDER_THAN")},
        {Search::IS_NEWER_THAN, QStringLiteral("IS_NEWER_THAN")},
        {Search::DOES_NOT_CONTAIN, QStringLiteral("DOES_NOT_CONTAIN")},
        {Search::EARLIER_THAN, QStringLiteral("EARLIER_THAN")},
        {Search::EARLIER_THAN_EQUAL_TO, QStringLiteral("EARLIER_THAN_EQUAL_TO")},
        {Search::LATER_THAN, QStringLiteral("LATER_THAN")},
        {Search::LATER_THAN_EQUAL_TO, QStringLiteral("LATER_THAN_EQUAL_TO")},
    };
    return names;
}

// Built during static initialisation, as the lookups may be used from other threads at once.
[[maybe_unused]] const bool vocabularyTablesBuilt = (groupNames(), matchNames(), true);

} // namespace

// Passes on the answer of fieldValueType unchanged, so a field's type is decided there and not in
// this vocabulary.
int fieldAsMetaType(Search::Field field)
{
    return Search::fieldValueType(field);
}

// Takes a plain int, so a number that is no Group can arrive; the warning then carries that
// number.
QString groupsAsString(int group)
{
    // The iterator tells a miss from a hit, where value() would answer a miss with an empty string
    // and no warning.
    const auto found = groupNames().constFind(group);
    if (found == groupNames().constEnd()) {
        qCWarning(Search::lcSearch) << "groupsAsString: unknown Group:" << group;
        return QStringLiteral("Unknown Group");
    }
    return *found;
}

QString matchAsString(Search::Match match)
{
    const auto found = matchNames().constFind(match);
    if (found == matchNames().constEnd()) {
        qCWarning(Search::lcSearch) << "matchAsString: unknown Match:" << int(match);
        return QStringLiteral("Unknown Match");
    }
    return *found;
}

// An unknown match still adds its placeholder, so the list is never shorter than the one given.
QStringList matchAsString(const QList<Search::Match>& matches)
{
    QStringList names;
    names.reserve(matches.size());
    for (Search::Match match : matches)
        names.append(matchAsString(match));
    return names;
}

QString itemTypeAsString(Search::ItemType type)
{
    // Each case returns, so control passes the switch only for a value without a case. With no
    // default label, compilers that check switches over enums can report an enumerator left out.
    switch (type) {
    case Search::ITEM_VIDEO:
        return QStringLiteral("video");
    case Search::ITEM_AUDIO:
        return QStringLiteral("audio");
    case Search::ITEM_IMAGE_SEQUENCE:
        return QStringLiteral("image_sequence");
    case Search::ITEM_IMAGE:
        return QStringLiteral("image");
    case Search::ITEM_FILE:
        return QStringLiteral("file");
    case Search::ITEM_SEQUENCE:
        return QStringLiteral("sequence");
    case Search::ITEM_LOG_ENTRY:
        return QStringLiteral("log_entry");
    }
    qCWarning(Search::lcSearch) << "itemTypeAsString: unknown ItemType:" << int(type);
    return QStringLiteral("unknown");
}

QStringList itemTypeAsString(const QList<Search::ItemType>& types)
{
    QStringList names;
    names.reserve(types.size());
    for (Search::ItemType type : types)
        names.append(itemTypeAsString(type));
    return names;
}

// The texts are translated at the time of the call; a list made before a change of language keeps
// its old texts.
QStringList itemTypeAsUserString(const QList<Search::ItemType>& types)
{
    QStringList texts;
    texts.reserve(types.size());
    for (Search::ItemType type : types) {
        // Stays null when no case fits, which is how the check after the switch knows an unknown
        // type.
        const char* text = nullptr;
        switch (type) {
        case Search::ITEM_VIDEO:
            // The macro only marks the literal for the translation tools and leaves it as it is;
            // the lookup happens at the end of the loop. Both must name the context "QObject", or
            // the lookup misses the entry and shows the English text.
            text = QT_TRANSLATE_NOOP("QObject", "Video");
            break;
        case Search::ITEM_AUDIO:
            text = QT_TRANSLATE_NOOP("QObject", "Audio");
            break;
        case Search::ITEM_IMAGE_SEQUENCE:
            text = QT_TRANSLATE_NOOP("QObject", "Image Sequence");
            break;
        case Search::ITEM_IMAGE:
            text = QT_TRANSLATE_NOOP("QObject", "Image");
            break;
        case Search::ITEM_FILE:
            text = QT_TRANSLATE_NOOP("QObject", "File");
            break;
        case Search::ITEM_SEQUENCE:
            text = QT_TRANSLATE_NOOP("QObject", "Sequence");
            break;
        case Search::ITEM_LOG_ENTRY:
            // The user reads "Marker" where itemTypeAsString says "log_entry", so the two texts
            // cannot stand in for each other.
            text = QT_TRANSLATE_NOOP("QObject", "Marker");
            break;
        }
        // Must come before the translation, which needs a text. "Unknown" is marked as well, so
        // the placeholder is translated like the others.
        if (!text) {
            qCWarning(Search::lcSearch) << "itemTypeAsUserString: unknown ItemType:" << int(type);
            text = QT_TRANSLATE_NOOP("QObject", "Unknown");
        }
        texts.append(QCoreApplication::translate("QObject", text));
    }
    return texts;
}

// Written out by hand, so a new item type has to be added here as well as in both switches above.
// The list is returned by value, so a caller may change its own.
QList<Search::ItemType> allItemTypes()
{
    return {Search::ITEM_VIDEO, Search::ITEM_AUDIO,    Search::ITEM_IMAGE_SEQUENCE, Search::ITEM_IMAGE,
            Search::ITEM_FILE,  Search::ITEM_SEQUENCE, Search::ITEM_LOG_ENTRY};
}

QString ruleAsString(Search::Rule rule)
{
    // As with the item types, the lines after the switch are reached only by a number that is
    // neither rule, for instance one cast to Rule.
    switch (rule) {
    case Search::MATCH_ALL:
        return QStringLiteral("MATCH_ALL");
    case Search::MATCH_ANY:
        return QStringLiteral("MATCH_ANY");
    }
    qCWarning(Search::lcSearch) << "ruleAsString: unknown Rule:" << int(rule);
    return QStringLiteral("Unknown Rule");
}
