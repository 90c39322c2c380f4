#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

class QDataStream;
class QDate;
class QDebug;

namespace Media {
class Timecode;
}

// A calendar-and-clock interval of repeating schedules: years, months, days, hours, minutes and
// seconds, each -1 when unset. An interval with any negative part is invalid.
class TimeInterval
{
public:
    TimeInterval() = default;
    // Stored as given, without carrying; a negative part warns.
    TimeInterval(int years, int months, int days, int hours, int minutes, int seconds);
    // "yy-mm-ddThh:mm:ss"; parts that do not read stay -1; the result is carried.
    explicit TimeInterval(const QString& text);

    int years() const { return m_years; }
    int months() const { return m_months; }
    int days() const { return m_days; }
    int hours() const { return m_hours; }
    int minutes() const { return m_minutes; }
    int seconds() const { return m_seconds; }

    bool isInvalid() const;
    bool isValid() const { return !isInvalid(); }
    // Carries seconds into minutes, minutes into hours and hours into days, so that each of the
    // three ends within its range; days, months and years are not carried.
    void normalise();
    // "%02d-%02d-%02dT%02d:%02d:%02d", or empty for an invalid interval.
    QString toString() const;
    // Advances a date and a time of day; the date moves on a day more when the time passes midnight.
    void addTo(QDate& date, Media::Timecode& time);

    bool operator==(const TimeInterval& other) const;
    bool operator!=(const TimeInterval& other) const { return !(*this == other); }

private:
    friend QDataStream& operator<<(QDataStream& stream, const TimeInterval& interval);
    friend QDataStream& operator>>(QDataStream& stream, TimeInterval& interval);

    int m_years = -1;
    int m_months = -1;
    int m_days = -1;
    int m_hours = -1;
    int m_minutes = -1;
    int m_seconds = -1;
};

QDataStream& operator<<(QDataStream& stream, const TimeInterval& interval);
QDataStream& operator>>(QDataStream& stream, TimeInterval& interval);
QDebug operator<<(QDebug debug, const TimeInterval& interval);

Q_DECLARE_METATYPE(TimeInterval)
