#pragma once

#include <QtCore/QObject>

class QWidget;

// Ties the eight logging commands of the shortcut registry to the log-entry and marker panels: moving
// between log entries, editing a comment and rating the current entry from the keyboard. The main
// window gives itself as the widget, so the commands work wherever it is active.
class LoggingPanelActionHandler : public QObject
{
    Q_OBJECT

public:
    LoggingPanelActionHandler();
    ~LoggingPanelActionHandler() override;

    // Adds the eight actions to the widget and connects them; a null widget gets nothing. Called once.
    void setWidget(QWidget* widget);

public slots:
    virtual void previousEntry();
    virtual void nextEntry();
    // The log-entry panel's comment when its table is visible, else the marker panel's when its is.
    virtual void editComment();
    // Rates the log-entry panel's current entry, undoably, keeping its colour.
    virtual void setRating1();
    virtual void setRating2();
    virtual void setRating3();
    virtual void setRating4();
    virtual void setRating5();

private:
    void setRating(int rating);

    class LoggingPanelActionHandlerPrivate;
    LoggingPanelActionHandlerPrivate* d; // a QObject child
};
