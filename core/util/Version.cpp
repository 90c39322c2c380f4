/*
 * Parses, compares, prints and streams versions of up to four numbers, where a negative number
 * marks a part that is not given. Parsing and reading from a stream fall back to a
 * default-constructed version when the input is unusable. Equality and ordering share one rule for
 * the sub-revision, so the two agree with each other.
 */
#include "core/util/Version.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QStringList>

#include <tuple>

namespace {

// A sub-revision not given counts as 0, so 1.2.3 equals 1.2.3.0.
int versionSubRevisionForCompare(int subRevision)
{
    return subRevision < 1 ? 0 : subRevision;
}

} // namespace

Version::Version(int major, int minor, int revision, int subRevision)
    : m_major(major)
    , m_minor(minor)
    , m_revision(revision)
    , m_subRevision(subRevision)
{
    if (major < 0)
        qCWarning(Core::lcUtil) << "Invalid version:" << toString();
}

Version Version::fromString(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Empty parts are skipped before counting, so "1..2" reads as 1.2, while "7" alone is refused.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.size() > 4) {
        qCWarning(Core::lcUtil) << "Version::fromString; could not parse string:" << text;
        return {};
    }
    static const char* const names[] = {"major:", "minor:", "revision:", "sub-revision:"};
    // Parts the text does not reach keep -1 and so stay marked as not given.
    int numbers[4] = {-1, -1, -1, -1};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok, 10);
        if (!ok || numbers[i] < 0) {
            qCWarning(Core::lcUtil).noquote() << "Version::fromString; could not parse" << names[i] << parts.at(i);
            return {};
        }
    }
    return Version(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// Counts up to the first part not given; anything set after such a gap is not counted.
int Version::partCount() const
{
    if (m_major < 0)
        return 0;
    if (m_minor < 0)
        return 1;
    if (m_revision < 0)
        return 2;
    if (m_subRevision < 0)
        return 3;
    return 4;
}

// Compares just the parts in the mask, by their stored values: unlike operator==, a sub-revision
// not given differs from 0 here.
bool Version::equalParts(const Version& other, int mask) const
{
    return (!(mask & Major) || m_major == other.m_major) && (!(mask & Minor) || m_minor == other.m_minor)
        && (!(mask & Revision) || m_revision == other.m_revision)
        && (!(mask & SubRevision) || m_subRevision == other.m_subRevision);
}

QString Version::toString(int mask) const
{
    QStringList parts;
    if (mask & Major)
        parts << QString::number(m_major);
    if (mask & Minor)
        parts << QString::number(m_minor);
    // Revision and sub-revision are left out when not given, even if the mask asks for them; major
    // and minor are written as they are.
    if ((mask & Revision) && m_revision >= 0)
        parts << QString::number(m_revision);
    if ((mask & SubRevision) && m_subRevision >= 0)
        parts << QString::number(m_subRevision);
    return parts.join(QLatin1Char('.'));
}

bool Version::operator==(const Version& other) const
{
    return m_major == other.m_major && m_minor == other.m_minor && m_revision == other.m_revision
        && versionSubRevisionForCompare(m_subRevision) == versionSubRevisionForCompare(other.m_subRevision);
}

// Compares part by part from the major down. Only the sub-revision is normalised, so a revision
// not given (-1) sorts before 0, and 1.2 comes before 1.2.0.
bool Version::operator<(const Version& other) const
{
    return std::make_tuple(m_major, m_minor, m_revision, versionSubRevisionForCompare(m_subRevision)) < std::make_tuple(
               other.m_major, other.m_minor, other.m_revision, versionSubRevisionForCompare(other.m_subRevision));
}

// The format is four qint32 in this order, with negative values for parts not given; operator>>
// must read the same sequence.
QDataStream& operator<<(QDataStream& stream, const Version& version)
{
    return stream << qint32(version.major()) << qint32(version.minor()) << qint32(version.revision())
                  << qint32(version.subRevision());
}

QDataStream& operator>>(QDataStream& stream, Version& version)
{
    qint32 major = -1, minor = -1, revision = -1, subRevision = -1;
    stream >> major >> minor >> revision >> subRevision;
    // On a short or damaged stream the target is reset rather than left half read, and the status
    // stays set for the caller.
    if (stream.status() != QDataStream::Ok) {
        version = Version();
        return stream;
    }
    // A negative major is mapped to the default version here, which keeps the constructor from
    // warning about it.
    version = major < 0 ? Version() : Version(major, minor, revision, subRevision);
    return stream;
}

QDebug operator<<(QDebug debug, const Version& version)
{
    // Restores the caller's quoting and spacing settings once the version is written.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << version.toString(Version::AllParts);
    return debug;
}
