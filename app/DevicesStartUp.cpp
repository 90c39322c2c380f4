#include "app/DevicesStartUp.h"

#include "app/AppLogging.h"
#include "assets/generator/AssetDataGenerator.h"
#include "devices/monitor/DevicesMonitor.h"
#include "devices/monitor/ScanFile.h"

#include <QtCore/QDebug>

namespace DevicesStartUp {

void start()
{
    DevicesMonitor* monitor = DevicesMonitor::instance();
    qCInfo(lcAppStartUp) << "StartUp: devices monitor with" << monitor->devices().size() << "devices";
    // Lives to the end of the process, as the generator that uses it does.
    static Devices::ScanFile provider;
    if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
        generator->setMetadataProvider(&provider);
    else
        qCWarning(lcAppStartUp) << "StartUp: no asset-data generator to give the metadata provider to";
}

} // namespace DevicesStartUp
