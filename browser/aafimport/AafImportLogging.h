#pragma once

#include <QtCore/QLoggingCategory>

namespace Browser {

Q_DECLARE_LOGGING_CATEGORY(lcAafImport) // "browser.aafimport": the AAF import dialog, its parse and import

} // namespace Browser
