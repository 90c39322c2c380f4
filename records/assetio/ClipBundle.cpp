#include "records/assetio/ClipBundle.h"

#include <QtCore/QDebug>

QList<AssetIO::ClipBundle> AAFLocalImporter(const QByteArray&)
{
    qWarning() << "AAFLocalImporter:  AAF SDK not available!";
    return {};
}
