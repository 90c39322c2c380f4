#pragma once

#include <QtCore/QLoggingCategory>

// The JSON client core, its retries and its last error.
Q_DECLARE_LOGGING_CATEGORY(lcServicesJson)
// Service types, locations and the service-bound client.
Q_DECLARE_LOGGING_CATEGORY(lcServicesDiscovery)
// The metadata service's client and the QuarnAPI facade.
Q_DECLARE_LOGGING_CATEGORY(lcServicesMetadata)
// The scan service's client and its requests.
Q_DECLARE_LOGGING_CATEGORY(lcServicesScan)
// The device-control service's router client.
Q_DECLARE_LOGGING_CATEGORY(lcServicesDeviceControl)
// The ingest service's job client.
Q_DECLARE_LOGGING_CATEGORY(lcServicesIngest)
// The service details and user sessions the admin server hands out.
Q_DECLARE_LOGGING_CATEGORY(lcServicesDetails)
// Service discovery: the service monitor, its host tables and the Consul monitor.
Q_DECLARE_LOGGING_CATEGORY(lcServiceMonitor)
// UDP presence discovery: the broadcast listener and the UDP monitor.
Q_DECLARE_LOGGING_CATEGORY(lcServiceMonitorUdp)
// The AMQP connections and the system-message dispatcher.
Q_DECLARE_LOGGING_CATEGORY(lcServicesMessages)
// The file digest.
Q_DECLARE_LOGGING_CATEGORY(lcServicesDigest)
// The login: client package versions, the remembered password and its keyring.
Q_DECLARE_LOGGING_CATEGORY(lcServicesLogin)
