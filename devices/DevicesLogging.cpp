/*
 * Defines the category objects that the library's log statements write to.
 */
#include "devices/DevicesLogging.h"

namespace Devices {
Q_LOGGING_CATEGORY(lcDeviceXml, "devices.xml")
Q_LOGGING_CATEGORY(lcStructure, "devices.structure")
Q_LOGGING_CATEGORY(lcMonitor, "devices.monitor")
} // namespace Devices
