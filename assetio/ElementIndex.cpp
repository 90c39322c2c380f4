/*
 * Walks the elements below top once in the constructor and keeps the first element and the count
 * for each name asked for; the lookups afterwards read that list alone.
 */
#include "assetio/ElementIndex.h"

#include <QtXml/QDomNode>

#include <algorithm>

namespace AssetIO {

ElementIndex::ElementIndex(const QDomElement& top, std::initializer_list<QLatin1String> names)
{
    m_found.reserve(int(names.size()));
    for (const QLatin1String name : names)
        m_found.append({name, QDomElement(), 0});
    QDomElement current = top.firstChildElement();
    while (!current.isNull()) {
        const QString tag = current.tagName();
        for (Found& found : m_found) {
            if (tag == found.name) {
                if (found.count++ == 0)
                    found.first = current;
                // A name passed twice is counted in its first entry, the one that find returns.
                break;
            }
        }
        // Children come before siblings, which gives document order; climbing ends at top, so its
        // own siblings stay out.
        QDomElement next = current.firstChildElement();
        // No children: the next sibling, else that of the nearest ancestor below top.
        for (QDomElement up = current; next.isNull() && up != top; up = up.parentNode().toElement())
            next = up.nextSiblingElement();
        current = next;
    }
}

QDomElement ElementIndex::first(QLatin1String name) const
{
    return find(name).first;
}

int ElementIndex::count(QLatin1String name) const
{
    return find(name).count;
}

QString ElementIndex::text(QLatin1String name) const
{
    const QDomNode child = first(name).firstChild();
    // Text behind a child element or a comment is not found.
    return child.isText() || child.isCDATASection() ? child.nodeValue() : QString();
}

const ElementIndex::Found& ElementIndex::find(QLatin1String name) const
{
    // Static, because the reference returned for an unknown name must outlive the call.
    static const Found none;
    const auto found
        = std::find_if(m_found.cbegin(), m_found.cend(), [name](const Found& each) { return each.name == name; });
    return found == m_found.cend() ? none : *found;
}

} // namespace AssetIO
