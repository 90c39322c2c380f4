#pragma once

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>

class QHostAddress;

// List forms of the binary RPC: a 32-bit count, then the elements. Reading never reserves room
// for the count it was given: elements are appended as they arrive, so a count that the stream
// cannot back costs nothing. A read that fails part way leaves the list empty.
//
// Texts and byte arrays as Qt streams them (a 32-bit byte length, 0xffffffff for the null value,
// then the bytes): Qt grows the value towards the length it is given before it finds the bytes
// missing, so the readers below first check the length against what the stream still holds. A
// longer one fails the stream (ReadPastEnd) with a warning naming what; so does any read on a
// stream that has already failed, which Qt would carry on with.
namespace Records::StreamLists {

// False, with the stream set to ReadPastEnd, when count elements of at least minBytes each cannot
// be in what the stream still holds (so a transaction on a socket waits for more).
bool countFits(QDataStream& stream, quint32 count, qint64 minBytes);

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

void readText(QDataStream& stream, QString& value, const char* what);
void readBytes(QDataStream& stream, QByteArray& value, const char* what);

inline void read(QDataStream& stream, QStringList& list, const char* what)
{
    QList<QString> texts;
    read(stream, texts, [what](QDataStream& in, QString& text) { readText(in, text, what); });
    list = texts;
}

// An address as Qt streams it; the scope of an IPv6 address is a text.
void readHostAddress(QDataStream& stream, QHostAddress& value, const char* what);

// A date-time as Qt streams it. One whose time zone this machine does not know reads as the null
// date-time, with a warning naming what (the record and field): Qt would take it as valid and then
// crash writing it. The texts of its time zone are checked as readText() checks one.
void readDateTime(QDataStream& stream, QDateTime& value, const char* what);

} // namespace Records::StreamLists
