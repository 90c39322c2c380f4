/*
 * Sends scan requests to the scan service as JSON over POST. Both ways of starting a scan build a
 * body and hand it to postScan, which turns the reply into the scan's id; stopping a scan posts
 * directly, since it needs no id back. That id is what a caller later passes to
 * stopScanMediaSpace.
 */
#include "services/scan/ScanJSONClient.h"

#include "records/json/JsonText.h"
#include "records/scan/SpaceScanData.h"
#include "services/ServicesLogging.h"

namespace Scan {

JSONClient::JSONClient(const QPair<QString, QString>& credentials)
    : Quarn::JSONClient(Quarn::Service::Scan, credentials)
{}

JSONClient::JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials)
    : Quarn::JSONClient(Quarn::Service::Scan, address, credentials)
{}

JSONClient::~JSONClient() = default;

// A failed request and a reply without a value both end in a null id; the second also records a
// message, as the request itself succeeded.
QUuid JSONClient::postScan(const QString& path, const QByteArray& body)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doPost(path, &lastError, body, reply))
        return QUuid();
    const QVariant value = jsonToVariant(reply);
    if (!value.isValid() || value.isNull()) {
        lastError.recordMessage(QStringLiteral("Failed to get scan id from response"));
        return QUuid();
    }
    // Text that does not parse as a UUID gives a null id too, so callers need only test for null.
    return QUuid(value.toString());
}

QUuid JSONClient::scanMediaSpace(const QString& mediaSpace, int scanKind, bool createProxies, bool createEditingProxies,
                                 bool alwaysCreate, const QString& startPath, bool recursive)
{
    qCDebug(lcServicesScan) << "ScanMediaSpace:" << mediaSpace;
    SpaceScanData request;
    request.setMediaSpaces(QStringList{mediaSpace});
    request.setCreateProxies(createProxies);
    request.setCreateEditingProxies(createEditingProxies);
    // Fixed here: callers of this method cannot ask for automatic deletion.
    request.setAutoDelete(false);
    request.setUser(user());
    request.setAlwaysCreate(alwaysCreate);
    request.setStartPath(startPath);
    request.setRecursive(recursive);
    request.setScanMode(scanKind == 0 ? ScanMode::Quick : scanKind == 2 ? ScanMode::Full : ScanMode::Normal);
    return postScan(QStringLiteral("/mediaspace"), variantToJson(request.toJSON()));
}

// The request is sent as given; unlike the media-space calls, this one does not fill in the
// client's user().
QUuid JSONClient::singleAssetScan(AssetScanData request)
{
    // Only the file names are logged, because the request also carries a password.
    qCDebug(lcServicesScan) << "SingleAssetScan:" << request.files;
    return postScan(QStringLiteral("/asset"), variantToJson(request.toJSON()));
}

bool JSONClient::stopScanMediaSpace(const QString& mediaSpace, const QUuid& scanID)
{
    Util::JSONClientLastError lastError(this);
    qCDebug(lcServicesScan) << "StopScanMediSpace:" << mediaSpace;
    SpaceScanData request;
    request.setMediaSpaces(QStringList{mediaSpace});
    request.setUser(user());
    request.setID(scanID);
    QByteArray reply;
    // True means that the POST succeeded; the content of the reply is not examined.
    return doPost(QStringLiteral("/mediaspace/stop"), &lastError, variantToJson(request.toJSON()), reply);
}

} // namespace Scan
