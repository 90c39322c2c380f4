#include "records/session/TimeInterval.h"

#include "media/time/Timecode.h"
#include "records/RecordsLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QDebug>
#include <QtCore/QStringList>

#include <limits>

namespace Records::TimeIntervalHelpers {

int partOf(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : -1;
}

// Carries whole units of small into large, leaving small in [0, unit); in 64 bits, so that the
// caller can tell when large leaves the range of an int.
void carry(qint64& small, qint64& large, int unit)
{
    qint64 units = small / unit;
    small %= unit;
    if (small < 0) {
        small += unit;
        --units;
    }
    large += units;
}

struct Registration
{
    Registration()
    {
        qRegisterMetaType<TimeInterval>("TimeInterval");
        qRegisterMetaTypeStreamOperators<TimeInterval>("TimeInterval");
    }
};
const Registration registration;

} // namespace Records::TimeIntervalHelpers

TimeInterval::TimeInterval(int years, int months, int days, int hours, int minutes, int seconds)
    : m_years(years)
    , m_months(months)
    , m_days(days)
    , m_hours(hours)
    , m_minutes(minutes)
    , m_seconds(seconds)
{
    if (isInvalid())
        qCWarning(Records::lcSession) << "Invalid TimeInterval:" << toString();
}

TimeInterval::TimeInterval(const QString& text)
{
    const QStringList halves = text.split(QLatin1Char('T'));
    if (halves.size() == 2) {
        const QStringList date = halves.at(0).split(QLatin1Char('-'));
        if (date.size() == 3) {
            m_years = Records::TimeIntervalHelpers::partOf(date.at(0));
            m_months = Records::TimeIntervalHelpers::partOf(date.at(1));
            m_days = Records::TimeIntervalHelpers::partOf(date.at(2));
        }
        const QStringList time = halves.at(1).split(QLatin1Char(':'));
        if (time.size() == 3) {
            m_hours = Records::TimeIntervalHelpers::partOf(time.at(0));
            m_minutes = Records::TimeIntervalHelpers::partOf(time.at(1));
            m_seconds = Records::TimeIntervalHelpers::partOf(time.at(2));
        }
    }
    normalise();
}

bool TimeInterval::isInvalid() const
{
    return m_years < 0 || m_months < 0 || m_days < 0 || m_hours < 0 || m_minutes < 0 || m_seconds < 0;
}

void TimeInterval::normalise()
{
    qint64 seconds = m_seconds;
    qint64 minutes = m_minutes;
    qint64 hours = m_hours;
    qint64 days = m_days;
    Records::TimeIntervalHelpers::carry(seconds, minutes, 60);
    Records::TimeIntervalHelpers::carry(minutes, hours, 60);
    Records::TimeIntervalHelpers::carry(hours, days, 24);
    if (days > std::numeric_limits<int>::max() || days < std::numeric_limits<int>::min()) {
        qCWarning(Records::lcSession).nospace()
            << "TimeInterval::normalise: " << m_days << " days, " << m_hours << " hours, " << m_minutes
            << " minutes and " << m_seconds << " seconds carry beyond the range of days; the interval is null";
        *this = TimeInterval();
        return;
    }
    m_seconds = int(seconds);
    m_minutes = int(minutes);
    m_hours = int(hours);
    m_days = int(days);
}

QString TimeInterval::toString() const
{
    if (isInvalid())
        return QString();
    return QString::asprintf("%02d-%02d-%02dT%02d:%02d:%02d", m_years, m_months, m_days, m_hours, m_minutes, m_seconds);
}

void TimeInterval::addTo(QDate& date, Media::Timecode& time)
{
    if (isInvalid())
        return;
    if (m_years == 0 && m_months == 0 && m_days == 0 && m_hours == 0 && m_minutes == 0 && m_seconds == 0)
        return;
    normalise();
    if (date.isValid()) {
        if (m_years != 0)
            date = date.addYears(m_years);
        if (m_months != 0)
            date = date.addMonths(m_months);
        if (m_days != 0)
            date = date.addDays(m_days);
    }
    if (time.isNull() || (m_hours == 0 && m_minutes == 0 && m_seconds == 0))
        return;
    const int hoursBefore = time.hours();
    time += Media::Timecode(m_hours, m_minutes, m_seconds, 0, time.frameRate());
    if (date.isValid() && time.hours() < hoursBefore)
        date = date.addDays(1);
}

bool TimeInterval::operator==(const TimeInterval& other) const
{
    return m_years == other.m_years && m_months == other.m_months && m_days == other.m_days && m_hours == other.m_hours
        && m_minutes == other.m_minutes && m_seconds == other.m_seconds;
}

QDataStream& operator<<(QDataStream& stream, const TimeInterval& interval)
{
    return stream << qint32(interval.m_years) << qint32(interval.m_months) << qint32(interval.m_days)
                  << qint32(interval.m_hours) << qint32(interval.m_minutes) << qint32(interval.m_seconds);
}

QDataStream& operator>>(QDataStream& stream, TimeInterval& interval)
{
    qint32 parts[6] = {-1, -1, -1, -1, -1, -1};
    for (qint32& part : parts)
        stream >> part;
    if (stream.status() != QDataStream::Ok)
        return stream;
    interval.m_years = parts[0];
    interval.m_months = parts[1];
    interval.m_days = parts[2];
    interval.m_hours = parts[3];
    interval.m_minutes = parts[4];
    interval.m_seconds = parts[5];
    return stream;
}

QDebug operator<<(QDebug debug, const TimeInterval& interval)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "TimeInterval @" << static_cast<const void*>(&interval) << ' ' << interval.toString() << " ("
                    << interval.years() << ", " << interval.months() << ", " << interval.days() << ", "
                    << interval.hours() << ", " << interval.minutes() << ", " << interval.seconds() << ')';
    return debug;
}
