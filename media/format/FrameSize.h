#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QtGlobal>

class QDataStream;
class QDebug;

namespace Media {

// Width and height of a raster; -1 x -1 is the null size, 0 x 0 is a valid one.
class FrameSize
{
public:
    // The longest side a size may have, so that storage sizes stay well inside 64 bits.
    static constexpr qint32 maxSidePixels = 65535;

    constexpr FrameSize() = default;
    // A negative side or one above maxSidePixels logs a warning and gives the null size.
    FrameSize(qint32 width, qint32 height);

    static constexpr FrameSize hd1080() { return FrameSize(1920, 1080, Unchecked); }
    static constexpr FrameSize hd720() { return FrameSize(1280, 720, Unchecked); }
    static constexpr FrameSize ntsc() { return FrameSize(720, 480, Unchecked); }
    static constexpr FrameSize pal() { return FrameSize(720, 576, Unchecked); }
    static constexpr FrameSize uhd() { return FrameSize(3840, 2160, Unchecked); }

    constexpr qint32 width() const { return m_width; }
    constexpr qint32 height() const { return m_height; }

    constexpr bool isNull() const { return m_width == -1 && m_height == -1; }
    constexpr bool isValid() const { return !isNull(); }

    constexpr bool isHd1080() const { return (m_width == 1920 || m_width == 1440) && m_height == 1080; }
    constexpr bool isHd720() const { return (m_width == 1280 || m_width == 960) && m_height == 720; }
    constexpr bool isNtsc() const
    {
        return m_width == 720 && (m_height == 480 || m_height == 486 || m_height == 496 || m_height == 512);
    }
    constexpr bool isPal() const { return m_width == 720 && (m_height == 576 || m_height == 592 || m_height == 608); }
    constexpr bool isWiderThanHd() const { return m_width > 1920; }

    // The same width with another height; the null size stays null (with a warning).
    FrameSize withHeight(qint32 height) const;

    constexpr bool operator==(const FrameSize& other) const
    {
        return m_width == other.m_width && m_height == other.m_height;
    }
    constexpr bool operator!=(const FrameSize& other) const { return !(*this == other); }

private:
    enum UncheckedTag { Unchecked };
    constexpr FrameSize(qint32 width, qint32 height, UncheckedTag)
        : m_width(width)
        , m_height(height)
    {}

    qint32 m_width = -1;
    qint32 m_height = -1;
};

} // namespace Media

QDataStream& operator<<(QDataStream& stream, const Media::FrameSize& size);
QDataStream& operator>>(QDataStream& stream, Media::FrameSize& size);
QDebug operator<<(QDebug debug, const Media::FrameSize& size);

Q_DECLARE_TYPEINFO(Media::FrameSize, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(Media::FrameSize)
