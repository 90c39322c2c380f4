#pragma once

#include <QtWidgets/QApplication>

namespace Shell {

// The application's wait cursor for the length of a window step that changes what is shown (a mode
// switch, a routing step); the cursor before it comes back when the step ends, also on an early return.
class DozorodWaitCursor
{
public:
    DozorodWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~DozorodWaitCursor() { QApplication::restoreOverrideCursor(); }
    DozorodWaitCursor(const DozorodWaitCursor&) = delete;
    DozorodWaitCursor& operator=(const DozorodWaitCursor&) = delete;
};

} // namespace Shell
