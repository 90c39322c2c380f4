#include "playback/cache/Prefetcher.h"

#include "playback/cache/Layer.h"

#include <QtCore/QMutexLocker>

namespace Cache {

Prefetcher::Prefetcher(Layer* layer, qint32 blockSize, qint32 aheadBlocks, const QUuid& id)
    : m_layer(layer)
    , m_blockSize(blockSize)
    , m_aheadBlocks(aheadBlocks)
    , m_id(id)
{
    start(QThread::InheritPriority);
}

Prefetcher::~Prefetcher()
{
    {
        QMutexLocker locker(&m_mutex);
        m_stop = true;
        m_wake.wakeAll();
    }
    wait();
}

void Prefetcher::prefetchFrom(qint32 index)
{
    QMutexLocker locker(&m_mutex);
    m_position = index;
    m_done = 0;
    m_wake.wakeAll();
}

bool Prefetcher::isIdle()
{
    QMutexLocker locker(&m_mutex);
    return m_idle;
}

void Prefetcher::run()
{
    QMutexLocker locker(&m_mutex);
    for (;;) {
        while (m_position == -1) {
            if (m_stop)
                return;
            m_idle = true;
            m_wake.wait(&m_mutex);
            m_idle = false;
        }
        // A pass makes blocks position … position + N present; a new position during a fetch restarts
        // the count, and the fetch under way counts for the new position's own block.
        while (!m_stop) {
            const qint64 index = qint64(m_position) + m_done;
            locker.unlock();
            const bool fetched = m_layer->fetch({m_id, index * m_blockSize, m_blockSize});
            locker.relock();
            if (m_position == -1)
                break;
            if (!fetched) {
                m_position = -1;
                m_done = -1;
                break;
            }
            ++m_done;
            if (m_done > m_aheadBlocks) {
                m_position = -1;
                m_done = -1;
                break;
            }
        }
        if (m_stop)
            return;
    }
}

} // namespace Cache
