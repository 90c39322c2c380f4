#pragma once

#include "services/scan/ScanAssetMetaData.h"

#include <QtCore/QDateTime>
#include <QtCore/QMetaType>
#include <QtCore/QStringList>

class QDataStream;

// A request to scan and ingest named files as one asset. The password travels as plain text in the
// request (over the service's HTTPS), never in a log line.
class AssetScanData
{
public:
    QString mediaSpace;
    QString user;
    QString password;
    QStringList files;
    bool createProxy = true;
    bool createEditingProxy = false;
    bool fullScan = false;
    bool updatePmr = false;
    ScanAssetMetaData metadata;
    QUuid scanID;
    QDateTime uploadTime;

    QVariantMap toJSON() const;
    // False with the reason for a request without a media space or without file paths; what was read
    // before the refusal stays.
    bool fromJSON(const QVariant& value, QString& reason);
};

// One QVariant holding the JSON map; reading ignores a refusal.
QDataStream& operator<<(QDataStream& stream, const AssetScanData& request);
QDataStream& operator>>(QDataStream& stream, AssetScanData& request);

Q_DECLARE_METATYPE(AssetScanData)
