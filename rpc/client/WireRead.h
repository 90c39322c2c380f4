#pragma once

#include "records/stream/JsonStream.h"
#include "records/stream/StreamLists.h"

#include <QtCore/QDataStream>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace QRPC {

// Reads one value of a reply or signal packet in its stream form. Lists, texts and byte arrays go
// through the records' checked readers: no room is reserved for a count, and a length longer than
// the bytes left fails the stream before anything is allocated for it. A list that fails is left
// empty, as Qt leaves it.
template <typename Value> void readValue(QDataStream& in, Value& value)
{
    in >> value;
}

inline void readValue(QDataStream& in, QString& text)
{
    Records::StreamLists::readText(in, text, "QRPC::readValue");
}

inline void readValue(QDataStream& in, QByteArray& bytes)
{
    Records::StreamLists::readBytes(in, bytes, "QRPC::readValue");
}

// A variant from a peer is read as a JSON value only: Qt's own reader takes the type id from the
// stream and reserves whatever count it names.
inline void readValue(QDataStream& in, QVariant& value)
{
    Records::readJsonVariant(in, value, "QRPC::readValue");
}

template <typename Element> void readValue(QDataStream& in, QList<Element>& list)
{
    Records::StreamLists::read(in, list, [](QDataStream& stream, Element& element) { readValue(stream, element); });
}

// QStringList is no QList<QString> to overload resolution: the generic reader would take it.
inline void readValue(QDataStream& in, QStringList& list)
{
    readValue(in, static_cast<QList<QString>&>(list));
}

} // namespace QRPC
