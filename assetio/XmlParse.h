#pragma once

#include "assetio/XmlTree.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtXml/QDomDocument>

namespace AssetIO {

// Why a file did not parse, for dialogs that tell the user.
struct XmlParseError
{
    QString message;
    int line = 0;
    int column = 0;

    bool isNull() const { return message.isEmpty(); }
};

// Whether the readers accept the document: every character one XML allows (no NUL, no bytes that are
// not of its encoding), written or referenced, names that are XML names, no attribute given twice in a
// tag or run into the one before, no entity declarations nor references to entities but XML's own,
// elements nested no deeper than 1024 levels and no more than a million or one for every 20 bytes of
// the document, which every export of the program stays within. The fault and its place in error.
bool xmlReadable(const QByteArray& bytes, XmlParseError* error = nullptr);

// Parses bytes that xmlReadable accepts into document without namespace processing, references past
// U+FFFF read as the characters they name; on failure warns "readXMLFile:"
// with the parser's message, line and column, fills error when given and returns false.
bool readXmlDocument(QDomDocument& document, const QByteArray& bytes, XmlParseError* error = nullptr);
// As readXmlDocument, but a plain document (elements, attributes and text alone, in UTF-8, as the
// program's exports are) is read into tree by the stream reader instead, leaving document empty:
// the readers make the same records from either and refuse the same documents.
bool readXml(const QByteArray& bytes, XmlTree& tree, QDomDocument& document, XmlParseError* error = nullptr);

} // namespace AssetIO
