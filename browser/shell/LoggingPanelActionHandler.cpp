/*
 * Connects keyboard actions to slots that work on whichever log or marker list is current when the
 * key is pressed. setWidget walks a table of action ids and slots, puts each registered action on
 * the widget and connects it. The slots ask for the current list anew each time and do nothing
 * when there is none, so no list pointer is kept here and lists may come and go.
 */
#include "browser/shell/LoggingPanelActionHandler.h"

#include "logentries/list/LogList.h"
#include "logentries/markers/MarkerList.h"
#include "logentries/undo/QuarnCmdUpdateLog.h"
#include "logentries/undo/QuarnUndoStack.h"
#include "playback/shortcuts/ShortCuts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAction>
#include <QtWidgets/QWidget>

class LoggingPanelActionHandler::LoggingPanelActionHandlerPrivate : public QObject
{
public:
    explicit LoggingPanelActionHandlerPrivate(LoggingPanelActionHandler* handler)
        : QObject(handler)
        , q(handler)
    {}

    LoggingPanelActionHandler* q;
    // A QPointer, so it turns null by itself when the widget is destroyed.
    QPointer<QWidget> widget;
};

LoggingPanelActionHandler::LoggingPanelActionHandler()
    : d(new LoggingPanelActionHandlerPrivate(this))
{}

LoggingPanelActionHandler::~LoggingPanelActionHandler() = default;

void LoggingPanelActionHandler::setWidget(QWidget* widget)
{
    d->widget = widget;
    using Slot = void (LoggingPanelActionHandler::*)();
    const struct
    {
        const char* id;
        Slot slot;
    } commands[] = {
        {"logging/previous_log_entry", &LoggingPanelActionHandler::previousEntry},
        {"logging/next_log_entry", &LoggingPanelActionHandler::nextEntry},
        {"logging/edit_comment", &LoggingPanelActionHandler::editComment},
        {"logging/set_rating_to_1", &LoggingPanelActionHandler::setRating1},
        {"logging/set_rating_to_2", &LoggingPanelActionHandler::setRating2},
        {"logging/set_rating_to_3", &LoggingPanelActionHandler::setRating3},
        {"logging/set_rating_to_4", &LoggingPanelActionHandler::setRating4},
        {"logging/set_rating_to_5", &LoggingPanelActionHandler::setRating5},
    };
    for (const auto& command : commands) {
        QAction* action = ShortCuts::instance()->action(QLatin1String(command.id));
        // An id the registry does not know is skipped and the remaining commands are still tied.
        if (!widget || !action)
            continue;
        widget->addAction(action);
        // The slots are virtual, so a subclass's override runs although the base class's pointer
        // is connected.
        connect(action, &QAction::triggered, this, command.slot);
    }
}

void LoggingPanelActionHandler::previousEntry()
{
    if (Logging::LogList* list = Logging::LogList::current())
        list->selectPrevious();
}

void LoggingPanelActionHandler::nextEntry()
{
    // At the end of the list a new entry is logged at the player's position.
    if (Logging::LogList* list = Logging::LogList::current())
        list->selectNext(false);
}

void LoggingPanelActionHandler::editComment()
{
    Logging::LogList* logs = Logging::LogList::current();
    Markers::MarkerList* markers = Markers::MarkerList::current();
    // The log list wins when both are visible; a log list that exists but is hidden lets the
    // marker list have the command.
    if (logs && logs->isListVisible())
        logs->editComment();
    else if (markers && markers->isShown())
        markers->editSelectedComment();
}

void LoggingPanelActionHandler::setRating(int rating)
{
    Logging::LogList* list = Logging::LogList::current();
    if (!list)
        return;
    const int row = list->selectedRow();
    // A negative row means no selection and must not reach entryAt, so an empty entry stands in
    // for it.
    const Logging::LogListEntry entry = row >= 0 ? list->entryAt(row) : Logging::LogListEntry();
    // Only a stored entry is rated.
    if (entry.logEntryID() == -1)
        return;
    // The entry's own colour goes with it, so that only the rating changes.
    QuarnUndoStack::instance()->push(new QuarnCmdUpdateLog(entry.id(), rating, entry.color(entry.captureID())));
}

// Each rating has a slot of its own because the triggered signal cannot say which rating is meant.
void LoggingPanelActionHandler::setRating1()
{
    setRating(1);
}

void LoggingPanelActionHandler::setRating2()
{
    setRating(2);
}

void LoggingPanelActionHandler::setRating3()
{
    setRating(3);
}

void LoggingPanelActionHandler::setRating4()
{
    setRating(4);
}

void LoggingPanelActionHandler::setRating5()
{
    setRating(5);
}
