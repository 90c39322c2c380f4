#include "testing/ingest/StandInFileFetcher.h"

#include "testing/services/StandInIngestService.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpSocket>

namespace Testing {

namespace {

constexpr qint64 fetchRangeBytes = 1 << 20;
constexpr int fetchWaitMs = 15000;

// One reply read from a kept-alive connection: its status, the total size a Content-Range names and
// the body; status 0 when the connection failed.
struct RangeReply
{
    int status = 0;
    qint64 total = -1;
    QByteArray body;
};

RangeReply getRange(QTcpSocket& socket, const QUrl& url, qint64 first, qint64 last)
{
    RangeReply reply;
    const QByteArray request = "GET " + url.path(QUrl::FullyEncoded).toLatin1()
        + " HTTP/1.1\r\nHost: " + url.host().toLatin1() + "\r\nRange: bytes=" + QByteArray::number(first) + "-"
        + QByteArray::number(last) + "\r\n\r\n";
    if (socket.write(request) != request.size())
        return reply;
    QByteArray head;
    while (!head.contains("\r\n\r\n")) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(fetchWaitMs))
            return reply;
        head += socket.read(1);
    }
    qint64 length = 0;
    const QList<QByteArray> lines = head.split('\n');
    const int status = lines.first().split(' ').value(1).toInt();
    for (const QByteArray& line : lines) {
        const QByteArray lower = line.trimmed().toLower();
        if (lower.startsWith("content-length:"))
            length = lower.mid(15).trimmed().toLongLong();
        else if (lower.startsWith("content-range:"))
            reply.total = lower.mid(lower.lastIndexOf('/') + 1).toLongLong();
    }
    while (reply.body.size() < length) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(fetchWaitMs))
            return reply;
        reply.body += socket.read(length - reply.body.size());
    }
    reply.status = status;
    return reply;
}

void failFetchedJob(StandInIngestService* service, const QUuid& job, const QString& text)
{
    QVariantList events = service->job(job).value(QStringLiteral("events")).toList();
    events.append(QVariantMap{{QStringLiteral("severity"), QStringLiteral("error")},
                              {QStringLiteral("message_key"), QStringLiteral("FILE_INGEST_FAILED")},
                              {QStringLiteral("description"), text},
                              {QStringLiteral("type"), QStringLiteral("file_ingest")},
                              {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    service->setJobValue(job, QStringLiteral("events"), events);
    service->setJobState(job, QStringLiteral("failed"));
}

// The URLs of every file of the set: primary, then audio, then data.
QStringList urlsOf(const QVariantMap& files)
{
    QStringList urls{files.value(QStringLiteral("primary")).toString()};
    for (const char* key : {"audio", "data"}) {
        for (const QVariant& url : files.value(QLatin1String(key)).toList())
            urls.append(url.toString());
    }
    urls.removeAll(QString());
    return urls;
}

} // namespace

StandInFileFetcher::StandInFileFetcher(StandInIngestService* service, const QString& mediaFolder,
                                       const QHostAddress& client)
    : m_service(service)
    , m_folder(mediaFolder)
    , m_client(client)
{}

StandInFileFetcher::~StandInFileFetcher()
{
    m_stopping = true;
    for (std::thread& thread : m_threads)
        thread.join();
}

void StandInFileFetcher::setObserver(const Observer& observer)
{
    QMutexLocker locker(&m_lock);
    m_observer = observer;
}

void StandInFileFetcher::setRangeDelayMs(int delayMs)
{
    m_rangeDelayMs = delayMs;
}

void StandInFileFetcher::abandon()
{
    m_abandoned = true;
    m_stopping = true;
    std::vector<std::thread> running;
    {
        QMutexLocker locker(&m_lock);
        running.swap(m_threads);
    }
    for (std::thread& thread : running)
        thread.join();
}

void StandInFileFetcher::fail(const QUuid& job, const QString& text)
{
    if (m_abandoned)
        return;
    failFetchedJob(m_service, job, text);
    if (m_observer.ended)
        m_observer.ended(job, QStringLiteral("failed"), text);
}

bool StandInFileFetcher::start(const QUuid& job)
{
    const QVariantMap record = m_service->job(job);
    const QVariantMap channel = record.value(QStringLiteral("channels")).toList().value(0).toMap();
    const QVariantList sources = channel.value(QStringLiteral("sources")).toList();
    if (sources.isEmpty())
        return false;
    for (const QVariant& source : sources) {
        if (source.toMap().value(QStringLiteral("role")).toString() != QLatin1String("file_ingest"))
            return false;
    }
    QMutexLocker locker(&m_lock);
    m_threads.emplace_back([this, job, record] { fetch(job, record); });
    return true;
}

QStringList StandInFileFetcher::copies() const
{
    QMutexLocker locker(&m_lock);
    return m_copies;
}

QString StandInFileFetcher::copyPath(const QVariantMap& source, const QString& fileName)
{
    const QString directory = source.value(QStringLiteral("outputs"))
                                  .toList()
                                  .value(0)
                                  .toMap()
                                  .value(QStringLiteral("locations"))
                                  .toList()
                                  .value(0)
                                  .toMap()
                                  .value(QStringLiteral("directory"))
                                  .toString();
    return QDir::cleanPath(QDir(directory).filePath(fileName));
}

void StandInFileFetcher::fetch(const QUuid& job, const QVariantMap& record)
{
    const QVariantMap channel = record.value(QStringLiteral("channels")).toList().value(0).toMap();
    for (const QVariant& sourceValue : channel.value(QStringLiteral("sources")).toList()) {
        const QVariantMap source = sourceValue.toMap();
        for (const QVariant& clipValue : source.value(QStringLiteral("source_clips")).toList()) {
            const QVariantMap clip = clipValue.toMap();
            const QStringList urls = urlsOf(clip.value(QStringLiteral("files")).toMap());
            const QStringList local = urlsOf(clip.value(QStringLiteral("client_paths")).toMap());
            for (int i = 0; i < urls.size(); ++i) {
                QUrl url(urls.at(i), QUrl::TolerantMode);
                url.setHost(m_client.toString());
                const QString name = QFileInfo(QUrl(local.value(i)).toLocalFile()).fileName();
                const QString copyPath = QDir(m_folder).filePath(
                    StandInFileFetcher::copyPath(source, name.isEmpty() ? job.toString(QUuid::WithoutBraces) : name));
                QDir().mkpath(QFileInfo(copyPath).path());
                QFile copy(copyPath);
                QTcpSocket socket;
                socket.connectToHost(url.host(), quint16(url.port(80)));
                if (!copy.open(QIODevice::WriteOnly) || !socket.waitForConnected(fetchWaitMs)) {
                    fail(job, QStringLiteral("could not fetch %1: %2").arg(url.toString(), socket.errorString()));
                    return;
                }
                qint64 total = -1;
                for (qint64 at = 0; total < 0 || at < total; at += fetchRangeBytes) {
                    if (m_rangeDelayMs > 0)
                        QThread::msleep(ulong(m_rangeDelayMs.load()));
                    if (m_stopping) {
                        fail(job, QStringLiteral("ingest server stopped while fetching %1").arg(url.toString()));
                        return;
                    }
                    const RangeReply reply = getRange(socket, url, at, at + fetchRangeBytes - 1);
                    if (reply.status == 200 && at == 0) {
                        // A whole file in one reply, as a server answers a range covering all of it.
                        total = reply.body.size();
                        copy.write(reply.body);
                        break;
                    }
                    if (reply.status == 206 && reply.total >= 0)
                        total = reply.total;
                    const qint64 expected = total < 0 ? -1 : qMin(fetchRangeBytes, total - at);
                    if (reply.status != 206 || reply.body.size() != expected) {
                        fail(job,
                             QStringLiteral("could not fetch %1: %2")
                                 .arg(url.toString(),
                                      reply.status == 0 ? QStringLiteral("connection lost")
                                                        : QStringLiteral("status %1, %2 bytes")
                                                              .arg(reply.status)
                                                              .arg(reply.body.size())));
                        return;
                    }
                    copy.write(reply.body);
                    const int progress = int((at + expected) * 100 / total);
                    m_service->setJobValue(job, QStringLiteral("progress"), progress);
                    if (m_observer.progress)
                        m_observer.progress(job, progress);
                }
                copy.close();
                QMutexLocker locker(&m_lock);
                m_copies.append(copyPath);
            }
        }
    }
    m_service->setJobValue(job, QStringLiteral("progress"), 100);
    m_service->setJobState(job, QStringLiteral("complete"));
    if (m_observer.ended)
        m_observer.ended(job, QStringLiteral("complete"), QString());
}

} // namespace Testing
