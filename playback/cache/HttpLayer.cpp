#include "playback/cache/HttpLayer.h"

#include "core/http/HttpWrapper.h"
#include "core/http/WrappableHttp.h"
#include "core/http/WrappableHttpRequest.h"
#include "playback/PlaybackLogging.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <set>
#include <utility>

namespace Cache {

namespace {

// A whole-file reply to a range request is only taken from files this small: a server that ignores
// ranges would otherwise send a large file whole for every block.
constexpr qint64 MaxWholeFileReplyBytes = 64 * 1024 * 1024;

bool isDecimal(const QByteArray& text)
{
    return !text.isEmpty() && text.size() <= 18
        && std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

QByteArray headerOf(const WrappableHttpRequest& request, const QByteArray& name, bool* present = nullptr)
{
    const auto headers = request.replyHeaders();
    for (const auto& header : headers) {
        if (qstricmp(header.first.constData(), name.constData()) == 0) {
            if (present)
                *present = true;
            return header.second;
        }
    }
    if (present)
        *present = false;
    return QByteArray();
}

// "bytes <first>-<last>/<total>": first, last and total (-1 for "*"); false when malformed.
bool parseContentRange(const QByteArray& value, qint64* first, qint64* last, qint64* total)
{
    const QByteArray text = value.trimmed();
    if (!text.toLower().startsWith("bytes"))
        return false;
    const QList<QByteArray> parts = text.mid(5).trimmed().split('/');
    if (parts.size() != 2)
        return false;
    const QList<QByteArray> span = parts[0].trimmed().split('-');
    if (span.size() != 2 || !isDecimal(span[0]) || !isDecimal(span[1]))
        return false;
    *first = span[0].toLongLong();
    *last = span[1].toLongLong();
    const QByteArray totalText = parts[1].trimmed();
    if (totalText == "*")
        *total = -1;
    else if (isDecimal(totalText))
        *total = totalText.toLongLong();
    else
        return false;
    return true;
}

} // namespace

class HttpLayer::HttpLayerPrivate
{
public:
    struct File
    {
        int count = 0;
        QUrl url;
        qint64 size = -1;
    };

    HttpWrapper* connectionFor(const QUrl& url)
    {
        QMutexLocker locker(&connectionsLock);
        const auto key = std::make_pair(url.host(), url.port(80));
        auto found = connections.find(key);
        if (found != connections.end())
            return found->second.get();
        auto wrapper = std::make_unique<HttpWrapper>(std::make_unique<WrappableHttp>(key.first, quint16(key.second)));
        HttpWrapper* made = wrapper.get();
        connections.emplace(key, std::move(wrapper));
        return made;
    }

    QNetworkRequest requestFor(const QUrl& url) const
    {
        QNetworkRequest request(url);
        request.setRawHeader("Connection", "Keep-Alive");
        request.setRawHeader("Host", QStringLiteral("%1:%2").arg(url.host()).arg(url.port(80)).toUtf8());
        // A compressed body would not be the bytes of the range.
        request.setRawHeader("Accept-Encoding", "identity");
        return request;
    }

    // HEAD of the URL; called with the maps lock held.
    Validators askServer(const QUuid& id, const QUrl& url)
    {
        Validators answer;
        if (!url.isValid())
            return answer;
        HttpWrapper* connection = connectionFor(url);
        WrappableHttpRequest request(WrappableHttpRequest::Kind::Head, requestFor(url), QByteArray(),
                                     timeoutMs > 0 ? timeoutMs : -1);
        connection->execute(request);
        // An aborted request is one the server did not answer in time.
        noteAnswered(id, !request.isAborted());
        if (request.isAborted()) {
            qCWarning(lcCache) << "Cache::HttpLayer - http request aborted" << url.toDisplayString();
            return answer;
        }
        if (!request.succeeded()) {
            qCWarning(lcCache) << "http request failed" << url.toDisplayString() << request.errorText();
            return answer;
        }
        if (request.httpStatus() != 200) {
            qCWarning(lcCache) << "unexpected http response" << request.httpStatus() << request.errorText()
                               << url.toDisplayString();
            return answer;
        }
        const QByteArray length = headerOf(request, "Content-Length").trimmed();
        if (length.isEmpty()) {
            qCWarning(lcCache) << "Cache::HttpLayer - no content length received" << url.toDisplayString();
            return answer;
        }
        if (!isDecimal(length)) {
            qCWarning(lcCache) << "Cache::HttpLayer - bad content length received" << length.left(32);
            return answer;
        }
        answer.size = length.toLongLong();
        answer.lastModified = headerOf(request, "Last-Modified").trimmed();
        return answer;
    }

    void noteAnswered(const QUuid& id, bool answered)
    {
        QMutexLocker locker(&unansweredLock);
        if (answered)
            unanswered.erase(id);
        else
            unanswered.insert(id);
    }

    // Records an answer of the server; called with the maps lock held.
    void record(const QUuid& id, const Validators& answer)
    {
        if (answer.size < 0)
            return;
        auto file = files.find(id);
        if (file != files.end())
            file->second.size = answer.size;
        last[id] = answer;
    }

    qint32 blockSize = 0;
    int timeoutMs = -1;

    mutable QMutex mapsLock;
    std::map<QUuid, File> files;
    std::map<QUuid, Validators> last;

    // The files whose last request the server left unanswered; a lock of its own, as block reads run
    // without the maps lock.
    mutable QMutex unansweredLock;
    std::set<QUuid> unanswered;

    QMutex connectionsLock;
    std::map<std::pair<QString, int>, std::unique_ptr<HttpWrapper>> connections;

    // One block request of this layer in flight at a time.
    QMutex requestLock;
};

HttpLayer::HttpLayer(qint32 blockSize, int timeoutMs)
    : Layer(blockSize)
    , d(std::make_unique<HttpLayerPrivate>())
{
    d->blockSize = blockSize;
    d->timeoutMs = timeoutMs;
    qCDebug(lcCache) << "HttpLayer.  Block Size:" << blockSize << ". Timeout:" << timeoutMs;
}

HttpLayer::~HttpLayer() = default;

int HttpLayer::timeoutMs() const
{
    return d->timeoutMs;
}

void HttpLayer::addFileLocation(const QUuid& id, const QUrl& url)
{
    QMutexLocker locker(&d->mapsLock);
    HttpLayerPrivate::File& file = d->files[id];
    ++file.count;
    file.url = url;
    file.size = -1;
    if (file.count > 1)
        qCDebug(lcCache) << "HttpLayer::addFileLocation:" << id << url.toDisplayString() << "count is:" << file.count;
}

void HttpLayer::removeFileLocation(const QUuid& id)
{
    QMutexLocker locker(&d->mapsLock);
    auto file = d->files.find(id);
    if (file == d->files.end())
        return;
    if (--file->second.count <= 0)
        d->files.erase(file);
}

qint64 HttpLayer::fileSize(const QUuid& id)
{
    QMutexLocker locker(&d->mapsLock);
    auto file = d->files.find(id);
    if (file == d->files.end())
        return -1;
    if (file->second.size != -1)
        return file->second.size;
    const Validators answer = d->askServer(id, file->second.url);
    d->record(id, answer);
    return answer.size;
}

bool HttpLayer::hasFileChanged(const QUuid& id)
{
    QMutexLocker locker(&d->mapsLock);
    const auto before = d->last.find(id);
    if (before == d->last.end() || before->second.size == -1)
        return false;
    const Validators previous = before->second;
    const auto file = d->files.find(id);
    const Validators now = d->askServer(id, file == d->files.end() ? QUrl() : file->second.url);
    d->record(id, now);
    return !now.confirm(previous);
}

HttpLayer::Validators HttpLayer::refreshValidators(const QUuid& id)
{
    QMutexLocker locker(&d->mapsLock);
    const auto file = d->files.find(id);
    if (file == d->files.end())
        return Validators();
    const Validators answer = d->askServer(id, file->second.url);
    d->record(id, answer);
    return answer;
}

bool HttpLayer::lastRequestUnanswered(const QUuid& id) const
{
    QMutexLocker locker(&d->unansweredLock);
    return d->unanswered.count(id) != 0;
}

HttpLayer::Validators HttpLayer::lastValidators(const QUuid& id) const
{
    QMutexLocker locker(&d->mapsLock);
    const auto found = d->last.find(id);
    return found == d->last.end() ? Validators() : found->second;
}

void HttpLayer::storeBlock(const BlockKey&, const QByteArray&)
{}

QByteArray HttpLayer::readBlock(const BlockKey& key)
{
    QUrl url;
    {
        QMutexLocker locker(&d->mapsLock);
        const auto file = d->files.find(key.id);
        if (file != d->files.end())
            url = file->second.url;
    }
    if (!url.isValid())
        return QByteArray();
    HttpWrapper* connection = d->connectionFor(url);
    const qint64 length = blockLength(key);
    if (length <= 0)
        return QByteArray();
    const qint64 fileSizeBytes = fileSize(key.id);

    const qint64 first = key.offset(d->blockSize);
    const qint64 last = first + length - 1;
    QNetworkRequest networkRequest = d->requestFor(url);
    networkRequest.setRawHeader("Range", QStringLiteral("bytes=%1-%2").arg(first).arg(last).toLatin1());
    WrappableHttpRequest request(WrappableHttpRequest::Kind::Get, networkRequest, QByteArray(),
                                 d->timeoutMs > 0 ? d->timeoutMs : -1);
    request.setMaxReplyBytes(fileSizeBytes > 0 && fileSizeBytes <= MaxWholeFileReplyBytes ? qMax(fileSizeBytes, length)
                                                                                          : length);
    {
        QMutexLocker requestLocker(&d->requestLock);
        connection->execute(request);
    }
    d->noteAnswered(key.id, !request.isAborted());

    if (request.isAborted()) {
        qCWarning(lcCache) << "Cache::HttpLayer - http request aborted" << url.toDisplayString() << "block"
                           << key.index;
        return QByteArray();
    }
    if (!request.succeeded()) {
        qCWarning(lcCache) << "http request failed" << url.toDisplayString() << "block" << key.index
                           << request.errorText();
        return QByteArray();
    }
    const QByteArray body = request.replyBody();
    if (request.httpStatus() == 206) {
        qint64 replyFirst = -1;
        qint64 replyLast = -1;
        qint64 total = -1;
        const QByteArray contentRange = headerOf(request, "Content-Range");
        if (!parseContentRange(contentRange, &replyFirst, &replyLast, &total) || replyFirst != first
            || replyLast != last || body.size() != length) {
            qCWarning(lcCache) << "Cache::HttpLayer - partial reply does not hold the range asked"
                               << url.toDisplayString() << "asked" << first << last << "got" << contentRange.left(64)
                               << "with" << body.size() << "bytes";
            return QByteArray();
        }
        if (total >= 0) {
            // A file still being written grows as blocks near its end are read.
            QMutexLocker locker(&d->mapsLock);
            Validators answer = d->last[key.id];
            answer.size = total;
            d->record(key.id, answer);
        }
        return body;
    }
    if (request.httpStatus() == 200) {
        // A server that ignores ranges: only the whole file, as long as known, holds the block.
        if (fileSizeBytes <= 0 || body.size() != fileSizeBytes || last >= fileSizeBytes) {
            qCWarning(lcCache) << "Cache::HttpLayer - full reply is not the whole file" << url.toDisplayString()
                               << body.size() << "bytes, file size" << fileSizeBytes;
            return QByteArray();
        }
        return body.mid(int(first), int(length));
    }
    qCWarning(lcCache) << "Cache::HttpLayer - unexpected http response" << request.httpStatus() << request.errorText()
                       << url.toDisplayString();
    return QByteArray();
}

} // namespace Cache
