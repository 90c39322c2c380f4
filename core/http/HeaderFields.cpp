/*
 * Reads and tests raw HTTP header bytes, sharing no state between calls.
 */
#include "core/http/HeaderFields.h"

#include <QtCore/QList>

namespace Http {

qint64 parseLength(const QByteArray& text)
{
    // Eighteen nines stay below the qint64 limit of about 9.2 * 10^18, so the loop cannot
    // overflow.
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool hasToken(const QByteArray& headerValue, const char* token)
{
    const QList<QByteArray> parts = headerValue.split(',');
    for (const QByteArray& part : parts) {
        // Compares whole parts: "Upgrade" does not match "Upgrade-Insecure".
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool hasLineBreak(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n');
}

} // namespace Http
