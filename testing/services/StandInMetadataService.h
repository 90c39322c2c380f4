#pragma once

#include "testing/standin/StandInService.h"

#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>

namespace Testing {

// The metadata service as the client's tests need it, with the scan and device-control routes beside
// it, on a stand-in HTTP service of its own (served off the test's thread, since the clients block
// theirs). Each route answers what the test put into its table: a value as JSON or as a serialised
// QVariant ("application/x-qvariant"), or raw bytes; unknown routes answer 404. Every request is kept
// in the log.
class StandInMetadataService
{
public:
    enum class Body { Json, QVariant };

    StandInMetadataService();
    ~StandInMetadataService();
    StandInMetadataService(const StandInMetadataService&) = delete;
    StandInMetadataService& operator=(const StandInMetadataService&) = delete;

    QHostAddress address() const;
    quint16 port() const;
    // The route table and the request log.
    StandInService& service();

    // The route answers the value with the status, as the body form says. A path with a query is
    // matched with its query (as sent, percent-encoded); one without matches any query.
    StandInRoute answer(const QByteArray& method, const QString& path, const QVariant& value, Body body = Body::Json,
                        int status = 200);
    // The route answers these bytes as they are.
    StandInRoute answerBytes(const QByteArray& method, const QString& path, int status, const QByteArray& bytes,
                             const QByteArray& contentType = "application/json");

    QList<StandInRequest> requests() const;
    int requestCount() const;
    // The last request received; an empty one when there is none.
    StandInRequest lastRequest() const;
    void clear();

    // The bytes of a value in a body form.
    static QByteArray encode(const QVariant& value, Body body);

private:
    StandInService m_service;
};

} // namespace Testing
