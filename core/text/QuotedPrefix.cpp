/*
 * Both overloads clamp the limit, escape the kept part between quotes, and append the full length
 * when something was cut. They share appendEscaped for the ASCII range and differ in what they do
 * above it.
 */
#include "core/text/QuotedPrefix.h"

namespace Core {

namespace {

// Control characters without a short form become two hexadecimal digits, so 0x1b is written \x1b.
void appendEscaped(QString& out, char16_t c)
{
    switch (c) {
    case u'"':
        out += QLatin1String("\\\"");
        return;
    case u'\\':
        out += QLatin1String("\\\\");
        return;
    case u'\n':
        out += QLatin1String("\\n");
        return;
    case u'\r':
        out += QLatin1String("\\r");
        return;
    case u'\t':
        out += QLatin1String("\\t");
        return;
    default:
        break;
    }
    if (c < 0x20 || c == 0x7f)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QChar(c);
}

} // namespace

QString quotedPrefix(const QString& value, int maxChars)
{
    // A negative limit counts as 0, which leaves an empty pair of quotes followed by the length.
    const int limit = qMax(0, maxChars);
    int kept = qMin(limit, value.size());
    // If the cut falls between the halves of a surrogate pair, the first half is dropped too: a
    // limit of 3 on "ab" plus an emoji keeps 2.
    if (kept < value.size() && kept > 0 && value.at(kept - 1).isHighSurrogate())
        --kept;

    QString out;
    out.reserve(kept + 32);
    out += QLatin1Char('"');
    for (int i = 0; i < kept; ++i) {
        const QChar c = value.at(i);
        // Line and paragraph separators end a line in some log viewers.
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            appendEscaped(out, c.unicode());
    }
    out += QLatin1Char('"');
    // The length given is that of the whole value in UTF-16 units, not of the part left out.
    if (kept < value.size())
        out += QStringLiteral("\u2026 (%1 characters)").arg(value.size());
    return out;
}

QString quotedPrefix(const QByteArray& value, int maxChars)
{
    const int kept = qMin(qMax(0, maxChars), value.size());
    QString out;
    out.reserve(kept + 32);
    out += QLatin1Char('"');
    for (int i = 0; i < kept; ++i) {
        const uchar c = uchar(value.at(i));
        // Bytes from 0x80 up are escaped one by one without decoding, so UTF-8 text beyond ASCII
        // shows as its bytes.
        if (c >= 0x80)
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            appendEscaped(out, c);
    }
    out += QLatin1Char('"');
    if (kept < value.size())
        out += QStringLiteral("\u2026 (%1 bytes)").arg(value.size());
    return out;
}

} // namespace Core
