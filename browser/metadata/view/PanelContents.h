#pragma once

class QLabel;
class QLayout;
class QString;
class QWidget;

namespace Browser {

// Takes every item out of the layout; nested layouts are emptied the same way and deleted. Widgets
// stay with their owners.
void emptyPanelLayout(QLayout* layout);

// Builds the form the tray panels share on the panel (which takes the object name when it has none): a
// heading label "label" with the text above the inner layout, which is named "innerLayout" and spaced 12.
// Gives the label.
QLabel* buildTrayPanelForm(QWidget* panel, const QString& objectName, const QString& heading, QLayout* innerLayout);

// Hides a tray panel that has nothing to show, and shows it again once it has, when it was this that
// hid it: a panel nobody showed yet (a window of its own) is not shown behind its owner's back.
void showPanelWhen(QWidget* panel, bool hasContents, bool* hiddenForNoContents);

} // namespace Browser
