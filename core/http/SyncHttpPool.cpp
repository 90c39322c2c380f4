/*
 * Finds or makes the client for a set of connection arguments: get() turns them into a text key,
 * chooses a map, and on a miss makes a client and stores it there. The map is the pool's own or
 * the calling thread's. The thread store is one static for the process, so two per-thread pools
 * hand out the same client on one thread. get() takes no lock of its own around the pool's map.
 */
#include "core/http/SyncHttpPool.h"

#include "core/http/HttpLogging.h"
#include "core/http/SyncHttp.h"

#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>
#include <QtCore/QThreadStorage>

namespace {

// The clients of one thread, deleted with it.
struct ThreadClients
{
    ~ThreadClients() { qDeleteAll(clients); }
    QMap<QString, SyncHttp*> clients;
};

QThreadStorage<ThreadClients*>& threadClients()
{
    static QThreadStorage<ThreadClients*> storage;
    return storage;
}

const QByteArray& passwordHashKey()
{
    // Filled once, on first use. It must stay the same for the life of the process: with another
    // key the same password would hash differently and get() would miss the client it already has.
    static const QByteArray key = [] {
        QByteArray bytes(32, Qt::Uninitialized);
        // fillRange counts 32-bit words, not bytes: 32 / 4 = 8 words.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    return key;
}

} // namespace

SyncHttpPool::SyncHttpPool(bool perThread)
    : m_perThread(perThread)
{}

SyncHttpPool::~SyncHttpPool()
{
    clear();
}

void SyncHttpPool::setPerThread(bool perThread)
{
    m_perThread = perThread;
}

bool SyncHttpPool::isPerThread() const
{
    return m_perThread;
}

QString SyncHttpPool::key(const QString& host, int port, SyncHttp::Scheme scheme, const QString& user,
                          const QString& password, const Http::TlsPolicy& tls)
{
    const QByteArray passwordHash
        = QMessageAuthenticationCode::hash(password.toUtf8(), passwordHashKey(), QCryptographicHash::Sha256).toBase64();
    return QStringLiteral("%1://%2:%3 %4 %5 %6")
        .arg(scheme == SyncHttp::Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"), host)
        .arg(port)
        .arg(user, QString::fromLatin1(passwordHash), tls.keyText());
}

SyncHttp* SyncHttpPool::get(const QString& host, int port, SyncHttp::Scheme scheme, const QString& user,
                            const QString& password, const Http::TlsPolicy& tls)
{
    if (host.isEmpty())
        return nullptr;
    const bool https = scheme == SyncHttp::Scheme::Https;
    // Plain HTTP has no TLS policy; one key for all of them.
    const Http::TlsPolicy policy = https ? tls : Http::TlsPolicy();
    const QString clientKey = key(host, port, scheme, user, password, policy);

    QMap<QString, SyncHttp*>* clients = &m_clients;
    if (m_perThread) {
        auto& storage = threadClients();
        // The storage owns what it is given and deletes it when the thread ends, which runs
        // ~ThreadClients.
        if (!storage.hasLocalData())
            storage.setLocalData(new ThreadClients);
        clients = &storage.localData()->clients;
    }
    if (SyncHttp* client = clients->value(clientKey))
        return client;

    SyncHttp* client = nullptr;
    QString line;
    QDebug(&line).nospace().noquote() << (https ? "Creating a https connection " : "Creating a http connection ")
                                      << host << " " << port;
    if (https) {
        client = new SyncHttp(host, SyncHttp::Scheme::Https, port, policy, user, password);
        QDebug(&line).nospace().noquote() << " for " << user;
    } else if (!user.isEmpty()) {
        client = new SyncHttp(host, SyncHttp::Scheme::Http, port, policy, user, password);
        QDebug(&line).nospace().noquote() << " for " << user;
    } else {
        client = new SyncHttp(host, SyncHttp::Scheme::Http, port, policy);
    }
    QDebug(&line).nospace() << " on thread " << QThread::currentThread();
    qCDebug(Core::lcHttpSync).noquote() << line;
    clients->insert(clientKey, client);
    return client;
}

void SyncHttpPool::clear()
{
    // Pointers that get() returned from this map dangle after this, so callers must have dropped
    // them.
    qDeleteAll(m_clients);
    m_clients.clear();
}
