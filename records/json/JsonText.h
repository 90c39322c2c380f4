#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The one place where JSON text is parsed into a QVariant tree or printed from one. Records never
// touch JSON text: they convert to and from QVariantMap, and these functions carry the maps to and
// from bytes. Stateless and safe to call from any thread.

// A map, a list or a scalar. Text that does not start with "[" or "{" is read as one bare value, so
// a string, a number, true, false or null is accepted (of several values the first). A key repeated
// in an object keeps its last value. A parse error logs a warning and gives an invalid QVariant; empty
// input gives one silently.
QVariant jsonToVariant(const QByteArray& json);
QVariant jsonToVariant(const QString& json);

// Compact UTF-8 JSON; an invalid QVariant is "null", and so is an invalid value inside a map or a list.
QByteArray variantToJson(const QVariant& value);

// Indented JSON (four blanks a level); a scalar is its JSON form followed by one line break.
QString variantToJsonText(const QVariant& value);
