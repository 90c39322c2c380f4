#include "core/xml/XmlReaders.h"

#include "core/logging/CoreLogging.h"
#include "core/xml/XmlMarkup.h"

#include <QtCore/QDebug>
#include <QtCore/QTextCodec>

QDomElement childElementNamed(const QDomElement& element, const QString& tag)
{
    return element.firstChildElement(tag);
}

namespace {

// The first element named tag below top in document order; stops there rather than collecting
// every match as elementsByTagName would.
QDomElement firstDescendant(const QDomElement& top, const QString& tag)
{
    QDomElement current = top.firstChildElement();
    while (!current.isNull()) {
        if (current.tagName() == tag)
            return current;
        QDomElement next = current.firstChildElement();
        // No children: the next sibling, else that of the nearest ancestor below top.
        for (QDomElement up = current; next.isNull() && up != top; up = up.parentNode().toElement())
            next = up.nextSiblingElement();
        current = next;
    }
    return {};
}

} // namespace

QString elementText(const QDomElement& element, const QString& tag)
{
    const QDomElement found = firstDescendant(element, tag);
    if (found.isNull())
        return QString();
    const QDomNode first = found.firstChild();
    if (first.isText() || first.isCDATASection())
        return first.nodeValue();
    return QString();
}

bool xmlDeclaresEntities(const QXmlStreamReader& reader)
{
    return reader.tokenType() == QXmlStreamReader::DTD
        && (!reader.entityDeclarations().isEmpty() || reader.text().contains(QLatin1String("<!ENTITY")));
}

bool xmlDeclaresEntities(const QByteArray& bytes)
{
    // The document type comes before the root element: reading stops there.
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (xmlDeclaresEntities(reader))
            return true;
        if (token == QXmlStreamReader::StartElement)
            return false;
    }
    return reader.hasError() && bytes.contains("<!ENTITY");
}

bool readXMLFile(QDomDocument& document, const QByteArray& bytes)
{
    QString message;
    int line = 0;
    int column = 0;
    if (xmlDeclaresEntities(bytes)) {
        qCWarning(Core::lcXml).noquote() << "readXMLFile: entity declarations are not accepted";
        return false;
    }
    // The DOM parser reads a reference past U+FFFF as another character: such references are written
    // as the characters themselves first, in the decoded text.
    QString resolved;
    XmlMarkupFault fault;
    if (QTextCodec* codec = xmlTextCodec(bytes)) {
        QString text = codec->toUnicode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        if (!xmlMarkupFits(text, &fault, &resolved)) {
            qCWarning(Core::lcXml).noquote()
                << "readXMLFile:" << fault.message << QStringLiteral("(%1,%2)").arg(fault.line).arg(fault.column);
            return false;
        }
    }
    if (resolved.isNull() ? document.setContent(bytes, false, &message, &line, &column)
                          : document.setContent(resolved, false, &message, &line, &column))
        return true;
    qCWarning(Core::lcXml).noquote() << "readXMLFile:" << message << QStringLiteral("(%1,%2)").arg(line).arg(column);
    return false;
}
