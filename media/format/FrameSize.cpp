#include "media/format/FrameSize.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

namespace Media {

FrameSize::FrameSize(qint32 width, qint32 height)
{
    if (width < 0 || height < 0) {
        qWarning() << "FrameSize: constructing with bad size" << width << height;
        return;
    }
    m_width = width;
    m_height = height;
}

FrameSize FrameSize::withHeight(qint32 height) const
{
    if (isNull()) {
        qWarning() << "FrameSize::withHeight on null";
        return {};
    }
    return FrameSize(m_width, height);
}

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::FrameSize& size)
{
    return stream << size.width() << size.height();
}

QDataStream& operator>>(QDataStream& stream, Media::FrameSize& size)
{
    qint32 width = -1;
    qint32 height = -1;
    stream >> width >> height;
    if (width == -1 && height == -1)
        size = Media::FrameSize();
    else
        size = Media::FrameSize(width, height);
    return stream;
}

QDebug operator<<(QDebug debug, const Media::FrameSize& size)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    return debug;
}
