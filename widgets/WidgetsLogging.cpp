/*
 * Defines the logging categories of the widgets with QtInfoMsg as their threshold, so debug
 * messages stay off until logging rules turn them on.
 */
#include "widgets/WidgetsLogging.h"

namespace Widgets {

Q_LOGGING_CATEGORY(lcButtons, "widgets.buttons", QtInfoMsg)
Q_LOGGING_CATEGORY(lcControls, "widgets.controls", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEditors, "widgets.editors", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSplash, "widgets.splash", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStyle, "widgets.style", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTimeline, "widgets.timeline", QtInfoMsg)
Q_LOGGING_CATEGORY(lcViews, "widgets.views", QtInfoMsg)

} // namespace Widgets
