/*
 * Periods are handled as frame counts since midnight, and an end count below the start count means
 * the period runs through midnight. framesBetween() measures the distance forward from one time to
 * another, and contains() tests a single time; the tests on two periods, the joins and compare()
 * build on these. Joins return a null period when the inputs do not fit, while the constructor and
 * compare() log warnings.
 */
#include "media/time/TimecodePeriod.h"

#include "media/MediaLogging.h"

#include <QtCore/QDebug>

namespace Media {

namespace TimecodePeriodDay {

// toFrameCount of 23:59:59:(R-1) plus one, in the rate of the timecode given.
qint64 frames(const Timecode& timecode)
{
    const FrameRate& rate = timecode.frameRate();
    const int rounded = rate.roundedFps();
    // Counts start at 0, so the last frame's count plus one is the day's length: at 25 fps 2159999
    // + 1 = 2160000.
    return Timecode(23, 59, 59, rounded - 1, rate).toFrameCount() + 1;
}

} // namespace TimecodePeriodDay

TimecodePeriod::TimecodePeriod(const Timecode& start, const Timecode& end)
    : m_start(start)
    , m_end(end)
{
    // Two null ends pass silently as a null period. After a warning the object still exists;
    // isValid() is what keeps it out of intersected() and united().
    if (start.isNull() != end.isNull()) {
        qCWarning(Media::lcTime) << "TimecodePeriod::CTOR: invalid start or end times:" << start << end;
    } else if (!start.isNull() && start.frameRate() != end.frameRate()) {
        if (start.frameRate().differsOnlyInDropFrame(end.frameRate()))
            qCWarning(Media::lcTime) << "TimecodePeriod::CTOR: drop frame flag mismatch:" << start << end;
        else
            qCWarning(Media::lcTime) << "TimecodePeriod::CTOR: framerate mismatch:" << start << end;
    }
}

qint64 TimecodePeriod::framesBetween(const Timecode& a, const Timecode& b)
{
    const qint64 countA = a.toFrameCount();
    const qint64 countB = b.toFrameCount();
    if (countB >= countA)
        return Timecode::fromFrameCount(countB - countA, b.frameRate()).toFrameCount();
    // The rest of a's day plus b's count: at 25 fps, 23:59:59:00 to 00:00:01:00 gives 25 + 2160000
    // - 2159975 = 50. Equal times took the branch above and give 0, not a full day.
    return countB + TimecodePeriodDay::frames(a) - countA;
}

qint64 TimecodePeriod::framesPerDay() const
{
    return TimecodePeriodDay::frames(m_start);
}

bool TimecodePeriod::contains(const Timecode& timecode) const
{
    const qint64 start = m_start.toFrameCount();
    const qint64 end = m_end.toFrameCount();
    const qint64 t = timecode.toFrameCount();
    // Through midnight there are two stretches, start to the day's last frame and 0 to end. For
    // 23:00 to 01:00, 23:30 passes the first test and 00:30 the last; 12:00 fails both.
    if (end < start) {
        if (t >= start && t < framesPerDay())
            return true;
        if (t < 0)
            return false;
        return t <= end;
    }
    return t >= start && t <= end;
}

bool TimecodePeriod::containsPeriod(const TimecodePeriod& other) const
{
    // Both ends inside is not enough: 11:30 to 10:30 has both ends in 10:00 to 12:00 but runs
    // round the whole day. Its end lies nearer to m_start than its start does, so the distance
    // test rejects it.
    return contains(other.m_start) && contains(other.m_end)
        && framesBetween(m_start, other.m_end) >= framesBetween(m_start, other.m_start);
}

bool TimecodePeriod::intersects(const TimecodePeriod& other) const
{
    return contains(other.m_start) || contains(other.m_end) || other.contains(m_start) || other.contains(m_end);
}

TimecodePeriod TimecodePeriod::intersected(const TimecodePeriod& other) const
{
    if (!isValid() || !other.isValid() || m_start.frameRate() != other.m_start.frameRate())
        return {};
    // Containment must be settled first: for 10:00 to 12:00 and 10:30 to 11:00, the m_start test
    // below would give 10:30 to 12:00.
    if (containsPeriod(other))
        return other;
    if (other.containsPeriod(*this))
        return *this;
    if (contains(other.m_start))
        return TimecodePeriod(other.m_start, m_end);
    if (contains(other.m_end))
        return TimecodePeriod(m_start, other.m_end);
    return {};
}

TimecodePeriod TimecodePeriod::united(const TimecodePeriod& other) const
{
    if (!isValid() || !other.isValid() || m_start.frameRate() != other.m_start.frameRate())
        return {};
    if (containsPeriod(other))
        return *this;
    if (other.containsPeriod(*this))
        return other;
    // Ends are inclusive, so periods touch when one starts a single frame after the other ends;
    // contains() alone would miss that.
    if (other.m_start.toFrameCount() == m_end.toFrameCount() + 1)
        return TimecodePeriod(m_start, other.m_end);
    if (m_start.toFrameCount() == other.m_end.toFrameCount() + 1)
        return TimecodePeriod(other.m_start, m_end);
    if (contains(other.m_start))
        return TimecodePeriod(m_start, other.m_end);
    if (other.contains(m_start))
        return TimecodePeriod(other.m_start, m_end);
    return {};
}

bool TimecodePeriod::compare(const Timecode& a, const Timecode& b) const
{
    const FrameRate& rate = m_start.frameRate();
    if (a.frameRate() != rate || b.frameRate() != rate) {
        qCWarning(Media::lcTime) << "TimecodePeriod::compare: framerate mismatch:"
                                 << "FrameRate:" << rate << "a:" << a.frameRate() << "b::" << b.frameRate();
        return false;
    }
    const char* const notInPeriod = "TimecodePeriod::compare: time is not in this period.  Can't compare";
    if (!contains(a)) {
        qCWarning(Media::lcTime).noquote()
            << notInPeriod << "Start:" << m_start.toString() << "End::" << m_end.toString() << "a:" << a.toString();
        return false;
    }
    if (!contains(b)) {
        qCWarning(Media::lcTime).noquote()
            << notInPeriod << "Start:" << m_start.toString() << "End::" << m_end.toString() << "b::" << b.toString();
        return false;
    }
    // Distances from the start keep the order across midnight: in 23:00 to 01:00, 23:30 comes
    // before 00:30 although its count is higher.
    return framesBetween(m_start, a) < framesBetween(m_start, b);
}

QString TimecodePeriod::toString() const
{
    return m_start.toString(Timecode::FormatPlain) + QLatin1String(" - ") + m_end.toString(Timecode::FormatPlain);
}

} // namespace Media

QDebug operator<<(QDebug debug, const Media::TimecodePeriod& period)
{
    QDebugStateSaver saver(debug);
    debug << "TimecodPeriod [" << period.start() << ", to" << period.end() << "]";
    return debug;
}
