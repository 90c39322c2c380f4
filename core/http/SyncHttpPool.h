#pragma once

#include "core/http/SyncHttp.h"
#include "core/http/TlsPolicy.h"

#include <QtCore/QMap>
#include <QtCore/QString>

// The SyncHttp clients that service clients share, one per host, port, scheme, credentials and TLS
// policy. Per-thread (the default), each thread has its own clients, kept until the thread ends;
// otherwise the pool's own clients, kept until the pool is cleared or deleted, serve every thread
// (the caller then keeps them to one thread at a time).
class SyncHttpPool
{
public:
    explicit SyncHttpPool(bool perThread = true);
    ~SyncHttpPool();
    SyncHttpPool(const SyncHttpPool&) = delete;
    SyncHttpPool& operator=(const SyncHttpPool&) = delete;

    void setPerThread(bool perThread);
    bool isPerThread() const;

    // The client for these arguments, made on first use; none for an empty host. A new HTTPS client
    // always gets the credentials; a new HTTP one only with a user name, and no TLS policy. Owned by
    // the pool or by the thread's store.
    SyncHttp* get(const QString& host, int port, SyncHttp::Scheme scheme, const QString& user, const QString& password,
                  const Http::TlsPolicy& tls = Http::TlsPolicy::fromSettings());

    // Deletes the pool's own clients (not those of the threads).
    void clear();

    // The key a client is kept under. It holds no password: only a keyed hash of it, with a key made
    // anew by each process.
    static QString key(const QString& host, int port, SyncHttp::Scheme scheme, const QString& user,
                       const QString& password, const Http::TlsPolicy& tls);

private:
    bool m_perThread;
    QMap<QString, SyncHttp*> m_clients;
};
