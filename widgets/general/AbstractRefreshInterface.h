#pragma once

#include <QtCore/QObject>

// What the main window's refresh command asks of a pane: reload its contents. The command walks up
// from the focused widget and calls the first pane that has the interface (qobject_cast finds it on
// panes that name it in Q_INTERFACES), stopping at the first call that returns true.
class AbstractRefreshInterface
{
public:
    virtual ~AbstractRefreshInterface();

    // True when the request was handled.
    virtual bool refresh() = 0;
};

Q_DECLARE_INTERFACE(AbstractRefreshInterface, "AbstractRefreshInterface")
