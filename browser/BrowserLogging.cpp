#include "browser/BrowserLogging.h"

namespace Browser {

Q_LOGGING_CATEGORY(lcLogging, "browser.logging")
Q_LOGGING_CATEGORY(lcMetadataDialogs, "browser.metadata")
Q_LOGGING_CATEGORY(lcMarkers, "browser.markers")
Q_LOGGING_CATEGORY(lcSearchPage, "browser.search")

} // namespace Browser
