#pragma once

#include <QtCore/QSet>
#include <QtCore/QVariant>

namespace RecordTest {

// The keys of a record's JSON map, for tests that check which keys a form writes.
inline QSet<QString> keySet(const QVariant& value)
{
    const QStringList keys = value.toMap().keys();
    return QSet<QString>(keys.begin(), keys.end());
}

} // namespace RecordTest
