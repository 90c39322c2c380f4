#include "core/files/DiskInfo.h"

#include <QtCore/QDataStream>

#include <algorithm>
#include <limits>

namespace {

void registerDiskInfo()
{
    qRegisterMetaType<DiskInfo>("DiskInfo");
    qRegisterMetaTypeStreamOperators<DiskInfo>("DiskInfo");
}

Q_CONSTRUCTOR_FUNCTION(registerDiskInfo)

} // namespace

DiskInfo::DiskInfo(quint64 totalBytes, quint64 usedBytes)
    : m_totalBytes(totalBytes)
    , m_usedBytes(usedBytes)
    , m_freeBytes(usedBytes > totalBytes ? 0 : totalBytes - usedBytes)
{
    if (totalBytes == 0) {
        m_percentUsed = 100;
        return;
    }
    // 128-bit, so that volumes beyond 184 PB do not overflow the product.
    const unsigned __int128 percent = static_cast<unsigned __int128>(usedBytes) * 100 / totalBytes;
    m_percentUsed = int(std::min<unsigned __int128>(percent, std::numeric_limits<int>::max()));
}

bool DiskInfo::operator==(const DiskInfo& other) const
{
    return m_totalBytes == other.m_totalBytes && m_usedBytes == other.m_usedBytes && m_freeBytes == other.m_freeBytes
        && m_percentUsed == other.m_percentUsed && m_label == other.m_label && m_path == other.m_path;
}

QDataStream& operator<<(QDataStream& stream, const DiskInfo& info)
{
    auto wire = [](quint64 bytes) { return qint64(std::min<quint64>(bytes, std::numeric_limits<qint64>::max())); };
    return stream << wire(info.totalBytes()) << wire(info.usedBytes()) << wire(info.freeBytes())
                  << qint32(info.percentUsed());
}

QDataStream& operator>>(QDataStream& stream, DiskInfo& info)
{
    qint64 total = 0, used = 0, free = 0;
    qint32 percent = 0;
    stream >> total >> used >> free >> percent;
    if (stream.status() != QDataStream::Ok) {
        info.m_totalBytes = info.m_usedBytes = info.m_freeBytes = 0;
        info.m_percentUsed = 0;
        return stream;
    }
    // A negative size is no size: it must not turn into a huge unsigned one.
    info.m_totalBytes = quint64(std::max<qint64>(total, 0));
    info.m_usedBytes = quint64(std::max<qint64>(used, 0));
    info.m_freeBytes = quint64(std::max<qint64>(free, 0));
    info.m_percentUsed = percent;
    return stream;
}

QDebug operator<<(QDebug debug, const DiskInfo& info)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "DiskInfo(total " << info.totalBytes() << ", used " << info.usedBytes() << ", free "
                    << info.freeBytes() << ", " << info.percentUsed() << "%";
    if (!info.label().isEmpty())
        debug << ", " << info.label();
    if (!info.path().isEmpty())
        debug << ", " << info.path();
    debug << ')';
    return debug;
}
