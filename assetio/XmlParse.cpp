#include "assetio/XmlParse.h"

#include "assetio/AssetIOLogging.h"

#include <QtCore/QDebug>

namespace AssetIO {

bool readXmlDocument(QDomDocument& document, const QByteArray& bytes, XmlParseError* error)
{
    XmlParseError found;
    if (document.setContent(bytes, false, &found.message, &found.line, &found.column)) {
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
