// XML documents from servers and interchange files.
#include "FuzzSupport.h"
#include "core/xml/XmlReaders.h"

FUZZ_TARGET(xml)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    // The tag name is read before the document, since rest() takes everything left. The lookups
    // below thus run with a name the input chooses, whether or not the document contains it.
    const QString tag = QString::fromUtf8(input.field());
    QDomDocument document;
    if (!readXMLFile(document, input.rest()))
        return 0;
    const QDomElement root = document.documentElement();
    elementText(root, tag);
    childElementNamed(root, tag);
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        elementText(child, child.tagName());
    return 0;
}
