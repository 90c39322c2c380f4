#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtXml/QDomDocument>

// The first direct child element of element named tag; a null element when there is none.
QDomElement childElementNamed(const QDomElement& element, const QString& tag);

// The text of the first element named tag anywhere below element, in document order: the data of
// its first child when that is text or character data. A null text when there is no such
// element or it holds no text first.
QString elementText(const QDomElement& element, const QString& tag);

// Parses bytes into document (without namespace processing); on failure warns with the parser's
// message, line and column and returns false.
bool readXMLFile(QDomDocument& document, const QByteArray& bytes);
