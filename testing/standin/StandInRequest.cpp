/*
 * Derives the path, the query and header lookups from a request's raw target and header list on
 * demand, keeping no parsed state of its own.
 */
#include "testing/standin/StandInRequest.h"

namespace Testing {

QByteArray StandInRequest::path() const
{
    const int question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

QUrlQuery StandInRequest::query() const
{
    const int question = target.indexOf('?');
    // For /clips?id=7&id=8 the query starts after the first question mark, and the path stops
    // before it; a target without one gives an empty query.
    return question < 0 ? QUrlQuery() : QUrlQuery(QString::fromUtf8(target.mid(question + 1)));
}

QByteArray StandInRequest::header(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (qstricmp(header.first.constData(), name.constData()) == 0)
            return header.second;
    }
    return {};
}

bool StandInRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (qstricmp(header.first.constData(), name.constData()) == 0)
            return true;
    }
    return false;
}

} // namespace Testing
