#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

namespace Services {

// A system message's payload value read as a record id: an integral number, or a text of one, from 1
// to INT_MAX. Anything else (missing, negative, zero, too large, fractional, another type) gives 0,
// so that a hostile or careless sender cannot make a truncated number name another record.
int payloadId(const QVariant& value);
// The same for one key of a map payload; a payload that is not a map gives 0.
int payloadId(const QVariant& payload, const QString& key);

} // namespace Services
