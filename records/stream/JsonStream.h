#pragma once

#include <QtCore/QVariant>

class QDataStream;

namespace Records {

// Reads a QVariant as Qt streams it, accepting only what a JSON value turns into: null, booleans,
// numbers, texts, string lists, lists and maps (nested at most 32 deep). Any other type, a count
// that the stream cannot hold or a failed read leaves value invalid, sets the stream's status and
// gives false; nothing is reserved for a count before its elements have arrived.
bool readJsonVariant(QDataStream& stream, QVariant& value, const char* what);

} // namespace Records
