#pragma once

#include <QtCore/QLatin1String>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtXml/QDomElement>

#include <initializer_list>

namespace AssetIO {

// What an element holds below it, found in one walk of its elements in document order: the first
// element of each name a reader asks for and how many there are of each, as elementText and
// elementsByTagName find them walking the element once for every name. Records of many fields
// (a clip, a log entry) are read with one walk instead of one a field.
class ElementIndex
{
public:
    ElementIndex(const QDomElement& top, std::initializer_list<QLatin1String> names);

    // The first element of a name asked for below top; a null element when there is none.
    QDomElement first(QLatin1String name) const;
    // How many elements of a name asked for stand below top.
    int count(QLatin1String name) const;
    // elementText's answer: the data of the first element's first child when that is text or
    // character data, else a null text.
    QString text(QLatin1String name) const;

private:
    struct Found
    {
        QLatin1String name;
        QDomElement first;
        int count = 0;
    };

    const Found& find(QLatin1String name) const;

    QVector<Found> m_found;
};

} // namespace AssetIO
