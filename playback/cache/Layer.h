#pragma once

#include "playback/cache/BlockKey.h"
#include "playback/cache/Range.h"

#include <QtCore/QByteArray>
#include <QtCore/QMutex>
#include <QtCore/QWaitCondition>

#include <set>

namespace Cache {

// One layer of a block cache. Every layer deals in blocks of one size and asks the next lower layer
// for the blocks it lacks; a read enters at the top and each layer on the way back up stores the
// block. Reads come from any thread.
class Layer
{
public:
    explicit Layer(qint32 blockSize);
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Forgets every block of one file.
    virtual void removeFile(const QUuid& id);
    // The file's size in bytes, or -1 when this layer does not know it.
    virtual qint64 fileSize(const QUuid& id) = 0;
    // The block's bytes; empty when this layer does not have it. Called with the layer's mutex held,
    // except on the bottom layer.
    virtual QByteArray readBlock(const BlockKey& key) = 0;
    // Keeps a block fetched from below; called with the layer's mutex held.
    virtual void storeBlock(const BlockKey& key, const QByteArray& data) = 0;

    void setNext(Layer* next);
    Layer* next() const;
    qint32 blockSize() const;

    // This layer's size of the file, else the next layer's, else -1.
    qint64 chainedFileSize(const QUuid& id);
    // The length of one block of the file: shorter for the last one; -1 when no layer knows the size.
    qint64 blockLength(const BlockKey& key);

    // The bytes of the range clipped to the file: empty at or past the end, null when the file is
    // unknown or a block cannot be obtained (a read never returns part of a range).
    QByteArray read(Range range);
    // Makes every block of the range present in this layer and those below, without assembling it;
    // false when the file is unknown, the range is empty or a block cannot be obtained.
    bool fetch(Range range);

protected:
    // Guards the in-flight set and, in storing layers, their blocks.
    QMutex m_mutex;

private:
    bool clipRange(Range& range, qint64* size);
    QByteArray obtainBlock(const BlockKey& key);

    const qint32 m_blockSize;
    Layer* m_next = nullptr;
    QWaitCondition m_fetched;
    // The blocks this layer is fetching from the next one at this moment.
    std::set<BlockKey> m_inFlight;
};

} // namespace Cache
