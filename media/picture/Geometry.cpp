/*
 * Builds, measures, compares and streams a picture's stored frame size together with the window of
 * it that is visible. The constructors here all end in the five-value one, which stores the window
 * unchecked; only reading from a stream tests it against the frame. Code that builds a geometry
 * directly must therefore supply a window that fits.
 */
#include "media/picture/Geometry.h"

#include "media/MediaLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>

namespace Media {

Geometry::Geometry(const FrameSize& size)
    : Geometry(size, 0, size.width(), 0, size.height())
{}

Geometry::Geometry(qint32 width, qint32 height)
    : Geometry(FrameSize(width, height))
{}

Geometry::Geometry(const FrameSize& size, qint32 x0, qint32 x1, qint32 y0, qint32 y1)
    : m_frameSize(size)
    , m_x0(x0)
    , m_x1(x1)
    , m_y0(y0)
    , m_y1(y1)
{}

// For size 1920x1080 and n = 8 the frame becomes 1928x1080 while the window stays at columns 0 to
// 1920, so displaySize() still gives 1920x1080.
Geometry Geometry::withExtraWidth(const FrameSize& size, int n)
{
    return Geometry(FrameSize(size.width() + n, size.height()), 0, size.width(), 0, size.height());
}

Geometry Geometry::withExtraTopLines(const FrameSize& size, int n)
{
    return Geometry(FrameSize(size.width(), size.height() + n), 0, size.width(), n, n + size.height());
}

Geometry Geometry::withFrameSize(const FrameSize& size) const
{
    Geometry geometry = *this;
    geometry.m_frameSize = size;
    return geometry;
}

FrameSize Geometry::displaySize() const
{
    // In 64 bits: edges far apart overflow an int32 difference.
    const qint64 width = qint64(m_x1) - m_x0;
    const qint64 height = qint64(m_y1) - m_y0;
    if (width > FrameSize::maxSidePixels || height > FrameSize::maxSidePixels) {
        qCWarning(lcPicture) << "Geometry::displaySize: window too large:" << width << height;
        return {};
    }
    return FrameSize(qint32(width), qint32(height));
}

bool Geometry::operator==(const Geometry& other) const
{
    return m_frameSize == other.m_frameSize && m_x0 == other.m_x0 && m_x1 == other.m_x1 && m_y0 == other.m_y0
        && m_y1 == other.m_y1;
}

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::Geometry& geometry)
{
    return stream << geometry.frameSize() << qint32(geometry.x0()) << qint32(geometry.x1()) << qint32(geometry.y0())
                  << qint32(geometry.y1());
}

QDataStream& operator>>(QDataStream& stream, Media::Geometry& geometry)
{
    const qint64 offset = Media::streamOffset(stream);
    Media::FrameSize size;
    qint32 x0 = -1, x1 = -1, y0 = -1, y1 = -1;
    stream >> size >> x0 >> x1 >> y0 >> y1;
    // Cleared before the checks, so each early return leaves the null geometry and not the
    // caller's old value.
    geometry = Media::Geometry();
    // Without a frame the window means nothing; with one it must lie inside it.
    if (stream.status() != QDataStream::Ok || size.isNull())
        return stream;
    // The ends are exclusive, so x1 may equal the width, and an empty window (x0 == x1) passes. A
    // rejected window leaves the stream's status as it was: the null geometry is the caller's only
    // sign of it.
    if (x0 < 0 || x0 > x1 || x1 > size.width() || y0 < 0 || y0 > y1 || y1 > size.height()) {
        qCWarning(Media::lcPicture).noquote()
            << "Geometry::operator>>: window outside the frame in" << Media::streamPlace(stream, offset) << ":" << x0
            << x1 << y0 << y1 << size.width() << size.height();
        return stream;
    }
    geometry = Media::Geometry(size, x0, x1, y0, y1);
    return stream;
}

QDebug operator<<(QDebug debug, const Media::Geometry& geometry)
{
    debug << geometry.frameSize();
    // Restores the caller's quoting on return, after noquote() has kept the bracketed text free of
    // quotation marks.
    QDebugStateSaver saver(debug);
    debug.noquote() << QStringLiteral("[%1-%2 x %3-%4]")
                           .arg(geometry.x0())
                           .arg(geometry.x1())
                           .arg(geometry.y0())
                           .arg(geometry.y1());
    return debug;
}
