#pragma once

#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtCore/QWaitCondition>

namespace Cache {

class Layer;

// The read-ahead thread of one file: after a read of block i it makes blocks i + 1 … i + N present in
// the layers below the prefetch layer, one at a time and in order.
class Prefetcher : public QThread
{
public:
    // Starts the thread at once.
    Prefetcher(Layer* layer, qint32 blockSize, qint32 aheadBlocks, const QUuid& id);
    // Stops the thread and waits for it; a fetch under way finishes first (bounded by the HTTP
    // layer's time-out).
    ~Prefetcher() override;

    // The reader is at this block: read ahead from it.
    void prefetchFrom(qint32 index);
    // Waiting for work.
    bool isIdle();

protected:
    void run() override;

private:
    Layer* m_layer;
    const qint32 m_blockSize;
    const qint32 m_aheadBlocks;
    const QUuid m_id;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_idle = false;
    bool m_stop = false;
    qint32 m_position = -1;
    qint32 m_done = -1;
};

} // namespace Cache
