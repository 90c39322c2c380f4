#pragma once

#include <QtCore/QByteArray>

// Reading the fields of HTTP heads, for the client and the server alike.
namespace Http {

// A decimal number of at most 18 digits (no sign, no blanks), or -1.
qint64 parseLength(const QByteArray& text);

// Whether a comma-separated header value ("keep-alive, Upgrade") holds the token, compared without
// regard to case.
bool hasToken(const QByteArray& headerValue, const char* token);

} // namespace Http
