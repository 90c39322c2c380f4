#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

class QDebug;

namespace Quarn {

// The kinds of server-side service. The numbers travel on the wire and in leader records.
enum class Service : int {
    NoService = 0,
    Daemon = 1,
    Broadcast = 2,
    Admin = 3,
    Metadata = 4,
    Search = 5,
    Ingest = 6,
    Scan = 7,
    ScanWorker = 8,
    Transfer = 9,
    TransferWorker = 10,
    IngestMaster = 11,
    Sync = 12,
    RenderMaster = 13,
    Pmr = 14,
    DeviceControl = 15,
    Mos = 16,
    Gpi = 17,
    Automation = 18,
    ProxyWorker = 19,
    Transcode = 20,
    Streaming = 21,
    Dravel = 23,
    AppAutomation = 24,
    AppControl = 25,
    AppIngest = 26,
    Mount = 28,
    Gateway = 29,
    WatchFolder = 30,
    FilesHttp = 31,
    FilesSmb = 32,
    Mysqld = 33,
    CvMysqlRouter = 34,
    Amqp = 35,
    Trelm = 36,
    Storage = 37,
    Vaulk = 38,
    Sso = 39,
    Auth = 40,
    Tobrin = 41,
    Ostrel = 42,
    Dynamic = 43
};

using ServiceList = QList<Service>;

// The name on the wire and in paths; "unknown" with a warning for a value without one.
QString serviceName(Service service);
// The value whose name or other accepted name is exactly the text; NoService when none is.
Service serviceFromName(const QString& name);
// The name shown to users and in log lines; empty for values without one.
QString serviceDisplayName(Service service);
// The default TCP port. Admin, ingest and transcode have two: interface 1 the binary-RPC port,
// interface 0 the JSON port when protocol is 1 (else 0). Others give their one port; 0 when none.
quint16 defaultPort(Service service, int protocol, int interface);
// trelm, admin, rendermaster, scan, automation, transfer, pmr, sync.
ServiceList coreServices();

} // namespace Quarn

QDebug operator<<(QDebug debug, Quarn::Service service);
Q_DECLARE_METATYPE(Quarn::Service)
