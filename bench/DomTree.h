#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtXml/QDomElement>

// An element as [tag, attributes, text, children], the form the Python peers print, so a document
// written here and one written by the peer compare as data rather than as bytes.
inline QJsonArray domTreeOf(const QDomElement& element)
{
    QJsonObject attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes.insert(map.item(i).nodeName(), map.item(i).nodeValue());
    QString text;
    QJsonArray children;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isElement())
            children.append(domTreeOf(node.toElement()));
        else if (node.isText())
            text += node.nodeValue();
    }
    return QJsonArray{element.tagName(), attributes, text, children};
}
