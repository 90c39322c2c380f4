#pragma once

#include "assetio/AssetIOLogging.h"
#include "assetio/ElementIndex.h"
#include "assetio/TimecodeText.h"
#include "assetio/XmlTree.h"
#include "core/xml/XmlReaders.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QDebug>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QVariantMap>
#include <QtCore/QVector>
#include <QtXml/QDomDocument>

#include <initializer_list>

namespace AssetIO {

// The field readers the log entry imports share: the rating (decimal, 3 when not a number, within
// 1 to 5) and the colour by its name (none for an empty or unknown name).
int importedRating(QStringView input);
void setImportedColour(Quarn::LogEntryData& entry, const QString& text);

// The records of an XML document are made by one set of readers from either road: a DOM tree, or an
// XmlTree of a plain document. A road gives the elements named a tag below an element (or in the
// whole document) in document order, an ElementIndex's answers, the direct child of a name, the text
// of an element's first child, the element's whole text and its attributes.
class DomRoad
{
public:
    using Element = QDomElement;
    using Index = ElementIndex;

    explicit DomRoad(const QDomDocument& document = QDomDocument())
        : m_document(document)
    {}

    int version() const;
    template <class Each> void eachInDocument(const QString& tag, Each each) const
    {
        eachOf(m_document.elementsByTagName(tag), each);
    }
    template <class Each> void eachBelow(const QDomElement& top, const QString& tag, Each each) const
    {
        eachOf(top.elementsByTagName(tag), each);
    }
    ElementIndex index(const QDomElement& top, std::initializer_list<QLatin1String> names) const
    {
        return ElementIndex(top, names);
    }
    static bool isNull(const QDomElement& element) { return element.isNull(); }
    static QDomElement childNamed(const QDomElement& element, const QString& tag)
    {
        return childElementNamed(element, tag);
    }
    static QString textBelow(const QDomElement& element, const QString& tag) { return elementText(element, tag); }
    static QString text(const QDomElement& element) { return element.text(); }
    static QString attribute(const QDomElement& element, const QString& name) { return element.attribute(name); }

private:
    template <class Each> static void eachOf(const QDomNodeList& nodes, Each& each)
    {
        for (int i = 0; i < nodes.count(); ++i)
            each(nodes.item(i).toElement());
    }

    QDomDocument m_document;
};

class TreeRoad
{
public:
    using Element = int;

    // ElementIndex's answers from a walk of the elements below one.
    class Index
    {
    public:
        Index(const XmlTree& tree, int top, std::initializer_list<QLatin1String> names);
        int first(QLatin1String name) const;
        int count(QLatin1String name) const;
        QString text(QLatin1String name) const;

    private:
        struct Found
        {
            QLatin1String name;
            int number = -1;
            int first = -1;
            int count = 0;
        };

        const Found& find(QLatin1String name) const;

        const XmlTree& m_tree;
        QVector<Found> m_found;
    };

    explicit TreeRoad(const XmlTree& tree)
        : m_tree(tree)
    {}

    int version() const;
    template <class Each> void eachInDocument(const QString& tag, Each each) const
    {
        eachFrom(-1, m_tree.elementCount(), tag, each);
    }
    template <class Each> void eachBelow(int top, const QString& tag, Each each) const
    {
        eachFrom(top, m_tree.end(top), tag, each);
    }
    Index index(int top, std::initializer_list<QLatin1String> names) const { return Index(m_tree, top, names); }
    static bool isNull(int element) { return element < 0; }
    int childNamed(int element, const QString& tag) const;
    QString textBelow(int element, const QString& tag) const;
    QString text(int element) const { return m_tree.text(element); }
    QString attribute(int element, const QString& name) const;

private:
    template <class Each> void eachFrom(int top, int end, const QString& tag, Each& each) const
    {
        const int name = m_tree.nameNumber(tag);
        if (name < 0)
            return;
        for (int element = top + 1; element < end; ++element) {
            if (m_tree.nameOf(element) == name)
                each(element);
        }
    }

    const XmlTree& m_tree;
};

// Keyed by the "username" attribute when there is one, else by "id"; "value" children give lists.
template <class Road> QVariantMap customFromRoad(const Road& road, const typename Road::Element& element)
{
    QVariantMap values;
    road.eachBelow(element, QStringLiteral("customfield"), [&road, &values](const typename Road::Element& field) {
        QString key = road.attribute(field, QStringLiteral("username"));
        if (key.isEmpty())
            key = road.attribute(field, QStringLiteral("id"));
        if (!key.isEmpty())
            values.insert(key, road.text(field));
        QStringList items;
        road.eachBelow(field, QStringLiteral("value"), [&road, &items](const typename Road::Element& value) {
            const QString item = road.text(value);
            if (!item.isEmpty())
                items.append(item);
        });
        if (!items.isEmpty())
            values.insert(key, items);
    });
    return values;
}

// The steps shared by "logentry" elements and new-form "marker" elements.
template <class Road>
QList<Quarn::LogEntryData> timedEntriesFromRoad(const Road& road, const typename Road::Element& element,
                                                const QString& tag)
{
    QList<Quarn::LogEntryData> entries;
    road.eachBelow(element, tag, [&road, &entries](const typename Road::Element& item) {
        const typename Road::Index below
            = road.index(item,
                         {QLatin1String("in"), QLatin1String("out"), QLatin1String("name"), QLatin1String("comment"),
                          QLatin1String("rating"), QLatin1String("color")});
        const Media::Timecode in = timecodeFromText(below.text(QLatin1String("in")));
        const Media::Timecode out = timecodeFromText(below.text(QLatin1String("out")));
        if (in.isNull() && out.isNull())
            return;
        Quarn::LogEntryData entry(in, out, below.text(QLatin1String("name")), below.text(QLatin1String("comment")),
                                  QColor());
        entry.setRating(importedRating(below.text(QLatin1String("rating"))));
        const auto custom = road.childNamed(item, QStringLiteral("custom"));
        entry.setCustom(Road::isNull(custom) ? QVariantMap() : customFromRoad(road, custom));
        setImportedColour(entry, below.text(QLatin1String("color")));
        entries.append(entry);
    });
    return entries;
}

// The "logentry" elements below element.
template <class Road>
QList<Quarn::LogEntryData> logEntriesFromRoad(const Road& road, const typename Road::Element& element, int version)
{
    if (version != 1)
        qCWarning(lcImport) << "logEntriesFromXML: unexpected XML version:" << version;
    return timedEntriesFromRoad(road, element, QStringLiteral("logentry"));
}

// The "marker" elements below element: the old form (one "timecode") in version 1, else as log entries.
template <class Road>
QList<Quarn::LogEntryData> markersFromRoad(const Road& road, const typename Road::Element& element, int version)
{
    if (version != 1)
        return timedEntriesFromRoad(road, element, QStringLiteral("marker"));
    QList<Quarn::LogEntryData> entries;
    road.eachBelow(element, QStringLiteral("marker"), [&road, &entries](const typename Road::Element& item) {
        const Media::Timecode in = timecodeFromText(road.textBelow(item, QStringLiteral("timecode")));
        if (in.isNull())
            return;
        Quarn::LogEntryData entry(in, road.textBelow(item, QStringLiteral("comment")), QColor());
        setImportedColour(entry, road.textBelow(item, QStringLiteral("color")));
        const auto custom = road.childNamed(item, QStringLiteral("custom"));
        if (!Road::isNull(custom))
            entry.setCustom(customFromRoad(road, custom));
        entries.append(entry);
    });
    return entries;
}

} // namespace AssetIO
