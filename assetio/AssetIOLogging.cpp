/*
 * Defines the three logging categories declared in the header.
 */
#include "assetio/AssetIOLogging.h"

namespace AssetIO {

Q_LOGGING_CATEGORY(lcExport, "assetio.export")
Q_LOGGING_CATEGORY(lcImport, "assetio.import")
Q_LOGGING_CATEGORY(lcSidecar, "assetio.sidecar")

} // namespace AssetIO
