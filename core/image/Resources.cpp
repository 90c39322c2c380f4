#include "core/image/Resources.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>

QByteArray getResourceData(const QResource& resource)
{
    if (!resource.isValid()) {
        qCWarning(Core::lcImage) << "getResourceData: resource is invalid" << resource.fileName();
        return {};
    }
    return resource.uncompressedData();
}
