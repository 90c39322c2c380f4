// Camera-card XML: loading, queries with expressions from the input, and the card texts for rates
// and dates.
#include "FuzzSupport.h"
#include "devices/xml/DeviceXML.h"

#include <QtCore/QMetaType>

FUZZ_TARGET(devicexml)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString expression = QString::fromUtf8(input.field());
    static const int types[] = {QMetaType::QString, QMetaType::Int,      QMetaType::Double, QMetaType::QDateTime,
                                QMetaType::Bool,    QMetaType::LongLong, QMetaType::QDate,  QMetaType::QByteArray};
    const int type = types[input.choice(int(sizeof types / sizeof *types))];
    const bool dropFrame = input.flag();
    const QDomDocument doc = DeviceXML::parseClipData(input.rest(), QStringLiteral("fuzz"));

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
    return 0;
}
