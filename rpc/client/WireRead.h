#pragma once

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QList>
#include <QtCore/QStringList>

namespace QRPC {

// Reads one value of a reply or signal packet in its stream form. A list is Qt's form (a quint32 count,
// then the elements) read without Qt's reservation of count slots up front: a count larger than the
// bytes left cannot be honest, so it fails the stream before anything is allocated for it. A list
// that fails is left empty, as Qt leaves it.
template <typename Value> void readValue(QDataStream& in, Value& value)
{
    in >> value;
}

template <typename Element> void readValue(QDataStream& in, QList<Element>& list)
{
    list.clear();
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok)
        return;
    if (!in.device() || count > quint64(in.device()->bytesAvailable())) {
        in.setStatus(QDataStream::ReadPastEnd);
        return;
    }
    for (quint32 i = 0; i < count; ++i) {
        Element element;
        readValue(in, element);
        if (in.status() != QDataStream::Ok) {
            list.clear();
            return;
        }
        list.append(element);
    }
}

// QStringList is no QList<QString> to overload resolution: the generic reader would take it.
inline void readValue(QDataStream& in, QStringList& list)
{
    readValue(in, static_cast<QList<QString>&>(list));
}

} // namespace QRPC
