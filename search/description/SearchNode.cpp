/*
 * Implements the criteria tree: comparison, lookup of filters, JSON output, keyword expansion and
 * streaming. Nearly all of it is recursive, with each node handling its own filters and handing
 * its children to the same operation. Expansion builds a new tree and leaves the source as it was.
 * Reading from a stream counts its nesting per thread, so that the depth of the input cannot run
 * away with the stack.
 */
#include "search/description/SearchNode.h"

#include "search/description/SearchStreamLists.h"
#include "search/text/SearchText.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

namespace Search {

namespace {

// Each node writes this number, children included, so a change of layout needs a new number and a
// reader that still knows the old one.
constexpr qint32 nodeStreamVersion = 1;
// Far deeper than a search the program builds (a quick search is three levels after expansion); a
// stream nesting further is damaged or hostile, and reading it on would exhaust the stack.
constexpr int maxNodeDepth = 64;
// Number of node reads now in progress on this thread; being thread-local, reads on other threads
// do not add to it.
thread_local int nodeReadDepth = 0;

} // namespace

bool SearchNode::operator==(const SearchNode& other) const
{
    return rule == other.rule && filters == other.filters && children == other.children;
}

QList<Filter> SearchNode::filtersOf(Field field) const
{
    QList<Filter> found;
    for (const Filter& filter : filters)
        if (filter.field.field == field)
            found.append(filter);
    return found;
}

bool SearchNode::hasFilterOn(Field field) const
{
    for (const Filter& filter : filters)
        if (filter.field.field == field)
            return true;
    return false;
}

QVariantMap SearchNode::toJSON(int flags) const
{
    QVariantMap map;
    if (!filters.isEmpty()) {
        QVariantList list;
        list.reserve(filters.size());
        for (const Filter& filter : filters)
            list.append(filter.toJSON(flags));
        map.insert(QStringLiteral("filters"), list);
    }
    if (!children.isEmpty()) {
        QVariantList list;
        list.reserve(children.size());
        for (const SearchNode& child : children)
            list.append(child.toJSON(flags));
        map.insert(QStringLiteral("children"), list);
    }
    map.insert(QStringLiteral("combine"), ruleAsString(rule));
    return map;
}

SearchNode SearchNode::expandKeywords() const
{
    // A node without filters has no text to split, so it keeps its rule and shape and only its
    // children are expanded.
    if (filters.isEmpty()) {
        SearchNode expanded;
        expanded.rule = rule;
        for (const SearchNode& child : children)
            expanded.children.append(child.expandKeywords());
        return expanded;
    }

    QList<Filter> kept;
    QList<SearchNode> alternatives;
    for (const Filter& filter : filters) {
        // Numbers, dates and other operators are left alone, since only an exact match on text is
        // read as a list of alternatives.
        if (filter.match == EQUAL_TO && filter.value.userType() == QMetaType::QString) {
            const KeywordText parsed = parseSearchTextForKeywords(filter.value.toString().trimmed());
            // Fewer than two keywords means there was nothing to split; the filter is then kept
            // with its original, untrimmed value.
            if (parsed.keywords.size() >= 2) {
                SearchNode node;
                node.rule = parsed.rule;
                for (const QString& keyword : parsed.keywords) {
                    // Copying the filter keeps its field and operator, so a title equal to "red OR
                    // blue" becomes one node with two filters on that title, "red" and "blue".
                    Filter alternative = filter;
                    alternative.value = keyword;
                    node.filters.append(alternative);
                }
                alternatives.append(node);
                continue;
            }
        }
        kept.append(filter);
    }
    // Nothing was split, so the node goes back as it is, without an extra level.
    if (alternatives.isEmpty())
        return *this;

    // The children a node had beside its filters (never built by the program) are expanded and kept
    // after the new ones, so that nothing of the search is lost.
    QList<SearchNode> expandedChildren;
    for (const SearchNode& child : children)
        expandedChildren.append(child.expandKeywords());

    SearchNode expanded;
    expanded.rule = rule;
    if (kept.isEmpty()) {
        expanded.children = alternatives + expandedChildren;
        return expanded;
    }
    // Filters and children go into separate nodes, as a node should not hold both. Under
    // MATCH_ALL, A equal to "x OR y" with B equal to "z" gives a root with two children: one
    // holding B, the other holding a node with A equal to "x" and A equal to "y".
    SearchNode keptNode;
    keptNode.rule = rule;
    keptNode.filters = kept;
    SearchNode newNode;
    newNode.rule = rule;
    newNode.children = alternatives + expandedChildren;
    expanded.children = {keptNode, newNode};
    return expanded;
}

} // namespace Search

QDataStream& operator<<(QDataStream& stream, const Search::SearchNode& node)
{
    stream << Search::nodeStreamVersion << qint32(node.rule);
    Search::Internal::writeSearchList(stream, node.filters);
    Search::Internal::writeSearchList(stream, node.children);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Search::SearchNode& node)
{
    qint32 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version != Search::nodeStreamVersion)
        return stream;
    // The root is read at depth 0, so 64 nested levels are accepted and the 65th fails the stream.
    // The test stands before the increment, so that each increment is matched by the decrement
    // below.
    if (Search::nodeReadDepth >= Search::maxNodeDepth) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    ++Search::nodeReadDepth;
    qint32 rule = 0;
    stream >> rule;
    node.rule = Search::Rule(rule);
    Search::Internal::readSearchList(stream, node.filters);
    // This calls the operator again for each child. If a child fails, the list readers on the way
    // out each clear their children, so no half-read list remains.
    Search::Internal::readSearchList(stream, node.children);
    --Search::nodeReadDepth;
    return stream;
}

QDebug operator<<(QDebug debug, const Search::SearchNode& node)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "Node:  " << ruleAsString(node.rule) << "OF:\n\n";
    // Filters are printed only for a node without children; a node with both shows just its
    // children.
    if (!node.children.isEmpty() || node.filters.isEmpty()) {
        for (const Search::SearchNode& child : node.children)
            debug << "  " << child << '\n';
    } else {
        for (const Search::Filter& filter : node.filters)
            debug << "    " << filter << '\n';
    }
    return debug;
}
