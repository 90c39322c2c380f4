#pragma once

// The binary RPC clients' timing, from the settings.
namespace Util {

// "qrpc-timeout" in ms (10000): the request time-out of binary RPC clients.
int qrpcTimeout();
// "qrpc-heartbeat" (20000) above 0.
bool qrpcHeartbeatEnabled();
// "qrpc-heartbeat" in ms, at least 1000.
int qrpcHeartbeatInterval();
// The interval times "qrpc-heartbeat-timeout-f" (5); a factor below 4 counts as 3.
int qrpcHeartbeatTimeout();

} // namespace Util
