/*
 * Quotes text for use in a query and reads it back, each function undoing the other's replacements
 * in reverse order.
 */
#include "records/mapping/QueryText.h"

namespace Records {

QString queryStringLiteral(const QString& text)
{
    QString escaped = text;
    // Goes first, or the "&" of a new "&quot;" would be escaped again.
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString queryLiteralText(const QString& content)
{
    QString text = content;
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace Records
