#pragma once

#include <QtCore/QString>

namespace Testing {

// The program to run Python scripts with: the system's interpreter when there is one, else "python3" from the
// path. A version manager's shim found first on the path costs a few tenths of a second a call, more than
// most of the scripts the tests run.
QString systemPython();

} // namespace Testing
