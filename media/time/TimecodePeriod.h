#pragma once

#include "media/time/Timecode.h"

#include <QtCore/QMetaType>

class QDebug;

namespace Media {

// A stretch from a start to an end timecode of one rate. An end that comes before the start runs
// through midnight. The end is included by contains() and excluded by frameCount().
class TimecodePeriod
{
public:
    TimecodePeriod() = default;
    // Kept as passed; a single null end or a rate mismatch is warned about.
    TimecodePeriod(const Timecode& start, const Timecode& end);

    // Frames from a to b, b excluded, through midnight when b comes earlier in the day.
    static qint64 framesBetween(const Timecode& a, const Timecode& b);

    const Timecode& start() const { return m_start; }
    const Timecode& end() const { return m_end; }

    bool isNull() const { return m_start.isNull() || m_end.isNull(); }
    bool isValid() const { return !isNull() && m_start.frameRate() == m_end.frameRate(); }

    qint64 frameCount() const { return framesBetween(m_start, m_end); }
    qint32 frameCountInclusive() const { return qint32(frameCount() + 1); }

    // Both ends included.
    bool contains(const Timecode& timecode) const;
    bool containsTimecode(const Timecode& timecode) const { return contains(timecode); }
    bool containsPeriod(const TimecodePeriod& other) const;
    bool intersects(const TimecodePeriod& other) const;
    // Null unless both periods are valid and of one rate.
    TimecodePeriod intersected(const TimecodePeriod& other) const;
    // Overlapping or adjacent periods joined; null otherwise.
    TimecodePeriod united(const TimecodePeriod& other) const;
    // Whether a comes before b, counted from the start; false with a warning when either lies
    // outside the period or the rates differ.
    bool compare(const Timecode& a, const Timecode& b) const;

    // "10:00:00:00 - 10:00:10:00"
    QString toString() const;

    bool operator==(const TimecodePeriod& other) const { return m_start == other.m_start && m_end == other.m_end; }
    bool operator!=(const TimecodePeriod& other) const { return !(*this == other); }

private:
    qint64 framesPerDay() const;

    Timecode m_start;
    Timecode m_end;
};

} // namespace Media

QDebug operator<<(QDebug debug, const Media::TimecodePeriod& period);

Q_DECLARE_TYPEINFO(Media::TimecodePeriod, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(Media::TimecodePeriod)
