/*
 * Turns search descriptions and range requests into HTTP calls to the search service and decodes
 * the replies. A cached search goes in steps: createCachedSearch yields a cache id, getCachedRange
 * reads sorted pages with it, and deleteCachedSearch drops it. The calls that return hits or pages
 * share one pattern: report failure first, send, check the decoded value's type, and clear the
 * failure only at the end.
 */
#include "search/client/SearchJSONClient.h"

#include "records/json/JsonText.h"
#include "records/user/UserData.h"
#include "search/SearchLogging.h"
#include "services/ServicesConfig.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

namespace Search {

namespace {

// Only the node tree goes into the body; the description's name, uuid and searchTypes are not
// sent.
QByteArray searchBody(const Description& description)
{
    return variantToJson(description.root.toJSON(0));
}

void setFailed(bool* failed, bool value)
{
    if (failed)
        *failed = value;
}

// A reply that holds no value of the kind asked for counts as a failure, with its reason in the last error.
bool decodedAs(const QVariant& value, QMetaType::Type type, Util::JSONClientLastError& lastError, const char* operation)
{
    // The type must match exactly, so an invalid variant and a list in place of a map are both
    // refused.
    if (value.userType() == type)
        return true;
    const QString message
        = QStringLiteral("Search::JSONClient::%1: the reply could not be decoded").arg(QLatin1String(operation));
    qCWarning(lcSearchClient).noquote() << message;
    lastError.recordMessage(message);
    return false;
}

// For example, "a+b" becomes "a%2Bb"; the result is plain ASCII, so Latin-1 loses nothing.
QString encodedQueryValue(const QString& value)
{
    // Pre-encoded, so that "+", "&", "=" and "#" in a custom field's key reach the service as themselves.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

JSONClient::JSONClient(const Quarn::UserData& user)
    : Quarn::JSONClient(Quarn::Service::Search, user.credentials())
{}

JSONClient::JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials)
    : Quarn::JSONClient(Quarn::Service::Search, address, credentials)
{}

JSONClient::~JSONClient() = default;

QString JSONClient::transportType() const
{
    return prefersQVariant() ? Services::qvariantContentType : QString();
}

ResultPage JSONClient::createCachedSearch(const Description& description, bool* failed)
{
    Util::JSONClientLastError lastError(this);
    // Set before anything can go wrong, so that each early return below reports a failure without
    // doing so itself.
    setFailed(failed, true);
    // Read once, so that the reply is decoded as the same type that was requested.
    const QString type = transportType();
    QByteArray reply;
    if (!doPost(QStringLiteral("/cached"), &lastError, searchBody(description), reply, type))
        return ResultPage();
    const QVariant value = replyToVariant(reply, type);
    if (!decodedAs(value, QMetaType::QVariantMap, lastError, "createCachedSearch"))
        return ResultPage();
    const QVariantMap map = value.toMap();
    ResultPage page;
    // A map without "results" gives 0 and so reads as a search without hits, not as a failure.
    page.total = map.value(QStringLiteral("results")).toInt();
    // Without hits the id stays null, which getCachedRange and deleteCachedSearch turn away
    // without a request.
    if (page.total > 0)
        page.cacheId = QUuid(map.value(QStringLiteral("cache_id")).toString());
    setFailed(failed, false);
    return page;
}

// Values at their defaults are left out: a descending request with start 0, count 50 and no sort
// field gives "sort_order=descending&max_results=50&wait_for_results=true" after the question
// mark.
QString JSONClient::rangePath(const RangeRequest& request)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("sort_order"),
                       request.sort.order != 0 ? QStringLiteral("descending") : QStringLiteral("ascending"));
    // A fixed field takes precedence; the custom name counts only when the fixed field is
    // NO_FIELD. If the resulting name is empty, no sort_by is sent.
    const QString sortBy
        = request.sort.fixedField != NO_FIELD ? fieldsString(request.sort.fixedField) : request.sort.customFieldName;
    if (!sortBy.isEmpty())
        query.addQueryItem(QStringLiteral("sort_by"), encodedQueryValue(sortBy));
    if (request.start > 0)
        query.addQueryItem(QStringLiteral("start"), QString::number(request.start));
    // A count of 0 or less sends no limit, rather than asking for no hits.
    if (request.count > 0)
        query.addQueryItem(QStringLiteral("max_results"), QString::number(request.count));
    query.addQueryItem(QStringLiteral("wait_for_results"), QStringLiteral("true"));
    // The query is appended after arg() has run, so its percent sequences, such as "%2B", cannot
    // be mistaken for place markers.
    return QStringLiteral("/cached/%1?").arg(request.cacheId.toString(QUuid::WithoutBraces))
        + query.toString(QUrl::FullyEncoded);
}

ResultPage JSONClient::getCachedRange(const RangeRequest& request, bool* failed)
{
    Util::JSONClientLastError lastError(this);
    setFailed(failed, true);
    // Returns with *failed still true, so a null id looks like a failed request to the caller.
    if (request.cacheId.isNull())
        return ResultPage();
    const QString type = transportType();
    QByteArray reply;
    QMap<QByteArray, QByteArray> replyHeaders;
    if (!doGet(rangePath(request), &lastError, reply, type, QString(), replyHeaders))
        return ResultPage();
    const QVariant value = replyToVariant(reply, type);
    if (!decodedAs(value, QMetaType::QVariantMap, lastError, "getCachedRange"))
        return ResultPage();
    ResultPage page;
    page.fromJSON(value);
    setFailed(failed, false);
    return page;
}

bool JSONClient::deleteCachedSearch(const QUuid& cacheId)
{
    Util::JSONClientLastError lastError(this);
    if (cacheId.isNull())
        return false;
    return doDelete(QStringLiteral("/cached/%1").arg(cacheId.toString(QUuid::WithoutBraces)), &lastError);
}

QList<Result> JSONClient::search(const Description& description, bool* failed)
{
    Util::JSONClientLastError lastError(this);
    setFailed(failed, true);
    const QString type = transportType();
    QByteArray reply;
    if (!doGetWithData(QString(), &lastError, searchBody(description), reply, type))
        return {};
    const QVariant value = replyToVariant(reply, type);
    if (!decodedAs(value, QMetaType::QVariantList, lastError, "search"))
        return {};
    QList<Result> results;
    const QVariantList hits = value.toList();
    results.reserve(hits.size());
    for (const QVariant& hit : hits) {
        // Each element of the reply yields one result, so the list is as long as the reply's.
        Result result;
        result.fromJSON(hit);
        results.append(result);
    }
    setFailed(failed, false);
    return results;
}

} // namespace Search
