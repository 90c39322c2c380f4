#pragma once

#include "playback/cache/Range.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>
#include <vector>

namespace Cache {

class Layer;

// A stack of block layers over remote files; reads enter at the top layer.
class Cache
{
public:
    Cache();
    // Deletes the layers top first.
    virtual ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The identifier under which this cache keeps the file of a URL; the base has none (null).
    virtual QUuid urlToFileId(const QString& url);
    // Tells every HTTP layer where the file lives; called by each device opened on it.
    virtual void addFile(const QUuid& id, const QString& url);
    // The device of the file went away: every HTTP layer counts one location less.
    virtual void releaseFile(const QUuid& id);

    // Takes the layer and puts it on top of the others (layers are added bottom first).
    void addLayer(std::unique_ptr<Layer> layer);
    // Empties every layer, bottom first, of the file's blocks.
    void clearFile(const QUuid& id);
    qint64 fileSize(const QUuid& id);
    // See Layer::read: empty at the end of the file, null on failure.
    QByteArray read(const Range& range);

    // The layers, bottom first.
    const std::vector<std::unique_ptr<Layer>>& layers() const;
    template <typename T> T* findLayer() const
    {
        for (const auto& layer : m_layers) {
            if (auto* found = dynamic_cast<T*>(layer.get()))
                return found;
        }
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<Layer>> m_layers;
};

} // namespace Cache
