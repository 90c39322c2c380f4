#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace Quarn {

// The owning user of a record: a user name and a user id.
class Owner
{
public:
    Owner() = default;
    Owner(const QString& name, int id)
        : m_name(name)
        , m_id(id)
    {}

    const QString& name() const { return m_name; }
    int id() const { return m_id; }
    // Any id but -1; an owner read from JSON without an id has 0 and counts as valid.
    bool isValid() const { return m_id != -1; }

    // "owner_id" (null unless greater than 0) and "owner_name", both always.
    QVariantMap toJSON() const;
    // "owner_id" as int (0 when missing), "owner_name" (empty when missing); always true.
    bool fromJSON(const QVariant& value);

    bool operator==(const Owner& other) const { return m_name == other.m_name && m_id == other.m_id; }
    bool operator!=(const Owner& other) const { return !(*this == other); }

private:
    QString m_name;
    int m_id = -1;
};

} // namespace Quarn
