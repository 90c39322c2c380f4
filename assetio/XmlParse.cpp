#include "assetio/XmlParse.h"

#include "assetio/AssetIOLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QXmlStreamReader>

namespace AssetIO {

namespace {

// Deeper documents are refused before the DOM parser sees them: building and freeing a tree that
// deep recurses once per level and ends the program on its stack.
constexpr int deepestXmlNesting = 1024;
// A tree and the records made from it take about a kilobyte per element: more elements (a file of a
// million clips) would take gigabytes before anything could be refused.
constexpr int mostXmlElements = 1000000;

bool xmlNestingFits(const QByteArray& bytes, XmlParseError& error)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    int elements = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && (++depth > deepestXmlNesting || ++elements > mostXmlElements)) {
            error.message = depth > deepestXmlNesting
                ? QStringLiteral("elements nested deeper than %1 levels").arg(deepestXmlNesting)
                : QStringLiteral("more than %1 elements").arg(mostXmlElements);
            error.line = int(reader.lineNumber());
            error.column = int(reader.columnNumber());
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // Other faults are the DOM parser's to report.
    return true;
}

} // namespace

bool xmlNestingWithinLimit(const QByteArray& bytes, XmlParseError* error)
{
    XmlParseError found;
    const bool fits = xmlNestingFits(bytes, found);
    if (error)
        *error = found;
    return fits;
}

bool readXmlDocument(QDomDocument& document, const QByteArray& bytes, XmlParseError* error)
{
    XmlParseError found;
    if (xmlNestingFits(bytes, found) && document.setContent(bytes, false, &found.message, &found.line, &found.column)) {
        if (error)
            *error = XmlParseError();
        return true;
    }
    if (found.message.isEmpty())
        found.message = QStringLiteral("unreadable XML");
    qCWarning(lcImport).noquote() << "readXMLFile:" << found.message
                                  << QStringLiteral("(%1,%2)").arg(found.line).arg(found.column);
    if (error)
        *error = found;
    return false;
}

} // namespace AssetIO
