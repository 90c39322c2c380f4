#pragma once

#include <QtWidgets/QApplication>

// The application's wait cursor for the length of a step the user waits on (a mode switch, a routing
// step, a project's removal); the cursor before it comes back when the step ends, also on an early return.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
