#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

// JSON text read straight into a QVariant tree and written straight from one, without the document
// model in between (which builds a second tree of its own and converts every value twice). Both give
// exactly what the document model gives for what they take, with two exceptions: a key repeated in an
// object keeps its last value, however often it repeats and however many members the object has
// (the model keeps the last of up to 16 members and an arbitrary one beyond), and a byte-order mark at
// the start of a string or key is a character of it (the model drops it where no escape follows). Anything they do not
// take is left to the document model by the caller (JsonText), so that its errors and warnings stay.
namespace Records::JsonDirect {

enum class Syntax {
    Strict,
    // Also what the document model takes beyond strict JSON, read as it reads it: raw control
    // characters but NUL in strings, escapes of other ASCII characters (the character itself), numbers
    // without digits before or after their point (".5", "1.").
    Lenient,
};

// An object or an array (after a byte-order mark at the start and any white space), filling `value`;
// false, with `value` unspecified, for any other text: a syntax error, invalid UTF-8, a number out of
// range, nesting deeper than the document model's 1024 levels, or what the syntax does not allow (a
// strict string holds no raw control character or unknown escape; neither holds a raw NUL or an escape
// of a non-ASCII byte, which the model reads in ways of its own).
bool read(const QByteArray& text, QVariant& value, Syntax syntax = Syntax::Strict);

// Appends the compact JSON of `value`; false when it holds a type other than maps, lists, string
// lists, strings, uuids, booleans, numbers and nulls (`text` then holds part of it).
bool write(const QVariant& value, QByteArray& text);

} // namespace Records::JsonDirect
