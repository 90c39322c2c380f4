/*
 * The bytes are never looked at, so any input gives an empty list.
 */
#include "records/assetio/ClipBundle.h"

#include "records/RecordsLogging.h"

#include <QtCore/QDebug>

QList<AssetIO::ClipBundle> AAFLocalImporter(const QByteArray&)
{
    qCWarning(Records::lcInterchange) << "AAFLocalImporter:  AAF SDK not available!";
    return {};
}
