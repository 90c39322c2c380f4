#pragma once

#include <QtCore/QDate>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QTime>

class QDataStream;
class Version;

// The version of one installable client package: the two leading numbers of a release version and
// the date, time and git hash of the build. Ordered by major, minor, date and time; the hash never
// takes part in the order.
class QUARNPackageVersion
{
public:
    enum Part { Major = 1, Minor = 2, Date = 4, Time = 8, Hash = 16, AllParts = 255 };

    // Major and minor -1, null date, unset time, null hash.
    QUARNPackageVersion() = default;
    // v's major and minor with the build text "yyyyMMdd.hhmmss.<hash>"; a part that does not parse
    // is logged and leaves itself and the parts after it unset.
    QUARNPackageVersion(const Version& version, const QString& build);
    // Warns "Invalid quarn package version:" when the copy is invalid.
    QUARNPackageVersion(const QUARNPackageVersion& other);
    QUARNPackageVersion& operator=(const QUARNPackageVersion& other);

    int major() const { return m_major; }
    int minor() const { return m_minor; }
    QDate date() const { return m_date; }
    QTime time() const { return m_time; }
    QString hash() const { return m_hash; }

    // Major and minor not negative, the time unset or valid, the hash null or 7 to 10 characters.
    bool isValid() const;

    // The parts chosen by the mask joined by ".": the numbers always, the date only when valid, the
    // time only when set, the hash only when not empty.
    QString toString(int mask = AllParts) const;

    bool operator<(const QUARNPackageVersion& other) const;
    bool operator>(const QUARNPackageVersion& other) const { return other < *this; }

    friend QDataStream& operator<<(QDataStream& stream, const QUARNPackageVersion& version);
    friend QDataStream& operator>>(QDataStream& stream, QUARNPackageVersion& version);

private:
    void warnWhenInvalid() const;

    int m_major = -1;
    int m_minor = -1;
    QDate m_date;
    QTime m_time;
    QString m_hash;
};

QDataStream& operator<<(QDataStream& stream, const QUARNPackageVersion& version);
QDataStream& operator>>(QDataStream& stream, QUARNPackageVersion& version);

Q_DECLARE_METATYPE(QUARNPackageVersion)
