/*
 * Looks up elements, texts and attributes by name in an XmlTree, and reads the version from the
 * tree or a DOM document. Names are first turned into the tree's numbers, so elements are compared
 * as integers. Index gathers the first position and count of several names in one pass, which its
 * queries then reuse.
 */
#include "assetio/XmlRecordReaders.h"

#include "assetio/AssetXml.h"

#include <algorithm>

namespace AssetIO {

int DomRoad::version() const
{
    return xmlVersion(m_document);
}

TreeRoad::Index::Index(const XmlTree& tree, int top, std::initializer_list<QLatin1String> names)
    : m_tree(tree)
{
    m_found.reserve(int(names.size()));
    for (const QLatin1String name : names)
        m_found.append({name, tree.nameNumber(name), -1, 0});
    // Starts past top, so top itself is not counted even when it bears a listed name.
    for (int below = top + 1, end = tree.end(top); below < end; ++below) {
        const int number = tree.nameOf(below);
        for (Found& found : m_found) {
            if (found.number == number) {
                // Only the first match sets the position: matches at 4 and 9 leave first 4 and
                // count 2.
                if (found.count++ == 0)
                    found.first = below;
                break;
            }
        }
    }
}

int TreeRoad::Index::first(QLatin1String name) const
{
    return find(name).first;
}

int TreeRoad::Index::count(QLatin1String name) const
{
    return find(name).count;
}

QString TreeRoad::Index::text(QLatin1String name) const
{
    const int first = find(name).first;
    return first < 0 ? QString() : m_tree.firstText(first);
}

// A name not given to the constructor gets the shared default entry, without a search of the tree;
// being static, it outlives the call.
const TreeRoad::Index::Found& TreeRoad::Index::find(QLatin1String name) const
{
    static const Found none;
    const auto found
        = std::find_if(m_found.cbegin(), m_found.cend(), [name](const Found& each) { return each.name == name; });
    return found == m_found.cend() ? none : *found;
}

int TreeRoad::version() const
{
    // As xmlVersion reads the root's attribute: 0 when missing or not a number.
    bool ok = false;
    const int version = m_tree.attribute(0, m_tree.nameNumber(QStringLiteral("version"))).toInt(&ok, 10);
    return ok ? version : 0;
}

int TreeRoad::childNamed(int element, const QString& tag) const
{
    // A negative number means the tree holds no such name, so the search is skipped.
    const int name = m_tree.nameNumber(tag);
    return name < 0 ? -1 : m_tree.childNamed(element, name);
}

QString TreeRoad::textBelow(int element, const QString& tag) const
{
    const int name = m_tree.nameNumber(tag);
    const int found = name < 0 ? -1 : m_tree.firstBelow(element, name);
    return found < 0 ? QString() : m_tree.firstText(found);
}

QString TreeRoad::attribute(int element, const QString& name) const
{
    const int number = m_tree.nameNumber(name);
    return number < 0 ? QString() : m_tree.attribute(element, number);
}

} // namespace AssetIO
