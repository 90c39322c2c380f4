#pragma once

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

// Whether the elements nest no deeper, and are no more, than the readers accept; the place of the fault
// in error.
bool xmlNestingWithinLimit(const QByteArray& bytes, XmlParseError* error = nullptr);

// Parses bytes into document without namespace processing; on failure warns "readXMLFile:" with the
// parser's message, line and column, fills error when given and returns false.
bool readXmlDocument(QDomDocument& document, const QByteArray& bytes, XmlParseError* error = nullptr);

} // namespace AssetIO
