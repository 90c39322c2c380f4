#include "browser/BrowserLogging.h"

namespace Browser {

Q_LOGGING_CATEGORY(lcAssetModels, "browser.models")
Q_LOGGING_CATEGORY(lcDrag, "browser.drag")
Q_LOGGING_CATEGORY(lcMetadataDialogs, "browser.metadata")
Q_LOGGING_CATEGORY(lcAssetView, "browser.assets.view")
Q_LOGGING_CATEGORY(lcSearchPage, "browser.search")

} // namespace Browser
