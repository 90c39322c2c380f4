#include "browser/shell/LoggingPanelActionHandler.h"

#include "browser/shell/LoggingPanels.h"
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
        if (!widget || !action)
            continue;
        widget->addAction(action);
        connect(action, &QAction::triggered, this, command.slot);
    }
}

void LoggingPanelActionHandler::previousEntry()
{
    if (Shell::LogEntryPanel* panel = Shell::logEntryPanel())
        panel->selectPreviousEntry();
}

void LoggingPanelActionHandler::nextEntry()
{
    if (Shell::LogEntryPanel* panel = Shell::logEntryPanel())
        panel->selectNextEntry(0);
}

void LoggingPanelActionHandler::editComment()
{
    Shell::LogEntryPanel* logs = Shell::logEntryPanel();
    Shell::MarkerPanel* markers = Shell::markerPanel();
    if (logs && logs->isTableVisible())
        logs->editComment();
    else if (markers && markers->isTableVisible())
        markers->editComment();
}

void LoggingPanelActionHandler::setRating(int rating)
{
    Shell::LogEntryPanel* panel = Shell::logEntryPanel();
    const Shell::UpdateLogCommandFactory& makeCommand = Shell::updateLogCommandFactory();
    if (!panel || !makeCommand)
        return;
    const Logging::LogListEntry entry = panel->currentEntry();
    const int logEntryId = entry.logEntryID();
    if (logEntryId == -1)
        return;
    // The entry's own colour goes with it, so that only the rating changes.
    QuarnUndoStack::instance()->push(makeCommand(logEntryId, rating, entry.color(entry.captureID())));
}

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
