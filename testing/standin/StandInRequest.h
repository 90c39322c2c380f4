#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QUrlQuery>

namespace Testing {

// One HTTP request as a stand-in service received it.
struct StandInRequest
{
    QByteArray method;
    // The request target as sent: the path with its query, still percent-encoded.
    QByteArray target;
    // Header lines in the order sent, names as sent.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Serial number of the TCP connection the request came on (1 for the service's first): requests on a
    // kept-alive connection share it.
    int connection = 0;

    // The target without its query.
    QByteArray path() const;
    QUrlQuery query() const;
    // The value of the first header of that name (compared without case); empty when there is none.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

} // namespace Testing
