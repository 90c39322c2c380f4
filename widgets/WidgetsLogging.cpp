#include "widgets/WidgetsLogging.h"

namespace Widgets {

Q_LOGGING_CATEGORY(lcSplash, "widgets.splash", QtInfoMsg)

} // namespace Widgets
