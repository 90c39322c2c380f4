#pragma once

#include <QtCore/QLoggingCategory>

// The logging categories of the devices library.
namespace Devices {
Q_DECLARE_LOGGING_CATEGORY(lcDeviceXml) // "devices.xml": card XML files
Q_DECLARE_LOGGING_CATEGORY(lcStructure) // "devices.structure": card layouts, walks and their JSON form
Q_DECLARE_LOGGING_CATEGORY(lcMonitor) // "devices.monitor": drives, devices and the metadata provider
} // namespace Devices
