#pragma once

#include <QtCore/QLoggingCategory>

namespace AssetIO {

Q_DECLARE_LOGGING_CATEGORY(lcExport) // "assetio.export": asset lists, log entries and markers written
Q_DECLARE_LOGGING_CATEGORY(lcImport) // "assetio.import": files read, timecode texts, merges
Q_DECLARE_LOGGING_CATEGORY(lcSidecar) // "assetio.sidecar": sidecar imports, metadata readers, value storage

} // namespace AssetIO
