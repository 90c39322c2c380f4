#pragma once

class QWidget;

namespace Widgets {

// One control of a family table: what a screen reader calls it ("Play", "Thumbnails view") and its
// tool tip, both marked with QT_TRANSLATE_NOOP in the table's context. A null text is left alone, so
// that a tool tip that the control sets itself (or one built when asked) stays.
struct ControlTexts
{
    const char* name;
    const char* toolTip;
};

// Gives the control its accessible name and tool tip from the table row, translated in the context. An
// item view also says its tool tip as its accessible description: Qt reads a view's description to a
// screen reader but not its tool tip, as it does for other widgets.
void applyControlTexts(QWidget* control, const char* context, const ControlTexts& texts);

// Gives the controls that Qt makes itself, which no family table of ours reaches, their tool tips from one
// table as they show: the standard buttons of dialog button boxes and message boxes ("OK", "Cancel",
// "Yes", …) and the scroll buttons of tab bars. A tool tip that a dialog gives its own button stays. Once
// per process, after the application object is made.
void installBuiltInControlTexts();

} // namespace Widgets
