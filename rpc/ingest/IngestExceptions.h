#pragma once

#include "rpc/client/Exception.h"

namespace iingest {

RIZIVE_QRPC_REMOTE_EXCEPTION(ConfigurationException)
RIZIVE_QRPC_REMOTE_EXCEPTION(ConnectionException)
RIZIVE_QRPC_REMOTE_EXCEPTION(ControlException)
RIZIVE_QRPC_REMOTE_EXCEPTION(DirectoryCreationException)
RIZIVE_QRPC_REMOTE_EXCEPTION(DirectoryListingException)
RIZIVE_QRPC_REMOTE_EXCEPTION(LoginException)
RIZIVE_QRPC_REMOTE_EXCEPTION(ModuleException)
RIZIVE_QRPC_REMOTE_EXCEPTION(MountException)
RIZIVE_QRPC_REMOTE_EXCEPTION(PluginException)
RIZIVE_QRPC_REMOTE_EXCEPTION(SourceException)

// The ingest interfaces' exception factory, shared by the server, control and capture-job stubs.
[[noreturn]] void throwException(const QString& typeName, const QString& message);

} // namespace iingest
