#pragma once

#include <QtCore/QDataStream>
#include <QtCore/QList>
#include <QtCore/QStringList>

// List forms of the binary RPC: a 32-bit count, then the elements. Reading never reserves room
// for the count it was given: elements are appended as they arrive, so a count that the stream
// cannot back costs nothing. A read that fails part way leaves the list empty.
namespace StreamLists {

template <typename T> void write(QDataStream& stream, const QList<T>& list)
{
    stream << quint32(list.size());
    for (const T& element : list)
        stream << element;
}

template <typename T, typename Reader> void read(QDataStream& stream, QList<T>& list, Reader readElement)
{
    list.clear();
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        T element;
        readElement(stream, element);
        if (stream.status() != QDataStream::Ok)
            break;
        list.append(element);
    }
    if (stream.status() != QDataStream::Ok)
        list.clear();
}

template <typename T> void read(QDataStream& stream, QList<T>& list)
{
    read(stream, list, [](QDataStream& in, T& element) { in >> element; });
}

inline void read(QDataStream& stream, QStringList& list)
{
    QList<QString> texts;
    read(stream, texts);
    list = texts;
}

} // namespace StreamLists
