#pragma once

#include <QtCore/QLoggingCategory>

namespace Widgets {

Q_DECLARE_LOGGING_CATEGORY(lcButtons) // "widgets.buttons": image buttons
Q_DECLARE_LOGGING_CATEGORY(lcControls) // "widgets.controls": timecode entry and display, transport, jog and sound strip
Q_DECLARE_LOGGING_CATEGORY(lcEditors) // "widgets.editors": the custom field editors and their stacks
Q_DECLARE_LOGGING_CATEGORY(lcSplash) // "widgets.splash": the splash screen
Q_DECLARE_LOGGING_CATEGORY(lcStyle) // "widgets.style": the application style and its embedded fonts
Q_DECLARE_LOGGING_CATEGORY(lcTimeline) // "widgets.timeline": the timeline slider and its marks
Q_DECLARE_LOGGING_CATEGORY(lcViews) // "widgets.views": item views, tables and their models

} // namespace Widgets
