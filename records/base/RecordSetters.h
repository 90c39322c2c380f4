#pragma once

#include <QtCore/QSharedDataPointer>

namespace Records {

// The body of the usual record setter: stores the value in the member of the record's shared data
// when it differs and tells whether it did, so that the setter marks its field. Comparing through
// the const pointer first keeps the data shared when nothing changes.
template <typename Shared, typename Member, typename Value>
inline bool assignField(QSharedDataPointer<Shared>& d, Member Shared::*member, const Value& value)
{
    if (d.constData()->*member == value)
        return false;
    d->*member = value;
    return true;
}

} // namespace Records
