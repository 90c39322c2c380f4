#include "playback/cache/IODevice.h"

#include "playback/PlaybackLogging.h"
#include "playback/cache/Cache.h"

#include <cstring>

namespace Cache {

IODevice::IODevice(Cache* cache, const QUuid& id, const QString& url, QObject* parent)
    : QIODevice(parent)
    , m_cache(cache)
    , m_id(id)
{
    m_cache->addFile(m_id, url);
}

IODevice::~IODevice()
{
    m_cache->releaseFile(m_id);
}

bool IODevice::open(OpenMode mode)
{
    if ((mode & ReadWrite) != ReadOnly) {
        qCWarning(lcCache) << "Cache::IODevice: can only open readonly";
        setErrorString(QStringLiteral("Cache::IODevice: can only open readonly"));
        return false;
    }
    return QIODevice::open(mode);
}

qint64 IODevice::size() const
{
    return m_cache->fileSize(m_id);
}

QUuid IODevice::fileId() const
{
    return m_id;
}

qint64 IODevice::readData(char* data, qint64 maxSize)
{
    // Larger reads come back in parts: a range is assembled in one array.
    constexpr qint64 MaxReadBytes = 64 * 1024 * 1024;
    const qint64 position = pos();
    const QByteArray bytes = m_cache->read({m_id, position, qMin(maxSize, MaxReadBytes)});
    if (bytes.isNull()) {
        // Past the end is the end of the file; anything else the cache could not read is an error.
        const qint64 size = m_cache->fileSize(m_id);
        if (size >= 0 && position >= size)
            return 0;
        setErrorString(QStringLiteral("Cache::IODevice: could not read %1 bytes at %2").arg(maxSize).arg(position));
        return -1;
    }
    const qint64 length = qMin<qint64>(bytes.size(), maxSize);
    std::memcpy(data, bytes.constData(), size_t(length));
    return length;
}

qint64 IODevice::writeData(const char*, qint64)
{
    qFatal("Cache::IODevice: shouldn't get here since we only open readonly");
    return -1;
}

} // namespace Cache
