#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Core {

// The value quoted for a log line, cut to its first maxChars characters: "abc" whole, or
// "abc"… (1048576 characters) when cut. Quotes, backslashes and control characters are escaped so the
// result cannot break the line it stands in; a surrogate pair is never split. Log it with noquote().
QString quotedPrefix(const QString& value, int maxChars = 64);

// The same for bytes: printable ASCII as it is, other bytes as \xNN, and "… (N bytes)" when cut.
QString quotedPrefix(const QByteArray& value, int maxChars = 64);

} // namespace Core
