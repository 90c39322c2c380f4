#pragma once

#include <QtCore/QString>

// Facts about this machine, in the text forms the servers expect.
class SystemInfo
{
public:
    static SystemInfo* instance();

    // "linux".
    QString operatingSystem() const;
    QString localHostName() const;
    // "%1; %2" of the operating system and the processor architecture, as in "linux; x86_64".
    QString platform() const;
    // One line for the start of the log: kernel, distribution, Qt version.
    QString description() const;

private:
    SystemInfo() = default;
};
