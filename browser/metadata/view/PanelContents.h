#pragma once

class QLayout;
class QWidget;

namespace Browser {

// Takes every item out of the layout; nested layouts are emptied the same way and deleted. Widgets
// stay with their owners.
void emptyPanelLayout(QLayout* layout);

// Hides a tray panel that has nothing to show, and shows it again once it has, when it was this that
// hid it: a panel nobody showed yet (a window of its own) is not shown behind its owner's back.
void showPanelWhen(QWidget* panel, bool hasContents, bool* hiddenForNoContents);

} // namespace Browser
