#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QLatin1String>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <memory>

namespace AssetIO {

// The elements, attributes and texts of a plain document read by the stream reader into flat lists,
// answering what the XML readers ask of a DOM tree as the DOM tree answers it (texts of white space
// alone left out, names as written) without building one: the tree and its nodes cost more than the
// records made from them. Elements are numbered in document order from 0, the root; those below an
// element follow it up to its end.
class XmlTree
{
public:
    XmlTree();
    ~XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    // Reads a document that readXml found plain; false, leaving the tree empty, at the stream reader's
    // first fault or anything but elements and text, which are the DOM parser's to read or refuse.
    bool read(const QByteArray& bytes);
    bool isEmpty() const;

    int elementCount() const;
    // The number of a name the document's elements or attributes use; -1 for one it never uses.
    int nameNumber(QStringView name) const;
    int nameNumber(QLatin1String name) const;
    int nameOf(int element) const;
    // One past the last element below element.
    int end(int element) const;
    // The first element below element of the name; -1 when there is none.
    int firstBelow(int element, int name) const;
    // The first child element of the name; -1 when there is none.
    int childNamed(int element, int name) const;
    // The text that is the element's first child, as QDomNode::firstChild gives it; null otherwise.
    QString firstText(int element) const;
    // Every text below the element in document order, as QDomElement::text gives it.
    QString text(int element) const;
    // The attribute's value; null when the element has none of the name.
    QString attribute(int element, int name) const;

private:
    class XmlTreePrivate;
    std::unique_ptr<XmlTreePrivate> d;
};

} // namespace AssetIO
