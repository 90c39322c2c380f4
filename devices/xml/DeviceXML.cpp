#include "devices/xml/DeviceXML.h"

#include "core/xml/XmlReaders.h"
#include "devices/DevicesLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaType>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QXmlStreamReader>
#include <QtXml/QDomNodeList>

namespace DeviceXML {

ElementList::ElementList(bool valid, const QList<QDomElement>& elements)
    : m_valid(valid)
    , m_elements(valid ? elements : QList<QDomElement>())
{}

QPair<bool, QStringList> ElementList::attributeValues(const QString& name) const
{
    if (!m_valid)
        return {false, {}};
    QStringList values;
    for (const QDomElement& element : m_elements) {
        if (element.isNull())
            return {false, {}};
        values << element.attribute(name);
    }
    return {true, values};
}

ElementList ElementList::withoutAttribute(const QString& name) const
{
    if (!m_valid)
        return {};
    QList<QDomElement> without;
    for (const QDomElement& element : m_elements) {
        if (!element.hasAttribute(name))
            without << element;
    }
    return {true, without};
}

namespace {

// Refuses what a DOM parser would expand or recurse on: entity declarations (no entity bombs, no
// external entities) and very deep nesting. Also the one place that reports where the text breaks.
bool checkCardXml(const QByteArray& bytes, const QString& path)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (xmlDeclaresEntities(reader)) {
                qCWarning(Devices::lcDeviceXml) << "DeviceXML: entity declarations refused in" << path;
                return false;
            }
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > maxElementDepth) {
                qCWarning(Devices::lcDeviceXml) << "DeviceXML: elements nested deeper than" << maxElementDepth << "in"
                                                << path << "line" << reader.lineNumber();
                return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        qCWarning(Devices::lcDeviceXml).noquote()
            << "DeviceXML: cannot parse" << path
            << QStringLiteral("line %1 column %2:").arg(reader.lineNumber()).arg(reader.columnNumber())
            << reader.errorString();
        return false;
    }
    return true;
}

QDomElement firstElementNamed(const QDomDocument& doc, const QString& tag)
{
    const QDomNodeList nodes = doc.elementsByTagName(tag);
    return nodes.isEmpty() ? QDomElement() : nodes.at(0).toElement();
}

// A device monitor looks at a card again and again: a refused link is reported the first time only.
// The set is bounded; past the bound a path may be reported once more.
bool firstReportOf(const QString& path)
{
    static QMutex lock;
    static QSet<QString> reported;
    constexpr int maxReported = 4096;
    QMutexLocker locker(&lock);
    if (reported.contains(path))
        return false;
    if (reported.size() >= maxReported)
        reported.clear();
    reported.insert(path);
    return true;
}

} // namespace

bool liesWithin(const QString& path, const QString& folder)
{
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (base.isEmpty() || file.isEmpty())
        return false;
    return file == base || file.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

bool isOnCard(const QString& path, const QString& cardRoot)
{
    if (liesWithin(path, cardRoot))
        return true;
    if (firstReportOf(path))
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: not reading a card file that links off the card:" << path;
    return false;
}

QDomDocument readClipData(const QString& path, const QString& cardRoot)
{
    qCDebug(Devices::lcDeviceXml) << "\nreadClipData:" << path << "\n";
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: didn't find clips xml file:" << path;
        return {};
    }
    if (!isOnCard(path, cardRoot))
        return {};
    if (info.size() > maxClipDataBytes) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: clips xml file larger than" << maxClipDataBytes
                                        << "bytes refused:" << path << info.size();
        return {};
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: couldn't open clips xml file:" << path;
        return {};
    }
    // Read no more than the cap even when the file grew since it was measured.
    return parseClipData(file.read(maxClipDataBytes + 1), path);
}

QDomDocument parseClipData(const QByteArray& bytes, const QString& source)
{
    if (bytes.size() > maxClipDataBytes) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: clips xml file larger than" << maxClipDataBytes
                                        << "bytes refused:" << source;
        return {};
    }
    if (!checkCardXml(bytes, source))
        return {};
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, false, &message, &line, &column)) {
        qCWarning(Devices::lcDeviceXml).noquote()
            << "DeviceXML: cannot parse" << source << QStringLiteral("line %1 column %2:").arg(line).arg(column)
            << message;
        return {};
    }
    return doc;
}

QString firstElementAttribute(const QDomDocument& doc, const QString& tag, const QString& attribute, bool quiet)
{
    const QDomElement element = firstElementNamed(doc, tag);
    if (element.isNull()) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << tag << "nodes";
        return {};
    }
    if (!element.hasAttributes())
        return {};
    if (!element.hasAttribute(attribute)) {
        if (!quiet)
            qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << attribute << "attribute on" << tag << "element";
        return {};
    }
    return element.attribute(attribute);
}

QString firstElementText(const QDomDocument& doc, const QString& tag)
{
    const QDomElement element = firstElementNamed(doc, tag);
    if (element.isNull()) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << tag << "nodes in xml file";
        return {};
    }
    return nodeText(element);
}

int elementCount(const QDomDocument& doc, const QString& tag)
{
    return doc.elementsByTagName(tag).size();
}

QDomElement rootElement(const QDomDocument& doc, const QString& tag)
{
    const QDomElement root = doc.documentElement();
    return root.tagName() == tag ? root : QDomElement();
}

QString nodeText(const QDomNode& node)
{
    const QDomNode first = node.firstChild();
    if (!first.isNull() && first.isCharacterData())
        return first.toCharacterData().data();
    return {};
}

Found optionalText(const QDomNode& node)
{
    if (node.isNull())
        return {false, {}};
    if (!node.hasChildNodes())
        return {true, {}};
    const QDomNode first = node.firstChild();
    if (first.isCharacterData())
        return {true, first.toCharacterData().data()};
    return {false, {}};
}

Found optionalAttribute(const QDomElement& element, const QString& name)
{
    if (element.isNull())
        return {false, {}};
    return {true, element.attribute(name)};
}

QDomElement firstChildElement(const QDomNode& node, const QString& tag)
{
    if (node.isNull())
        return {};
    return node.firstChildElement(tag);
}

QDomElement singleElement(const QDomElement& element, const QString& tag)
{
    if (element.isNull())
        return {};
    const QDomNodeList nodes = element.elementsByTagName(tag);
    return nodes.size() == 1 ? nodes.at(0).toElement() : QDomElement();
}

ElementList childElements(const QDomNode& node, const QString& tag)
{
    if (node.isNull())
        return {};
    QList<QDomElement> children;
    for (QDomElement child = node.firstChildElement(tag); !child.isNull(); child = child.nextSiblingElement(tag))
        children << child;
    return {true, children};
}

Query parseQuery(const QString& expression)
{
    Query query;
    const QString trimmed = expression.trimmed();
    QString elementText = trimmed;
    QStringList terms;
    if (trimmed.contains(QLatin1Char(' '))) {
        terms = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        elementText = terms.takeFirst();
    }
    query.element = elementText;
    if (elementText.contains(QLatin1Char(':'))) {
        const QStringList parts = elementText.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        query.element = parts.value(0);
        if (parts.size() > 1)
            query.targetAttribute = parts.at(1);
    }
    for (QString term : qAsConst(terms)) {
        term.remove(QLatin1Char('"')).remove(QLatin1Char('\'')).remove(QLatin1Char('?'));
        const QStringList parts = term.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (parts.size() == 2) {
            query.matchAttribute = parts.at(0);
            query.matchValue = parts.at(1);
        } else if (parts.size() == 1) {
            query.targetAttribute = parts.at(0);
        }
    }
    return query;
}

QString evaluate(const QDomDocument& doc, const Query& query)
{
    if (doc.isNull() || query.element.isEmpty())
        return {};
    const QDomNodeList nodes = doc.elementsByTagName(query.element);
    if (nodes.isEmpty()) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << query.element << "nodes";
        return {};
    }
    QDomElement chosen;
    if (!query.matchAttribute.isEmpty()) {
        for (int i = 0; i < nodes.size() && chosen.isNull(); ++i) {
            const QDomElement element = nodes.at(i).toElement();
            if (element.hasAttributes() && element.hasAttribute(query.matchAttribute)
                && element.attribute(query.matchAttribute) == query.matchValue)
                chosen = element;
        }
        if (chosen.isNull()) {
            qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << query.element << "nodes with attribute"
                                            << query.matchAttribute << "=" << query.matchValue;
            return {};
        }
    } else {
        chosen = nodes.at(0).toElement();
    }
    if (query.targetAttribute.isEmpty())
        return nodeText(chosen);
    if (!chosen.hasAttribute(query.targetAttribute)) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << query.element << "nodes with attribute"
                                        << query.targetAttribute;
        return {};
    }
    return chosen.attribute(query.targetAttribute);
}

QString value(const QDomDocument& doc, const QString& expression)
{
    const Query query = parseQuery(expression);
    return query.element.isEmpty() ? QString() : evaluate(doc, query);
}

QVariant typedValue(const QDomDocument& doc, const Query& query, int type)
{
    const QString text = evaluate(doc, query);
    if (text.isEmpty())
        return {};
    if (type == QMetaType::QDateTime)
        return QVariant(capturedDateTime(text));
    QVariant converted(text);
    // Only the types Qt knows; a stray id from a mapping is a failed conversion, not a crash.
    if (type == QMetaType::UnknownType || !QMetaType::isRegistered(type) || !converted.convert(type)) {
        qCWarning(Devices::lcDeviceXml) << "can't convert" << text.left(64) << "to" << QMetaType::typeName(type);
        return {};
    }
    return converted;
}

QVariant typedValue(const QDomDocument& doc, const QString& expression, int type)
{
    return typedValue(doc, parseQuery(expression), type);
}

QDateTime capturedDateTime(const QString& text)
{
    qCDebug(Devices::lcDeviceXml) << "captured:" << text;
    QDateTime captured = QDateTime::fromString(text, Qt::ISODate);
    if (!captured.isValid())
        return {};
    switch (captured.timeSpec()) {
    case Qt::LocalTime:
        qCDebug(Devices::lcDeviceXml) << "local time";
        break;
    case Qt::UTC:
        qCDebug(Devices::lcDeviceXml) << "utc time";
        break;
    case Qt::OffsetFromUTC:
        qCDebug(Devices::lcDeviceXml) << "offset time";
        break;
    default:
        break;
    }
    captured = captured.toUTC();
    qCDebug(Devices::lcDeviceXml) << "captured (UTC):" << captured.toString(Qt::ISODate);
    return captured;
}

Media::FrameRate frameRate(const QString& text, bool dropFrame)
{
    const int drop = dropFrame ? Media::FrameRate::DropFrameFlag : 0;
    if (text == QLatin1String("23.98p") || text == QLatin1String("23.98"))
        return Media::FrameRate(int(Media::FrameRate::Fps23_98));
    if (text == QLatin1String("25p") || text == QLatin1String("50i"))
        return Media::FrameRate(int(Media::FrameRate::Fps25));
    if (text == QLatin1String("29.97p") || text == QLatin1String("59.94i"))
        return Media::FrameRate(Media::FrameRate::Fps29_97 | drop);
    if (text == QLatin1String("50p"))
        return Media::FrameRate(int(Media::FrameRate::Fps50));
    if (text == QLatin1String("59.94p"))
        return Media::FrameRate(Media::FrameRate::Fps59_94 | drop);
    if (text == QLatin1String("60p"))
        return Media::FrameRate(int(Media::FrameRate::Fps60));
    qCWarning(Devices::lcDeviceXml) << "DeviceXML: unsupported frameRate string:" << text.left(64);
    return {};
}

} // namespace DeviceXML
