#pragma once

#include "services/json/QuarnJSONClient.h"
#include "services/scan/AssetScanData.h"

namespace Scan {

// The client of the scan service: scans of whole media spaces and of single assets, and stopping a
// media-space scan. A scan's id is null when the request failed or its reply held none.
class JSONClient : public Quarn::JSONClient
{
public:
    explicit JSONClient(const QPair<QString, QString>& credentials);
    JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials);
    ~JSONClient() override;

    // scanKind 0 quick, 2 full, anything else normal.
    QUuid scanMediaSpace(const QString& mediaSpace, int scanKind, bool createProxies, bool createEditingProxies,
                         bool alwaysCreate, const QString& startPath, bool recursive);
    QUuid singleAssetScan(AssetScanData request);
    bool stopScanMediaSpace(const QString& mediaSpace, const QUuid& scanID);

private:
    QUuid postScan(const QString& path, const QByteArray& body);
};

} // namespace Scan
