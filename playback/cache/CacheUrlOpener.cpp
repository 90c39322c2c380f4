/*
 * Turns an "http" URL into a device that reads through one of two caches, and leaves other schemes
 * to the base opener. The query picks the cache, and that cache turns the URL text into the file
 * id. The static check for unanswered requests repeats the same choice, so it asks about the same
 * file in the same cache.
 */
#include "playback/cache/CacheUrlOpener.h"

#include "playback/PlaybackLogging.h"
#include "playback/cache/Cache.h"
#include "playback/cache/HttpLayer.h"
#include "playback/cache/IODevice.h"

#include <QtCore/QThreadPool>
#include <QtCore/QUrlQuery>

CacheUrlOpener::CacheUrlOpener(Cache::Cache* primary, Cache::Cache* index)
    : m_primary(primary)
    , m_index(index)
{}

CacheUrlOpener::~CacheUrlOpener() = default;

QIODevice* CacheUrlOpener::createDevice(const QUrl& url)
{
    if (url.scheme() != QLatin1String("http"))
        return Media::UrlOpener::createDevice(url);
    const bool indexFile = QUrlQuery(url).queryItemValue(QStringLiteral("index")) == QLatin1String("true");
    Cache::Cache* cache = indexFile ? m_index : m_primary;
    const QString text = url.toString();
    const QUuid id = cache->urlToFileId(text);
    // A null id means the cache cannot place this URL; the caller then gets a null device, with no
    // fallback to a direct read.
    if (id.isNull()) {
        if (indexFile)
            qCWarning(Cache::lcCache) << "CacheUrlOpener: bad url for proxy file index cache" << url;
        else
            qCWarning(Cache::lcCache) << "CacheUrlOpener: bad url for proxy file cache" << url;
        return nullptr;
    }
    return new Cache::IODevice(cache, id, text);
}

bool CacheUrlOpener::lastRequestUnanswered(const QUrl& url)
{
    // Being static, this reaches the caches through the current opener; when that is of another
    // type or absent, the cast yields null and the answer is false.
    const auto* opener = dynamic_cast<const CacheUrlOpener*>(Media::UrlOpener::current());
    if (!opener || url.scheme() != QLatin1String("http"))
        return false;
    const bool indexFile = QUrlQuery(url).queryItemValue(QStringLiteral("index")) == QLatin1String("true");
    Cache::Cache* cache = indexFile ? opener->m_index : opener->m_primary;
    const Cache::HttpLayer* http = cache ? cache->findLayer<Cache::HttpLayer>() : nullptr;
    const QUuid id = cache ? cache->urlToFileId(url.toString()) : QUuid();
    return http && !id.isNull() && http->lastRequestUnanswered(id);
}

QThreadPool* CacheUrlOpener::openings()
{
    // Made on first use and shared by all callers, who do not own it.
    static QThreadPool pool;
    return &pool;
}
