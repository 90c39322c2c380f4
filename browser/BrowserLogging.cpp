#include "browser/BrowserLogging.h"

namespace Browser {

Q_LOGGING_CATEGORY(lcMetadataDialogs, "browser.metadata")

} // namespace Browser
