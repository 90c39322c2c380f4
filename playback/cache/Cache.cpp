/*
 * Holds the layers bottom first and sends reads and size requests to the last one added, which is
 * linked to the layer beneath it. File locations go to the HTTP layers alone, while clearing a
 * file reaches every layer. With no layers, a size is -1 and a read is null.
 */
#include "playback/cache/Cache.h"

#include "playback/PlaybackLogging.h"
#include "playback/cache/HttpLayer.h"
#include "playback/cache/Layer.h"

#include <QtCore/QUrl>

namespace Cache {

Cache::Cache() = default;

Cache::~Cache()
{
    // Upper layers keep a plain pointer to the one below, so each must go before the layer it
    // points to.
    while (!m_layers.empty())
        m_layers.pop_back();
}

QUuid Cache::urlToFileId(const QString&)
{
    qCWarning(lcCache) << "Cache::urlToFileId called - implement in subclass";
    return QUuid();
}

void Cache::addFile(const QUuid& id, const QString& url)
{
    for (const auto& layer : m_layers) {
        if (auto* http = dynamic_cast<HttpLayer*>(layer.get()))
            http->addFileLocation(id, QUrl(url));
    }
}

void Cache::releaseFile(const QUuid& id)
{
    for (const auto& layer : m_layers) {
        if (auto* http = dynamic_cast<HttpLayer*>(layer.get()))
            http->removeFileLocation(id);
    }
}

void Cache::addLayer(std::unique_ptr<Layer> layer)
{
    // The link is set before the push, while back() is still the layer that was on top.
    if (!m_layers.empty())
        layer->setNext(m_layers.back().get());
    m_layers.push_back(std::move(layer));
}

void Cache::clearFile(const QUuid& id)
{
    for (const auto& layer : m_layers)
        layer->removeFile(id);
}

qint64 Cache::fileSize(const QUuid& id)
{
    return m_layers.empty() ? -1 : m_layers.back()->chainedFileSize(id);
}

QByteArray Cache::read(const Range& range)
{
    return m_layers.empty() ? QByteArray() : m_layers.back()->read(range);
}

const std::vector<std::unique_ptr<Layer>>& Cache::layers() const
{
    return m_layers;
}

} // namespace Cache
