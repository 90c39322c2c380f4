#include "core/settings/QrpcSettings.h"

#include "core/settings/Settings.h"

namespace Util {

namespace {

const Key qrpcTimeoutKey = registerSettingsKey("qrpc-timeout");
const Key qrpcHeartbeatKey = registerSettingsKey("qrpc-heartbeat");
const Key qrpcHeartbeatFactorKey = registerSettingsKey("qrpc-heartbeat-timeout-f");

} // namespace

int qrpcTimeout()
{
    return Settings::instance()->value(qrpcTimeoutKey, 10000).toInt();
}

bool qrpcHeartbeatEnabled()
{
    return Settings::instance()->value(qrpcHeartbeatKey, 20000).toInt() > 0;
}

int qrpcHeartbeatInterval()
{
    return qMax(1000, Settings::instance()->value(qrpcHeartbeatKey, 20000).toInt());
}

int qrpcHeartbeatTimeout()
{
    int factor = Settings::instance()->value(qrpcHeartbeatFactorKey, 5).toInt();
    if (factor < 4)
        factor = 3;
    return qrpcHeartbeatInterval() * factor;
}

} // namespace Util
