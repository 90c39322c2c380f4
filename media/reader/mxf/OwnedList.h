#pragma once

#include <QtCore/QList>

#include <memory>
#include <vector>

namespace Mxf {

// The objects of an owned list as plain pointers, for callers that only read them.
template <typename T> QList<T*> pointersOf(const std::vector<std::unique_ptr<T>>& owned)
{
    QList<T*> list;
    for (const auto& item : owned)
        list.append(item.get());
    return list;
}

} // namespace Mxf
