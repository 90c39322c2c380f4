#include "rpc/RpcLogging.h"

Q_LOGGING_CATEGORY(lcRpcClient, "rpc.client")
Q_LOGGING_CATEGORY(lcRpcInterface, "rpc.interface")
Q_LOGGING_CATEGORY(lcRpcSession, "rpc.session")
Q_LOGGING_CATEGORY(lcRpcIngest, "rpc.ingest")
Q_LOGGING_CATEGORY(lcRpcArchive, "rpc.archive")
Q_LOGGING_CATEGORY(lcRpcStorage, "rpc.storage")
