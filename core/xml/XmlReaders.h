#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QXmlStreamReader>
#include <QtXml/QDomDocument>

// The first direct child element of element named tag; a null element when there is none.
QDomElement childElementNamed(const QDomElement& element, const QString& tag);

// The text of the first element named tag anywhere below element, in document order: the data of
// its first child when that is text or character data. A null text when there is no such
// element or it holds no text first.
QString elementText(const QDomElement& element, const QString& tag);

// Whether the reader stands on a document type that declares entities. The XML read here never
// needs any, and one declared entity used many times expands into gigabytes in Qt's parsers, the
// stream reader's included: readers of outside XML refuse such documents.
bool xmlDeclaresEntities(const QXmlStreamReader& reader);
// Whether the document's type declares entities (also when the document type cannot be read).
bool xmlDeclaresEntities(const QByteArray& bytes);

// Parses bytes into document (without namespace processing), references past U+FFFF read as the
// characters they name; on failure, for a document that declares entities, or for one that breaks the
// rules xmlMarkupFits checks, warns with the reason, line and column and returns false.
bool readXMLFile(QDomDocument& document, const QByteArray& bytes);
