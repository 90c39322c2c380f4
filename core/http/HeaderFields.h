#pragma once

#include <QtCore/QByteArray>

// Reading the fields of HTTP heads, for the client and the server alike.
namespace Http {

// A decimal number of at most 18 digits (no sign, no blanks), or -1.
qint64 parseLength(const QByteArray& text);

// Whether a comma-separated header value ("keep-alive, Upgrade") holds the token, compared without
// regard to case.
bool hasToken(const QByteArray& headerValue, const char* token);

// Whether a header name or value carries CR or LF: such a field would split the head (header injection).
bool hasLineBreak(const QByteArray& text);

} // namespace Http
