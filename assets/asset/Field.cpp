/*
 * Streams a field as its number in 32 bits; the two operators must stay alike.
 */
#include "assets/asset/Field.h"

QDataStream& operator<<(QDataStream& stream, Quarn::Field field)
{
    return stream << qint32(field);
}

QDataStream& operator>>(QDataStream& stream, Quarn::Field& field)
{
    qint32 value = 0;
    stream >> value;
    field = Quarn::Field(value);
    return stream;
}
