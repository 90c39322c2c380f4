// Replies of the search service: a page of a cached search (hits with their records), in JSON or as a
// serialised QVariant, and the hits of a plain search.
#include "FuzzSupport.h"
#include "search/results/ResultPage.h"
#include "services/json/JSONClient.h"

FUZZ_TARGET(searchpage)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const bool qvariant = input.flag();
    const QVariant value = Util::JSONClient::replyToVariant(
        input.rest(), qvariant ? QStringLiteral("application/x-qvariant") : QString());
    Search::ResultPage page;
    page.fromJSON(value);
    for (const Search::ResultWithData& hit : qAsConst(page.results))
        hit.toJSON();
    for (const QVariant& item : value.toList()) {
        Search::Result result;
        result.fromJSON(item);
        result.toJSON();
    }
    return 0;
}
