#pragma once

#include <QtCore/QDataStream>
#include <QtCore/QList>

namespace Search::Internal {

// Reads a list in Qt's form (a 32-bit count, then the elements) without reserving the count first, as
// Qt's own reading does: a damaged count must not allocate. Cleared first; empty when the stream fails.
template <typename Value> void readSearchList(QDataStream& stream, QList<Value>& list)
{
    list.clear();
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        Value value;
        stream >> value;
        if (stream.status() != QDataStream::Ok)
            break;
        list.append(value);
    }
    if (stream.status() != QDataStream::Ok)
        list.clear();
}

template <typename Value> void writeSearchList(QDataStream& stream, const QList<Value>& list)
{
    stream << quint32(list.size());
    for (const Value& value : list)
        stream << value;
}

} // namespace Search::Internal
