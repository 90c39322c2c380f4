/*
 * Builds, reads and writes raster sizes under one rule: a size is null, or both sides lie in 0 to
 * maxSidePixels. The public constructor and the stream reader both test that range, the reader
 * first so that its warning can tell where in the stream the pair came from.
 */
#include "media/format/FrameSize.h"

#include "media/MediaLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

namespace Media {

FrameSize::FrameSize(qint32 width, qint32 height)
{
    // Returning early leaves both members at their initial -1, which is the null size.
    if (width < 0 || height < 0 || width > maxSidePixels || height > maxSidePixels) {
        qCWarning(lcFormat) << "FrameSize: constructing with bad size" << width << height;
        return;
    }
    m_width = width;
    m_height = height;
}

FrameSize FrameSize::withHeight(qint32 height) const
{
    if (isNull()) {
        qCWarning(lcFormat) << "FrameSize::withHeight on null";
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
    // Taken before the reads move the stream on.
    const qint64 offset = Media::streamOffset(stream);
    qint32 width = -1;
    qint32 height = -1;
    stream >> width >> height;
    // Cleared before the tests, so a failed read or a bad pair never leaves the caller's old size.
    size = Media::FrameSize();
    // A null size is written as -1 x -1 and comes back without a warning; -1 x 5 goes on to the
    // range test.
    if (stream.status() != QDataStream::Ok || (width == -1 && height == -1))
        return stream;
    if (width < 0 || height < 0 || width > Media::FrameSize::maxSidePixels
        || height > Media::FrameSize::maxSidePixels) {
        qCWarning(Media::lcFormat).noquote() << "FrameSize: constructing with bad size" << width << height << "from"
                                             << Media::streamPlace(stream, offset);
        return stream;
    }
    size = Media::FrameSize(width, height);
    return stream;
}

QDebug operator<<(QDebug debug, const Media::FrameSize& size)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    return debug;
}
