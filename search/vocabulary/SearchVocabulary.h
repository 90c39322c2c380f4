#pragma once

#include "records/search/SearchFields.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The closed sets of names in which searches are expressed besides the fields (records/search): the
// search types, the match operators, the kinds of media item and the combination rules. The names are
// what travels in JSON; every lookup of a value outside its table warns and gives a fixed fallback.
namespace Search {

// The kinds of item a search covers; single bits, 1023 for all of them.
enum Group : int {
    SEARCH_NONE = 0,
    SEARCH_FILES = 1,
    SEARCH_CLIPS = 2,
    SEARCH_LOGS = 4,
    SEARCH_MARKERS = 8,
    SEARCH_SEQUENCES = 16,
    SEARCH_IMAGES = 32,
    SEARCH_ASSETS = 64,
    SEARCH_SUBCLIPS = 128,
    SEARCH_SEQUENCE_MARKERS = 256,
    SEARCH_INGEST_CHANNEL = 512,
    SEARCH_ALL_FIELDS = 1023
};

// The match operators; a filter holds exactly one.
enum Match : int {
    MATCH_NONE = 0,
    CONTAINS = 1,
    EQUAL_TO = 2,
    BEGINS_WITH = 4,
    ENDS_WITH = 8,
    LESS_THAN = 16,
    GREATER_THAN = 32,
    IS_NOT_EQUAL_TO = 64,
    GREATER_THAN_EQUAL_TO = 128,
    LESS_THAN_EQUAL_TO = 256,
    CONTAINS_WORD = 512,
    IS_OLDER_THAN = 1024,
    IS_NEWER_THAN = 2048,
    DOES_NOT_CONTAIN = 4096,
    EARLIER_THAN = 8192,
    EARLIER_THAN_EQUAL_TO = 16384,
    LATER_THAN = 32768,
    LATER_THAN_EQUAL_TO = 65536
};

// The kinds of media item; filters on MEDIA_TYPE carry their identifiers.
enum ItemType : int {
    ITEM_VIDEO = 1,
    ITEM_AUDIO = 2,
    ITEM_IMAGE_SEQUENCE = 3,
    ITEM_IMAGE = 4,
    ITEM_FILE = 5,
    ITEM_SEQUENCE = 6,
    ITEM_LOG_ENTRY = 7
};

// How the criteria of one node combine.
enum Rule : int { MATCH_ALL = 0, MATCH_ANY = 1 };

} // namespace Search

// The meta-type id of a field's values for import mapping; 0 with a warning for fields without one.
int fieldAsMetaType(Search::Field field);
// The name of one group value ("SEARCH_FILES"); "Unknown Group" for any other combination.
QString groupsAsString(int group);
// "CONTAINS"; "Unknown Match" for a value outside the table.
QString matchAsString(Search::Match match);
// The names in the same order, each unknown one as "Unknown Match".
QStringList matchAsString(const QList<Search::Match>& matches);
// "video"; "unknown" for a value outside the table.
QString itemTypeAsString(Search::ItemType type);
QStringList itemTypeAsString(const QList<Search::ItemType>& types);
// "MATCH_ALL" or "MATCH_ANY"; "Unknown Rule" for any other.
QString ruleAsString(Search::Rule rule);
// The translated user texts in order ("Video"), "Unknown" for a value outside the table.
QStringList itemTypeAsUserString(const QList<Search::ItemType>& types);
// 1 to 7, ascending.
QList<Search::ItemType> allItemTypes();
