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

// Gives the control its accessible name and tool tip from the table row, translated in the context.
void applyControlTexts(QWidget* control, const char* context, const ControlTexts& texts);

} // namespace Widgets
