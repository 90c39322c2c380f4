/*
 * Reads one page of hits from the service's JSON, leaving each hit to ResultWithData.
 */
#include "search/results/ResultPage.h"

#include <QtCore/QVariantMap>

namespace Search {

bool ResultPage::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const auto cache = map.constFind(QStringLiteral("cache_id"));
    // Without the key the member keeps its earlier value, unlike the three counts below, which
    // fall to 0.
    if (cache != map.constEnd())
        cacheId = QUuid(cache->toString());
    const auto done = map.constFind(QStringLiteral("complete"));
    if (done != map.constEnd())
        complete = done->toBool();
    total = map.value(QStringLiteral("total")).toInt();
    start = map.value(QStringLiteral("start")).toInt();
    range = map.value(QStringLiteral("range")).toInt();
    const QVariantList hits = map.value(QStringLiteral("results")).toList();
    for (const QVariant& hit : hits) {
        ResultWithData result;
        // isValid is asked only after a successful read, because the ids it judges come from that
        // read.
        if (result.fromJSON(hit) && result.isValid())
            results.append(result);
    }
    return true;
}

} // namespace Search
