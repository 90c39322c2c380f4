#pragma once

#include "media/format/FrameSize.h"

#include <QtCore/QMetaType>

class QDataStream;
class QDebug;

namespace Media {

// Where a picture lies in its stored frame: the frame size and the visible window, columns x0 up
// to x1 and lines y0 up to y1 (both ends exclusive). The null geometry has the null frame size
// and -1 in all four window values.
class Geometry
{
public:
    constexpr Geometry() = default;
    // The whole frame is visible.
    explicit Geometry(const FrameSize& size);
    // A negative side gives the null frame size (with FrameSize's warning).
    Geometry(qint32 width, qint32 height);
    Geometry(const FrameSize& size, qint32 x0, qint32 x1, qint32 y0, qint32 y1);

    // A frame n columns wider than size, with the extra columns on the right outside the window.
    static Geometry withExtraWidth(const FrameSize& size, int n);
    // A frame n lines taller than size, with the extra lines on top outside the window.
    static Geometry withExtraTopLines(const FrameSize& size, int n);

    FrameSize frameSize() const { return m_frameSize; }
    // Replaces the frame size only.
    void setFrameSize(const FrameSize& size) { m_frameSize = size; }
    Geometry withFrameSize(const FrameSize& size) const;

    qint32 x0() const { return m_x0; }
    qint32 x1() const { return m_x1; }
    qint32 y0() const { return m_y0; }
    qint32 y1() const { return m_y1; }
    // The size of the window.
    FrameSize displaySize() const;

    bool isNull() const { return m_frameSize.isNull(); }

    bool operator==(const Geometry& other) const;
    bool operator!=(const Geometry& other) const { return !(*this == other); }

private:
    FrameSize m_frameSize;
    qint32 m_x0 = -1;
    qint32 m_x1 = -1;
    qint32 m_y0 = -1;
    qint32 m_y1 = -1;
};

} // namespace Media

// The frame size, then x0, x1, y0, y1 as int32.
QDataStream& operator<<(QDataStream& stream, const Media::Geometry& geometry);
QDataStream& operator>>(QDataStream& stream, Media::Geometry& geometry);
// "1920x1088" "[0-1920 x 0-1080]"
QDebug operator<<(QDebug debug, const Media::Geometry& geometry);

Q_DECLARE_TYPEINFO(Media::Geometry, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(Media::Geometry)
