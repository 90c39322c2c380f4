#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

// JSON text read straight into a QVariant tree and written straight from one, without the document
// model in between (which builds a second tree of its own and converts every value twice). Both give
// exactly what the document model gives for what they take; anything they do not take is left to
// the document model by the caller (JsonText), so that its leniencies, errors and warnings stay.
namespace Records::JsonDirect {

// An object or an array of strict JSON, filling `value`; false, with `value` unspecified, for any
// other text: a syntax error, invalid UTF-8, raw control characters or unknown escapes in a string, a
// number out of range, or nesting deeper than the document model takes.
bool read(const QByteArray& text, QVariant& value);

// Appends the compact JSON of `value`; false when it holds a type other than maps, lists, string
// lists, strings, uuids, booleans, numbers and nulls (`text` then holds part of it).
bool write(const QVariant& value, QByteArray& text);

} // namespace Records::JsonDirect
