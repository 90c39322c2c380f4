#pragma once

#include "core/settings/SettingsKey.h"

#include <QtCore/QString>

// The settings keys and command-line options of the service clients, the sessions and discovery,
// registered before main.
namespace Services {

namespace SettingsKeys {
Key adminServer();
Key manualConnection();
Key serverGroup();
Key userName();
Key password();
Key customMetadataTemplate();
Key clientGlobalPool();
Key clientRetryConnect();
// The halves that discovery joins ("consul/host", "site/timeout", ...).
Key consul();
Key site();
Key host();
Key port();
Key debug();
Key timeout();
Key pollInterval();
Key leaderSession();
// "mediabrowser/search-timeout": seconds the metadata and search requests wait (60 unless set).
Key searchTimeout();
// The AMQP connection's password (default "mistlevane"), kept as a setting rather than built in.
Key amqpPassword();
} // namespace SettingsKeys

// "client/global-pool": JSON clients keep their HTTP connections per thread (default true).
bool clientGlobalPool();
// "client/retry-connect": service-bound clients retry passing failures (default true).
bool clientRetryConnect();
QString amqpPassword();

} // namespace Services
