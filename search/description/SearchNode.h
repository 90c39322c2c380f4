#pragma once

#include "search/description/Filter.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QVariantMap>

class QDataStream;
class QDebug;

namespace Search {

// A tree of criteria: the node's own filters and its sub-trees, combined by its rule. The program
// builds nodes that hold filters or children at each level, not both.
class SearchNode
{
public:
    // Same filters and children in order (recursively) and the same rule.
    bool operator==(const SearchNode& other) const;
    bool operator!=(const SearchNode& other) const { return !(*this == other); }

    // It has filters or children.
    bool isValid() const { return !filters.isEmpty() || !children.isEmpty(); }
    // The node's own filters on this field id, in order; children are not searched.
    QList<Filter> filtersOf(Field field) const;
    bool hasFilterOn(Field field) const;
    // "filters" and "children" when not empty, "combine" always.
    QVariantMap toJSON(int flags = 0) const;
    // A copy in which every EQUAL_TO text that holds separators (" OR ", " AND " ...) has become a
    // child node of its alternatives.
    SearchNode expandKeywords() const;

    QList<Filter> filters;
    QList<SearchNode> children;
    Rule rule = MATCH_ALL;
};

} // namespace Search

Q_DECLARE_METATYPE(Search::SearchNode)

// Version 1: the version, the rule, the filters, the children. Reading understands version 1 only and
// refuses trees nested deeper than any the program makes.
QDataStream& operator<<(QDataStream& stream, const Search::SearchNode& node);
QDataStream& operator>>(QDataStream& stream, Search::SearchNode& node);
QDebug operator<<(QDebug debug, const Search::SearchNode& node);
