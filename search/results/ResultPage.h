#pragma once

#include "search/results/ResultWithData.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

namespace Search {

// One range of a cached search as the service hands it out.
class ResultPage
{
public:
    // "cache_id" and "complete" when present, "total", "start" and "range" (0 when absent), and the hits
    // of "results" that identify something; hits without any id above 0 are dropped. Always true.
    bool fromJSON(const QVariant& value);

    QUuid cacheId;
    bool complete = false;
    int total = 0;
    int start = 0;
    int range = 0;
    QList<ResultWithData> results;
    // Not part of the JSON: the search store copies it with the page.
    QString message;
};

} // namespace Search
