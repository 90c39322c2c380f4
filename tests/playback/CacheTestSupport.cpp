#include "tests/playback/CacheTestSupport.h"

#include <QtCore/QThread>

namespace CacheTestSupport {

qint64 SourceLayer::fileSize(const QUuid& id)
{
    return id == m_id ? m_bytes.size() : -1;
}

QByteArray SourceLayer::readBlock(const Cache::BlockKey& key)
{
    if (m_delayMs > 0)
        QThread::msleep(m_delayMs);
    m_fetches.fetchAndAddOrdered(1);
    {
        QMutexLocker locker(&m_countsLock);
        ++m_fetchesOf[key.index];
    }
    if (key.index == m_failing)
        return QByteArray();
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

} // namespace CacheTestSupport
