#pragma once

#include "records/search/SearchResult.h"
#include "search/client/RangeRequest.h"
#include "search/description/Description.h"
#include "search/results/ResultPage.h"
#include "services/json/QuarnJSONClient.h"

#include <QtCore/QList>
#include <QtCore/QUuid>

namespace Quarn {
class UserData;
}

namespace Search {

// The client of the search service: cached searches made on the server and read back in sorted ranges,
// and plain searches that answer all hits at once. Every call blocks the calling thread; a failure
// never throws and leaves its reason in the thread's last error.
class JSONClient : public Quarn::JSONClient
{
public:
    // With the user's name and password.
    explicit JSONClient(const Quarn::UserData& user);
    // At a fixed address, for tests and the benchmark.
    JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials);
    ~JSONClient() override;

    // POST "/cached". The page holds the number of hits as its total and, only when there are hits,
    // the new cache id. *failed (when given) tells a failed request or an undecodable reply from a
    // search without hits; either gives an empty page.
    ResultPage createCachedSearch(const Description& description, bool* failed = nullptr);
    // GET "/cached/<id>?..." with "wait_for_results=true". A null cache id sends nothing. *failed is
    // true when nothing could be read: the request failed or the reply does not decode.
    ResultPage getCachedRange(const RangeRequest& request, bool* failed);
    // DELETE "/cached/<id>"; false for a null id (nothing sent) or a failed request.
    bool deleteCachedSearch(const QUuid& cacheId);
    // A GET that carries the search as its body; the hits in the order of the reply. *failed (when
    // given) tells a failed request or an undecodable reply from a search without hits.
    QList<Result> search(const Description& description, bool* failed = nullptr);

    // The path of a range request: the cache id, then the query in the order sort_order, sort_by,
    // start, max_results, wait_for_results, every value percent-encoded.
    static QString rangePath(const RangeRequest& request);

private:
    // The request and reply type: the serialised-variant type while the client may ask for it, else
    // empty (JSON).
    QString transportType() const;
};

} // namespace Search
