#pragma once

#include "records/search/SearchFields.h"

#include <QtCore/QUuid>

namespace Search {

// A request for one range of a cached result set.
struct RangeRequest
{
    // Made by the requester and echoed in the search thread's signals; not sent.
    QUuid requestId;
    QUuid cacheId;
    Sort sort;
    // The first hit wanted and how many.
    int start = 0;
    int count = 0;
};

} // namespace Search
