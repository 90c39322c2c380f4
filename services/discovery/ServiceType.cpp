#include "services/discovery/ServiceType.h"

#include "services/ServicesLogging.h"

#include <QtCore/QDebug>

namespace Quarn {

namespace {

struct ServiceRow
{
    Service service;
    const char* name;
    const char* otherNames; // separated by "|"
    const char* displayName;
    quint16 port; // the JSON port of the services with two
    quint16 rpcPort;
};

const ServiceRow serviceRows[] = {
    {Service::Daemon, "daemon", "", "QUARN Daemon", 12124, 0},
    {Service::Broadcast, "broadcast", "", "Broadcast", 0, 0},
    {Service::Admin, "admin", "", "QUARN Admin", 12104, 12100},
    {Service::Metadata, "metadata", "api|database", "QUARN Metadata", 12154, 0},
    {Service::Search, "search", "", "QUARN Search", 12304, 0},
    {Service::Ingest, "ingest", "", "QUARN Ingest", 12114, 12110},
    {Service::Scan, "scan", "", "QUARN Scan", 12134, 0},
    {Service::ScanWorker, "scanworker", "", "QUARN Scan Worker", 12334, 0},
    {Service::Transfer, "transfer", "", "QUARN File Transfer", 12194, 0},
    {Service::TransferWorker, "transferworker", "", "QUARN File Transfer Worker", 12196, 0},
    {Service::IngestMaster, "ingestmaster", "", "QUARN Ingest Master", 12214, 0},
    {Service::Sync, "sync", "", "QUARN Sync", 12224, 0},
    {Service::RenderMaster, "rendermaster", "", "QUARN Render Master", 12254, 0},
    {Service::Pmr, "pmr", "", "QUARN PMR", 12264, 0},
    {Service::DeviceControl, "devicecontrol", "", "QUARN Device Control", 12284, 0},
    {Service::Mos, "mos", "", "QUARN MOS", 0, 0},
    {Service::Gpi, "gpi", "", "QUARN GPI Service", 12204, 0},
    {Service::Automation, "automation", "", "QUARN Automation", 12144, 0},
    {Service::ProxyWorker, "proxyworker", "", "QUARN Proxy Worker", 12164, 0},
    {Service::Transcode, "transcode", "", "QUARN Transcode", 12184, 12180},
    {Service::Streaming, "streaming", "", "QUARN Streaming", 12294, 0},
    {Service::Dravel, "dravel", "", "DRAVEL", 8005, 0},
    {Service::AppAutomation, "app_automation", "", "QUARN Automation App", 8012, 0},
    {Service::AppControl, "app_control", "", "QUARN Control App", 8009, 0},
    {Service::AppIngest, "app_ingest", "", "QUARN Ingest App", 8008, 0},
    {Service::Mount, "mount", "", "Corvanel Mount", 8100, 0},
    {Service::Gateway, "gateway", "", "Corvanel Gateway", 8006, 0},
    {Service::WatchFolder, "watchfolder", "", "Corvanel Watch Folder", 8110, 0},
    {Service::FilesHttp, "files_http", "proxy_http|files", "QUARN File HTTP Server", 12010, 0},
    {Service::FilesSmb, "files_smb", "proxy_smb", "QUARN File SMB Server", 0, 0},
    {Service::Mysqld, "mysqld", "cv_mysql|cv-mysql", "Corvanel Database", 3306, 0},
    {Service::CvMysqlRouter, "cv_mysql_router", "cv-mysql-router", "Corvanel Database Router", 0, 0},
    {Service::Amqp, "amqp", "", "QUARN Message Queue", 5672, 0},
    {Service::Trelm, "trelm", "corvanel", "Corvanel Master", 8084, 0},
    {Service::Storage, "storage", "storage_api", "Corvanel Storage", 8083, 0},
    {Service::Vaulk, "vaulk", "", "Vaulk Master", 8000, 0},
    {Service::Sso, "sso", "", "Single Sign on Service", 0, 0},
    {Service::Auth, "auth", "", "Corvanel Authentication", 0, 0},
    {Service::Tobrin, "tobrin", "", "Tobrin Ingest", 10000, 0},
    {Service::Ostrel, "ostrel", "", "Vetrix QC", 0, 0},
    {Service::Dynamic, "dynamic", "", "", 0, 0},
};

const ServiceRow* findRow(Service service)
{
    for (const ServiceRow& row : serviceRows) {
        if (row.service == service)
            return &row;
    }
    return nullptr;
}

} // namespace

QString serviceName(Service service)
{
    if (const ServiceRow* row = findRow(service))
        return QString::fromLatin1(row->name);
    qCWarning(lcServicesDiscovery) << "no name for Service" << int(service);
    return QStringLiteral("unknown");
}

Service serviceFromName(const QString& name)
{
    for (const ServiceRow& row : serviceRows) {
        if (name == QLatin1String(row.name))
            return row.service;
        const QStringList others = QString::fromLatin1(row.otherNames).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (others.contains(name))
            return row.service;
    }
    return Service::NoService;
}

QString serviceDisplayName(Service service)
{
    const ServiceRow* row = findRow(service);
    return row ? QString::fromLatin1(row->displayName) : QString();
}

quint16 defaultPort(Service service, int protocol, int interface)
{
    const ServiceRow* row = findRow(service);
    if (!row)
        return 0;
    if (row->rpcPort != 0) {
        if (interface == 1)
            return row->rpcPort;
        if (interface == 0)
            return protocol == 1 ? row->port : 0;
        return 0;
    }
    return row->port;
}

ServiceList coreServices()
{
    return {Service::Trelm,      Service::Admin,    Service::RenderMaster, Service::Scan,
            Service::Automation, Service::Transfer, Service::Pmr,          Service::Sync};
}

} // namespace Quarn

QDebug operator<<(QDebug debug, Quarn::Service service)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << Quarn::serviceName(service);
    return debug;
}
