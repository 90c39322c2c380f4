#pragma once

#include <QtCore/QLoggingCategory>

namespace Search {

Q_DECLARE_LOGGING_CATEGORY(lcSearch) // "search": vocabulary, descriptions and results
Q_DECLARE_LOGGING_CATEGORY(lcSearchText) // "search.text": parsing typed text
Q_DECLARE_LOGGING_CATEGORY(lcSearchClient) // "search.client": the search service's client
Q_DECLARE_LOGGING_CATEGORY(lcSearchThread) // "search.thread": the search thread

} // namespace Search
