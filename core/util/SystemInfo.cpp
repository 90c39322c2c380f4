/*
 * Answers from QSysInfo through one shared instance, with the operating system name fixed;
 * description builds on platform, which builds on operatingSystem, so a change to either inner
 * text shows in the outer ones.
 */
#include "core/util/SystemInfo.h"

#include <QtCore/QSysInfo>

SystemInfo* SystemInfo::instance()
{
    static SystemInfo info;
    return &info;
}

QString SystemInfo::operatingSystem() const
{
    return QStringLiteral("linux");
}

QString SystemInfo::localHostName() const
{
    return QSysInfo::machineHostName();
}

QString SystemInfo::platform() const
{
    return QStringLiteral("%1; %2").arg(operatingSystem(), QSysInfo::currentCpuArchitecture());
}

QString SystemInfo::description() const
{
    return QStringLiteral("%1 (kernel %2, %3), Qt %4")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(), platform(), QLatin1String(qVersion()));
}
