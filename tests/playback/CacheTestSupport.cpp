/*
 * Supplies what the cache tests share: a source layer in memory that counts fetches, a byte
 * pattern to fill it, and a local nginx process that serves a folder over HTTP. The source can be
 * read from many threads, so its counters are atomic or locked. For the server, start() must
 * succeed before url() is of use, because the port is chosen there.
 */
#include "tests/playback/CacheTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace CacheTestSupport {

qint64 SourceLayer::fileSize(const QUuid& id)
{
    // -1 means an unknown file; 0 would be a real, empty one.
    return id == m_id ? m_bytes.size() : -1;
}

QByteArray SourceLayer::readBlock(const Cache::BlockKey& key)
{
    if (m_delayMs > 0)
        QThread::msleep(m_delayMs);
    // Counted before the failure test below, so failed fetches count too. The delay comes before
    // the lock, so sleeping readers do not hold each other up.
    m_fetches.fetchAndAddOrdered(1);
    {
        QMutexLocker locker(&m_countsLock);
        ++m_fetchesOf[key.index];
    }
    if (key.index == m_failing)
        return QByteArray();
    // The last block may be short: in 40 bytes with blocks of 16, block 2 starts at 32 and gives
    // 8.
    return m_bytes.mid(int(key.offset(blockSize())), blockSize());
}

int SourceLayer::fetches() const
{
    return m_fetches.loadAcquire();
}

QMap<int, int> SourceLayer::fetchesOf()
{
    QMutexLocker locker(&m_countsLock);
    return m_fetchesOf;
}

void SourceLayer::failBlock(int index)
{
    m_failing = index;
}

QByteArray patternBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

NginxServer::NginxServer(const QString& folder)
    : m_folder(folder)
{}

NginxServer::~NginxServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        // Waits after kill() as well, so that the process has ended before the members, its work
        // folder among them, are destroyed.
        m_process.waitForFinished(5000);
    }
}

bool NginxServer::start()
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin")});
    if (program.isEmpty()) {
        m_error = QStringLiteral("nginx is not installed (scripts/setup installs nginx-light)");
        return false;
    }
    {
        // Port 0 lets the system choose a free port. The probe closes at the end of this block,
        // which frees the port for nginx.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            m_error = QStringLiteral("no free port");
            return false;
        }
        m_port = probe.serverPort();
    }
    const QString work = m_work.path();
    QDir(work).mkpath(QStringLiteral("temp"));
    // With "daemon off" and no master process, the process started here is the server itself, so
    // state() and terminate() act on it.
    const QString config
        = QStringLiteral(
              "daemon off;\nmaster_process off;\nworker_processes 1;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
              "events { worker_connections 64; }\n"
              "http {\n  access_log off;\n  client_body_temp_path %1/temp;\n  proxy_temp_path %1/temp;\n"
              "  fastcgi_temp_path %1/temp;\n  uwsgi_temp_path %1/temp;\n  scgi_temp_path %1/temp;\n"
              "  server {\n    listen 127.0.0.1:%2;\n    root %3;\n    location / { }\n  }\n}\n")
              .arg(work)
              .arg(m_port)
              .arg(m_folder);
    QFile file(work + QStringLiteral("/nginx.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the nginx configuration");
        return false;
    }
    // Flushes the text to disk before nginx reads it.
    file.close();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program,
                    {QStringLiteral("-p"), work, QStringLiteral("-e"), work + QStringLiteral("/error.log"),
                     QStringLiteral("-c"), file.fileName()});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("nginx did not start: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // A started process may not be listening yet, so connections are tried until one succeeds, the
    // process ends or 10 seconds pass.
    while (clock.elapsed() < 10000) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200))
            return true;
        if (m_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    QFile log(work + QStringLiteral("/error.log"));
    log.open(QIODevice::ReadOnly);
    m_error = QStringLiteral("nginx did not listen: ") + QString::fromUtf8(m_process.readAll() + log.readAll());
    return false;
}

QString NginxServer::errorText() const
{
    return m_error;
}

QUrl NginxServer::url(const QString& path) const
{
    // The path is appended straight after the port, so it must begin with a slash.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path);
}

} // namespace CacheTestSupport
