/*
 * Defines the categories under the names by which Qt's logging rules switch them.
 */
#include "search/SearchLogging.h"

namespace Search {

Q_LOGGING_CATEGORY(lcSearch, "search")
Q_LOGGING_CATEGORY(lcSearchText, "search.text")
Q_LOGGING_CATEGORY(lcSearchClient, "search.client")
Q_LOGGING_CATEGORY(lcSearchThread, "search.thread")

} // namespace Search
