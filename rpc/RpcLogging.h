#pragma once

#include <QtCore/QLoggingCategory>

// The client connection: handshake, frames, replies, signals and keep-alive.
Q_DECLARE_LOGGING_CATEGORY(lcRpcClient)
// The remote interfaces: their exception factories and signal decoding.
Q_DECLARE_LOGGING_CATEGORY(lcRpcInterface)
// The managed server connections and the admin-server session.
Q_DECLARE_LOGGING_CATEGORY(lcRpcSession)
// The ingest server proxies and their set.
Q_DECLARE_LOGGING_CATEGORY(lcRpcIngest)
// The archive server proxy.
Q_DECLARE_LOGGING_CATEGORY(lcRpcArchive)
// The storage server, the media-space store and the Trelm list.
Q_DECLARE_LOGGING_CATEGORY(lcRpcStorage)
