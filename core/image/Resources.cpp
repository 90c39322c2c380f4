#include "core/image/Resources.h"

#include <QtCore/QDebug>

QByteArray getResourceData(const QResource& resource)
{
    if (!resource.isValid()) {
        qWarning() << "getResourceData: resource is invalid" << resource.fileName();
        return {};
    }
    return resource.uncompressedData();
}
