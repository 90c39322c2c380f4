#include "services/ServicesLogging.h"

Q_LOGGING_CATEGORY(lcServicesJson, "services.json")
Q_LOGGING_CATEGORY(lcServicesDiscovery, "services.discovery")
Q_LOGGING_CATEGORY(lcServicesMetadata, "services.metadata")
Q_LOGGING_CATEGORY(lcServicesScan, "services.scan")
Q_LOGGING_CATEGORY(lcServicesDeviceControl, "services.devicecontrol")
Q_LOGGING_CATEGORY(lcServicesIngest, "services.ingest")
Q_LOGGING_CATEGORY(lcServicesDetails, "services.details")
Q_LOGGING_CATEGORY(lcServiceMonitor, "daemon.serviceMonitor")
Q_LOGGING_CATEGORY(lcServiceMonitorUdp, "daemon.serviceMonitorUdp")
Q_LOGGING_CATEGORY(lcServicesMessages, "services.messages")
Q_LOGGING_CATEGORY(lcServicesDigest, "services.digest")
Q_LOGGING_CATEGORY(lcServicesLogin, "services.login")
