#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

namespace Avid {

// The source mob id of a file in two halves, as the database keeps it for interchange. Its text is
// 68 characters: the second half, then the first, as hexadecimal digits in pieces of 26, 6, 16, 12
// and 4 joined by "-".
class MobID
{
public:
    MobID() = default;
    MobID(const QUuid& first, const QUuid& second)
        : m_first(first)
        , m_second(second)
    {}

    const QUuid& first() const { return m_first; }
    const QUuid& second() const { return m_second; }
    // Null when the first half is.
    bool isNull() const { return m_first.isNull(); }

    // A braced uuid fills the first half only; a 68-character text both halves, whatever its dashes.
    bool fromString(const QString& text);
    // Empty for a null mob id.
    QString toString() const;

    bool operator==(const MobID& other) const { return m_first == other.m_first && m_second == other.m_second; }

private:
    QUuid m_first;
    QUuid m_second;
};

} // namespace Avid
