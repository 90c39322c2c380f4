// Camera-card XML: loading, queries with expressions from the input, and the card texts for rates
// and dates. The one-pass outline that the card layouts read clip XML with must answer as the
// document's look-ups do on every input both accept: a difference stops the run.
#include "FuzzSupport.h"
#include "devices/xml/DeviceXML.h"
#include "devices/xml/Outline.h"

#include <QtCore/QMetaType>
#include <QtXml/QDomNodeList>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void outlineDiffers(const char* what, const QString& name, const QString& outline, const QString& document)
{
    std::fprintf(stderr, "devicexml: the outline's %s of \"%s\" is \"%s\", the document's \"%s\"\n", what,
                 qPrintable(name), qPrintable(outline.left(200)), qPrintable(document.left(200)));
    std::abort();
}

void compareCount(const char* what, const QString& name, int outline, int document)
{
    if (outline != document)
        outlineDiffers(what, name, QString::number(outline), QString::number(document));
}

// The outline reads line ends and attribute values as XML says (a CR LF or CR is a line feed, white
// space in an attribute a space), where the document keeps them as written: the one difference of
// texts allowed.
QString xmlLineEnds(QString text, bool attribute)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (attribute)
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// The document's reader keeps only the low 16 bits of a character reference past the Basic
// Multilingual Plane; the outline reads the character.
QString truncatedAsDocument(const QString& text)
{
    QString truncated;
    for (const uint c : text.toUcs4())
        truncated += QChar(ushort(c & 0xFFFF));
    return truncated;
}

bool sameText(const QString& outline, const QString& document, bool attribute = false)
{
    const QString lineEnds = xmlLineEnds(document, attribute);
    if (outline == document || outline == lineEnds)
        return true;
    const QString truncated = truncatedAsDocument(outline);
    return truncated == document || truncated == lineEnds;
}

void compareFound(const char* what, const QString& name, const DeviceXML::Found& outline,
                  const DeviceXML::Found& document, bool attribute = false)
{
    if (outline.first != document.first || !sameText(outline.second, document.second, attribute))
        outlineDiffers(what, name, QString::number(outline.first) + ':' + outline.second,
                       QString::number(document.first) + ':' + document.second);
}

// Every element of the names, the document element and the relations below each, as both readers
// give them.
void compareOutline(const QDomDocument& doc, const QByteArray& bytes, const QStringList& names,
                    const QStringList& attributes)
{
    DeviceXML::Outline outline(names, attributes);
    if (!outline.parse(bytes, QStringLiteral("fuzz"))) {
        // What the document reads the outline reads too, but for a NUL character, whose text the
        // document ends there.
        if (outline.errorString().contains(QLatin1String("NUL")))
            return;
        outlineDiffers("refusal", QString(), outline.errorString(), QStringLiteral("read"));
    }
    for (int name = 0; name < names.size(); ++name) {
        const QString& tag = names.at(name);
        const QDomNodeList nodes = doc.elementsByTagName(tag);
        compareCount("count", tag, outline.count(name), nodes.size());
        compareCount("document element", tag, outline.documentElement(name) >= 0 ? 1 : 0,
                     DeviceXML::rootElement(doc, tag).isNull() ? 0 : 1);
        const QVector<int> elements = outline.elements(name);
        for (int i = 0; i < nodes.size() && i < 64; ++i) {
            const QDomElement element = nodes.at(i).toElement();
            const int handle = elements.at(i);
            if (!sameText(outline.text(handle), DeviceXML::nodeText(element)))
                outlineDiffers("text", tag, outline.text(handle), DeviceXML::nodeText(element));
            compareFound("optional text", tag, outline.optionalText(handle), DeviceXML::optionalText(element));
            compareCount("attributes", tag, outline.hasAttributes(handle), element.hasAttributes());
            for (int attribute = 0; attribute < attributes.size(); ++attribute) {
                const QString& key = attributes.at(attribute);
                compareFound("attribute", tag + '@' + key,
                             {outline.hasAttribute(handle, attribute), outline.attribute(handle, attribute)},
                             {element.hasAttribute(key), element.attribute(key)}, true);
            }
            for (int below = 0; below < names.size(); ++below) {
                const QString& child = names.at(below);
                const QString pair = tag + '/' + child;
                compareCount("single element", pair, outline.single(handle, below) >= 0 ? 1 : 0,
                             DeviceXML::singleElement(element, child).isNull() ? 0 : 1);
                compareFound("first child's text", pair, outline.optionalText(outline.firstChild(handle, below)),
                             DeviceXML::optionalText(DeviceXML::firstChildElement(element, child)));
                compareCount("children", pair, outline.childCount(handle, below),
                             DeviceXML::childElements(element, child).size());
            }
        }
    }
}

} // namespace

FUZZ_TARGET(devicexml)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString expression = QString::fromUtf8(input.field());
    static const int types[] = {QMetaType::QString, QMetaType::Int,      QMetaType::Double, QMetaType::QDateTime,
                                QMetaType::Bool,    QMetaType::LongLong, QMetaType::QDate,  QMetaType::QByteArray};
    const int type = types[input.choice(int(sizeof types / sizeof *types))];
    const bool dropFrame = input.flag();
    const QByteArray bytes = input.rest();
    const QDomDocument doc = DeviceXML::parseClipData(bytes, QStringLiteral("fuzz"));

    const QString text = DeviceXML::value(doc, expression);
    DeviceXML::typedValue(doc, expression, type);
    DeviceXML::frameRate(text, dropFrame);
    DeviceXML::capturedDateTime(text);
    DeviceXML::frameRate(expression, dropFrame);
    DeviceXML::capturedDateTime(expression);

    const DeviceXML::Query query = DeviceXML::parseQuery(expression);
    DeviceXML::elementCount(doc, query.element);
    DeviceXML::firstElementText(doc, query.element);
    DeviceXML::firstElementAttribute(doc, query.element, query.targetAttribute, false);
    const QDomElement root = doc.documentElement();
    DeviceXML::singleElement(root, query.element);
    DeviceXML::optionalText(DeviceXML::firstChildElement(root, query.element));
    const DeviceXML::ElementList children = DeviceXML::childElements(root, query.element);
    children.attributeValues(query.matchAttribute);
    children.withoutAttribute(query.matchAttribute).size();

    if (!doc.isNull()) {
        QStringList names{QStringLiteral("P2Main"), QStringLiteral("ClipContent"), QStringLiteral("ClipName"),
                          QStringLiteral("Audio"),  QStringLiteral("a"),           QStringLiteral("b")};
        if (!query.element.isEmpty() && !names.contains(query.element))
            names << query.element;
        if (!root.isNull() && !names.contains(root.tagName()))
            names << root.tagName();
        QStringList attributes{QStringLiteral("Class")};
        for (const QString& attribute : {query.targetAttribute, query.matchAttribute}) {
            if (!attribute.isEmpty() && !attributes.contains(attribute))
                attributes << attribute;
        }
        compareOutline(doc, bytes, names, attributes);
    }
    return 0;
}
