/*
 * Looks for python3 in /usr/bin once per process and keeps the answer; the bare name, used when
 * none is there, leaves the search to PATH.
 */
#include "testing/SystemPython.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

namespace Testing {

QString systemPython()
{
    static const QString program = [] {
        const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        return system.isEmpty() ? QStringLiteral("python3") : system;
    }();
    return program;
}

} // namespace Testing
