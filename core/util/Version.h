#pragma once

#include <QtCore/QDebug>
#include <QtCore/QMetaType>
#include <QtCore/QString>

class QDataStream;

// A version of up to four numbers; -1 marks a part that is not set.
class Version
{
public:
    enum Part { Major = 1, Minor = 2, Revision = 4, SubRevision = 8, AllParts = 255 };

    Version() = default;
    Version(int major, int minor, int revision = -1, int subRevision = -1);

    // Two to four decimal numbers split at "."; an empty text gives an unset version.
    static Version fromString(const QString& text);

    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int revision() const { return m_revision; }
    int subRevision() const { return m_subRevision; }

    bool isValid() const { return m_major >= 0; }
    // 0 when major is unset, 1 when minor is, 2 when revision is, 3 when sub-revision is, else 4.
    int partCount() const;
    // Every part chosen by the mask equals the other's (an unset part compares as -1).
    bool equalParts(const Version& other, int mask) const;

    // The parts chosen by the mask joined by ".": major and minor as they are, revision and
    // sub-revision only when set.
    QString toString(int mask = AllParts) const;

    // A sub-revision that is not set counts as 0.
    bool operator==(const Version& other) const;
    bool operator!=(const Version& other) const { return !(*this == other); }
    bool operator<(const Version& other) const;
    bool operator>(const Version& other) const { return other < *this; }
    bool operator<=(const Version& other) const { return !(other < *this); }
    bool operator>=(const Version& other) const { return !(*this < other); }

private:
    int m_major = -1;
    int m_minor = -1;
    int m_revision = -1;
    int m_subRevision = -1;
};

QDataStream& operator<<(QDataStream& stream, const Version& version);
QDataStream& operator>>(QDataStream& stream, Version& version);
QDebug operator<<(QDebug debug, const Version& version);

Q_DECLARE_METATYPE(Version)
