#pragma once

#include <QtCore/QVariant>

class QDataStream;

namespace Records {

// Reads a QVariant as Qt streams it, accepting only what a JSON value turns into: null, booleans,
// numbers, texts, string lists, lists and maps (nested at most 32 deep). Any other type, a count
// that the stream cannot hold or a failed read leaves value invalid, sets the stream's status and
// gives false; nothing is reserved for a count before its elements have arrived.
bool readJsonVariant(QDataStream& stream, QVariant& value, const char* what);

// As readJsonVariant, also from streams of Qt 4.2 on, and also taking the values a stored search's
// filters hold beside those: dates, times, date-times and colours. A date-time is taken in local time,
// in UTC, at an offset of at most 14 hours or in a time zone this system knows (a zone it does not
// know crashes Qt when the value is written again); a colour in the specs Qt 4 and 5 write but the
// extended one, with a hue in range. Anything else fails as there.
bool readStoredVariant(QDataStream& stream, QVariant& value, const char* what);

} // namespace Records
