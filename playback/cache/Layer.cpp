#include "playback/cache/Layer.h"

#include "playback/PlaybackLogging.h"

#include <QtCore/QMutexLocker>

#include <limits>

namespace Cache {

Layer::Layer(qint32 blockSize)
    : m_blockSize(blockSize)
{}

Layer::~Layer() = default;

void Layer::removeFile(const QUuid&)
{}

void Layer::setNext(Layer* next)
{
    m_next = next;
}

Layer* Layer::next() const
{
    return m_next;
}

qint32 Layer::blockSize() const
{
    return m_blockSize;
}

qint64 Layer::chainedFileSize(const QUuid& id)
{
    const qint64 size = fileSize(id);
    if (size == -1 && m_next)
        return m_next->chainedFileSize(id);
    return size;
}

qint64 Layer::blockLength(const BlockKey& key)
{
    const qint64 size = chainedFileSize(key.id);
    if (size < 0) {
        qCWarning(lcCache) << "Cache::Layer failed to get file size";
        return -1;
    }
    if (m_blockSize <= 0)
        return -1;
    if (key.index == size / m_blockSize)
        return size % m_blockSize;
    return m_blockSize;
}

bool Layer::clipRange(Range& range, qint64* size)
{
    *size = chainedFileSize(range.id);
    if (*size == -1) {
        qCWarning(lcCache) << "file is unknown to cache" << range.id;
        return false;
    }
    if (range.offset < 0 || range.length < 0 || m_blockSize <= 0)
        return false;
    // A range is assembled in one array.
    if (range.length > std::numeric_limits<int>::max() / 2) {
        qCWarning(lcCache) << "Cache::Layer: range too long to read at once" << range.length;
        return false;
    }
    if (*size < range.offset + range.length)
        range.clipTo(*size);
    return true;
}

QByteArray Layer::read(Range range)
{
    qint64 size = 0;
    if (!clipRange(range, &size))
        return QByteArray();
    if (range.length == 0)
        return QByteArray("");
    const qint64 first = range.offset / m_blockSize;
    const qint64 last = (range.offset + range.length - 1) / m_blockSize;
    if (last > std::numeric_limits<qint32>::max()) {
        qCWarning(lcCache) << "Cache::Layer::read: offset beyond the block index range" << range.offset;
        return QByteArray();
    }
    const qint64 begin = range.offset - first * m_blockSize;
    const qint64 end = range.offset + range.length - last * m_blockSize;

    const QByteArray head = obtainBlock({range.id, qint32(first)});
    if (head.isEmpty())
        return QByteArray();
    if (first == last) {
        if (head.size() < end)
            return QByteArray();
        return head.mid(int(begin), int(end - begin));
    }
    if (head.size() <= begin)
        return QByteArray();
    QByteArray result;
    result.reserve(int(range.length));
    result.append(head.constData() + begin, int(head.size() - begin));
    for (qint64 index = first + 1; index <= last; ++index) {
        const QByteArray block = obtainBlock({range.id, qint32(index)});
        if (block.isEmpty())
            return QByteArray();
        if (index < last) {
            result.append(block);
        } else {
            if (block.size() < end)
                return QByteArray();
            result.append(block.constData(), int(end));
        }
    }
    if (result.size() != range.length)
        return QByteArray();
    return result;
}

bool Layer::fetch(Range range)
{
    qint64 size = 0;
    if (!clipRange(range, &size) || range.length == 0)
        return false;
    const qint64 first = range.offset / m_blockSize;
    const qint64 last = (range.offset + range.length - 1) / m_blockSize;
    if (last > std::numeric_limits<qint32>::max())
        return false;
    for (qint64 index = first; index <= last; ++index) {
        if (obtainBlock({range.id, qint32(index)}).isEmpty())
            return false;
    }
    return true;
}

QByteArray Layer::obtainBlock(const BlockKey& key)
{
    if (!m_next)
        return readBlock(key);

    QMutexLocker locker(&m_mutex);
    while (m_inFlight.count(key) != 0)
        m_fetched.wait(&m_mutex);
    QByteArray data = readBlock(key);
    if (!data.isEmpty())
        return data;

    m_inFlight.insert(key);
    const Range blockRange{key.id, key.offset(m_blockSize), m_blockSize};
    locker.unlock();
    data = m_next->read(blockRange);
    locker.relock();
    if (!data.isEmpty())
        storeBlock(key, data);
    m_inFlight.erase(key);
    m_fetched.wakeAll();
    return data;
}

} // namespace Cache
