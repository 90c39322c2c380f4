#pragma once

#include <QtCore/QLoggingCategory>

namespace Widgets {

Q_DECLARE_LOGGING_CATEGORY(lcSplash) // "widgets.splash": the splash screen

} // namespace Widgets
