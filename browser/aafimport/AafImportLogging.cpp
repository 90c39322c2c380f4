/*
 * Defines the logging category that the import's messages share.
 */
#include "browser/aafimport/AafImportLogging.h"

namespace Browser {

Q_LOGGING_CATEGORY(lcAafImport, "browser.aafimport")

} // namespace Browser
