#include "core/text/NumberPattern.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace NumberPattern {

// Wider padding is no use to anyone and would let a typo allocate gigabytes.
constexpr int maximumWidth = 32;

QString expansion(const QString& part, int n)
{
    int width = 1;
    int offset = 0;
    if (part.size() >= 3) {
        const QString inside = part.mid(1, part.size() - 2);
        if (!inside.contains(QLatin1Char(','))) {
            width = inside.toInt();
        } else {
            const QStringList numbers = inside.split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (numbers.size() == 2) {
                width = numbers.at(0).toInt();
                offset = numbers.at(1).toInt();
            }
        }
    }
    const qint64 value = qint64(n) + offset;
    const QString digits
        = QString::number(qAbs(value)).rightJustified(qBound(0, width, maximumWidth), QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace NumberPattern

QString expandNumberPattern(const QString& text, int n)
{
    if (!text.contains(QLatin1String("%n"), Qt::CaseInsensitive))
        return text;
    static const QRegularExpression token(QStringLiteral("(%n)(\\([0-9,]+\\))*"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Each token is replaced where it was found; the replacement is digits only, so the search
    // resumes after it and the loop ends.
    QString result = text;
    int position = 0;
    QRegularExpressionMatch match = token.match(result, position);
    while (match.hasMatch()) {
        const QString replacement = NumberPattern::expansion(match.captured(2), n);
        result.replace(match.capturedStart(0), match.capturedLength(0), replacement);
        position = match.capturedStart(0) + replacement.size();
        match = token.match(result, position);
    }
    return result;
}
