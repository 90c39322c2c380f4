#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

// The 36-character lower-case form without braces that database columns, paths and JSON use;
// the null uuid gives all zero digits.
inline QString uuidToString(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

inline QUuid newUuid()
{
    return QUuid::createUuid();
}
