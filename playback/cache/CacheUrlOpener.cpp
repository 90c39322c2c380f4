#include "playback/cache/CacheUrlOpener.h"

#include "playback/PlaybackLogging.h"
#include "playback/cache/Cache.h"
#include "playback/cache/IODevice.h"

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
    if (id.isNull()) {
        if (indexFile)
            qCWarning(Cache::lcCache) << "CacheUrlOpener: bad url for proxy file index cache" << url;
        else
            qCWarning(Cache::lcCache) << "CacheUrlOpener: bad url for proxy file cache" << url;
        return nullptr;
    }
    return new Cache::IODevice(cache, id, text);
}
