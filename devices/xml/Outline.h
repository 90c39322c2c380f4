#pragma once

#include "devices/xml/DeviceXML.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <memory>

namespace DeviceXML {

// A card XML file read in one pass for the elements a reader names: where each of them lies, its text
// as a document's look-ups give it and the attributes named. Of the other elements only their place
// is kept. A layout that wants a few values of every clip's XML reads them this way in a fraction of
// a document's time and memory; the answers are those of the DeviceXML functions on the document.
//
// Elements are handles (-1: none), names and attributes the positions in the lists given.
class Outline
{
public:
    Outline(const QStringList& elementNames, const QStringList& attributeNames = {});
    ~Outline();
    Outline(Outline&& other) noexcept;
    Outline& operator=(Outline&& other) noexcept;

    // Reads a file of the card at cardRoot with readClipData's checks and warnings; false when it
    // refused or could not read the file, with the reason in errorString(). The stamp of the file
    // looked at goes to stamp when it is given.
    bool read(const QString& path, const QString& cardRoot, FileStamp* stamp = nullptr);
    // The checks and reading on bytes already read; source names them in warnings.
    bool parse(const QByteArray& bytes, const QString& source);
    // Why the last read failed, fit to show: "it is missing", "it does not parse (line 3, column 8)".
    QString errorString() const;
    // Nothing has been read, or the last read failed.
    bool isNull() const;

    // The document element when it has the name (rootElement).
    int documentElement(int name) const;
    // The first element of the name in document order, and how many there are.
    int first(int name) const;
    int count(int name) const;
    // Every element of the name in document order.
    QVector<int> elements(int name) const;
    // The one element of the name below element (singleElement): none or several give -1.
    int single(int element, int name) const;
    // The first child element of the name (firstChildElement), and how many children have it.
    int firstChild(int element, int name) const;
    int childCount(int element, int name) const;

    // nodeText and optionalText of the element.
    QString text(int element) const;
    Found optionalText(int element) const;
    bool hasAttributes(int element) const;
    // The attribute's value, empty when absent.
    QString attribute(int element, int attribute) const;
    bool hasAttribute(int element, int attribute) const;

    // firstElementText and firstElementAttribute of the document, their warnings included.
    QString firstElementText(int name) const;
    QString firstElementAttribute(int name, int attribute, bool quiet) const;

private:
    class OutlinePrivate;
    std::unique_ptr<OutlinePrivate> d;
};

} // namespace DeviceXML
