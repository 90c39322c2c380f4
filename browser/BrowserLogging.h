#pragma once

#include <QtCore/QLoggingCategory>

namespace Browser {

Q_DECLARE_LOGGING_CATEGORY(lcMetadataDialogs) // "browser.metadata": the metadata import and export dialogs

} // namespace Browser
