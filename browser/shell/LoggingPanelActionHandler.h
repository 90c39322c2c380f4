#pragma once

#include <QtCore/QObject>

class QWidget;

// Ties the eight logging commands of the shortcut registry to the current log and marker lists
// (Logging::LogList::current, Markers::MarkerList::current): moving between log entries, editing a
// comment and rating the selected entry from the keyboard. The main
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
    // The log list's comment when it is visible, else the marker list's when it is.
    virtual void editComment();
    // Rates the log list's selected entry, undoably, keeping its colour.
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
