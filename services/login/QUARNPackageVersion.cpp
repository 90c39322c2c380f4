/*
 * Parses, checks, prints, orders and streams package versions. The constructor fills the fields
 * from left to right and stops at the first part it cannot read, so comparison and printing have
 * to cope with partly filled versions. Copying an invalid version logs a warning but still
 * succeeds.
 */
#include "services/login/QUARNPackageVersion.h"

#include "core/util/Version.h"
#include "services/ServicesLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QStringList>

#include <tuple>

namespace Services::QUARNPackageVersionHelpers {

struct Registration
{
    // Runs during static initialisation, so the type can travel in queued signals and, inside a
    // QVariant, through a QDataStream.
    Registration()
    {
        qRegisterMetaType<QUARNPackageVersion>("QUARNPackageVersion");
        qRegisterMetaTypeStreamOperators<QUARNPackageVersion>("QUARNPackageVersion");
    }
};
const Registration registration;

bool isPackageHashLength(int length)
{
    return length >= 7 && length <= 10;
}

// An unset time sorts below every set time; QTime's own order puts a null time first too, but says so
// only by accident of its internal value, so the rule is spelt out.
int comparePackageTimes(const QTime& a, const QTime& b)
{
    // With a side unset the difference of the flags decides: unset against set gives 0 - 1 = -1,
    // two unset times give 0.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    return a < b ? -1 : (b < a ? 1 : 0);
}

int comparePackageDates(const QDate& a, const QDate& b)
{
    const bool aValid = a.isValid();
    const bool bValid = b.isValid();
    if (!aValid || !bValid)
        return int(aValid) - int(bValid);
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace Services::QUARNPackageVersionHelpers

using namespace Services::QUARNPackageVersionHelpers;

QUARNPackageVersion::QUARNPackageVersion(const Version& version, const QString& build)
    : m_major(version.major())
    , m_minor(version.minor())
{
    // Empty parts are dropped before the count: "20240131..abcdef1" yields two parts and is
    // refused, while a trailing dot does no harm.
    const QStringList parts = build.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 3) {
        qCWarning(lcServicesLogin).noquote() << "Invalid quarn package version:" << toString();
        return;
    }
    const QDate date = QDate::fromString(parts.at(0), QStringLiteral("yyyyMMdd"));
    if (!date.isValid()) {
        qCDebug(lcServicesLogin) << "Invalid quarn package version; could not parse date:" << parts.at(0);
        return;
    }
    m_date = date;
    const QTime time = QTime::fromString(parts.at(1), QStringLiteral("hhmmss"));
    if (!time.isValid()) {
        qCDebug(lcServicesLogin) << "Invalid quarn package version; could not parse time:" << parts.at(1);
        return;
    }
    m_time = time;
    m_hash = parts.at(2);
    // Date and time have parsed by now, so with a fitting hash only a negative major or minor can
    // still cause the warning.
    if (!isPackageHashLength(m_hash.size()))
        qCDebug(lcServicesLogin) << "Invalid quarn package version; could not parse git hash:" << parts.at(2);
    else
        warnWhenInvalid();
}

// Declaring this copy suppresses the implicit move, so moving a version copies it and may warn
// too; a default one logs "-1.-1".
QUARNPackageVersion::QUARNPackageVersion(const QUARNPackageVersion& other)
    : m_major(other.m_major)
    , m_minor(other.m_minor)
    , m_date(other.m_date)
    , m_time(other.m_time)
    , m_hash(other.m_hash)
{
    warnWhenInvalid();
}

QUARNPackageVersion& QUARNPackageVersion::operator=(const QUARNPackageVersion& other)
{
    m_major = other.m_major;
    m_minor = other.m_minor;
    m_date = other.m_date;
    m_time = other.m_time;
    m_hash = other.m_hash;
    warnWhenInvalid();
    return *this;
}

bool QUARNPackageVersion::isValid() const
{
    // The date is not looked at, so a version whose date failed to parse can still pass. An empty
    // but non-null hash has length 0 and fails.
    return m_major >= 0 && m_minor >= 0 && (m_time.isNull() || m_time.isValid())
        && (m_hash.isNull() || isPackageHashLength(m_hash.size()));
}

void QUARNPackageVersion::warnWhenInvalid() const
{
    if (!isValid())
        qCWarning(lcServicesLogin).noquote() << "Invalid quarn package version:" << toString();
}

QString QUARNPackageVersion::toString(int mask) const
{
    QStringList parts;
    if (mask & Major)
        parts << QString::number(m_major);
    if (mask & Minor)
        parts << QString::number(m_minor);
    if ((mask & Date) && m_date.isValid())
        parts << m_date.toString(QStringLiteral("yyyyMMdd"));
    if ((mask & Time) && !m_time.isNull())
        parts << m_time.toString(QStringLiteral("hhmmss"));
    if ((mask & Hash) && !m_hash.isEmpty())
        parts << m_hash;
    return parts.join(QLatin1Char('.'));
}

bool QUARNPackageVersion::operator<(const QUARNPackageVersion& other) const
{
    if (std::tie(m_major, m_minor) != std::tie(other.m_major, other.m_minor))
        return std::tie(m_major, m_minor) < std::tie(other.m_major, other.m_minor);
    // Zero means equal dates and falls through to the time. Versions that differ only in hash are
    // neither less nor greater, so a sorted set keeps just one.
    if (const int dates = comparePackageDates(m_date, other.m_date))
        return dates < 0;
    return comparePackageTimes(m_time, other.m_time) < 0;
}

QDataStream& operator<<(QDataStream& stream, const QUARNPackageVersion& version)
{
    return stream << qint32(version.m_major) << qint32(version.m_minor) << version.m_date << version.m_time
                  << version.m_hash;
}

QDataStream& operator>>(QDataStream& stream, QUARNPackageVersion& version)
{
    // The fields must be read in the order operator<< writes them. Neither stream status nor
    // validity is checked here; an invalid version is first logged when copied.
    qint32 major = -1;
    qint32 minor = -1;
    stream >> major >> minor >> version.m_date >> version.m_time >> version.m_hash;
    version.m_major = major;
    version.m_minor = minor;
    return stream;
}
