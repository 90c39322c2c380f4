#pragma once

#include <QtCore/QString>

namespace Records {

// A query string literal holding the text as data: the text cannot end the literal or bring in a
// character or entity reference, so a value taken from a file never changes the query around it.
QString queryStringLiteral(const QString& text);

// The text a literal's content (without its quotes) stands for, as queryStringLiteral wrote it.
QString queryLiteralText(const QString& content);

} // namespace Records
