#pragma once

class QWidget;

// What the main window's zoom actions ask of the focused panel: its text one pixel larger or smaller.
// Panels take it as an additional base and set zoomWidget in their constructor.
class AbstractTextZoomInterface
{
public:
    virtual ~AbstractTextZoomInterface();

    // Zoom the text of zoomWidget; true when handled (always, also without a widget).
    virtual bool increaseTextSize();
    virtual bool decreaseTextSize();

    // Set one widget's font to one pixel more or less, kept between 6 and 16 px, through its own style
    // sheet (which replaces any other set on it); a font given in points becomes 6 px. Null is ignored.
    static void increaseWidgetTextSize(QWidget* widget);
    static void decreaseWidgetTextSize(QWidget* widget);

    // The widget whose text the default operations change; not owned.
    QWidget* zoomWidget = nullptr;
    // The main window's zoom routing passes over this object to the widget's parent.
    bool zoomExcluded = false;
};
