#include "core/text/NumberPattern.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace {

// Wider padding is no use to anyone and would let a typo allocate gigabytes.
constexpr int maximumWidth = 32;

// A width or offset as the int it is meant to be. Digits too many for an int read as 0, with a
// warning, as an out-of-range number does everywhere else.
int numberPatternPart(const QString& digits, const QString& token)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (ok)
        return value;
    qCWarning(Core::lcText) << "expandNumberPattern: number out of range read as 0 in" << token.left(48);
    return 0;
}

// The token's replacement. The parts are digits only; n + offset is computed in 64 bits, so that
// it cannot overflow.
QString expansion(const QString& token, const QString& part, int n)
{
    int width = 1;
    int offset = 0;
    if (part.size() >= 3) {
        const QString inside = part.mid(1, part.size() - 2);
        if (!inside.contains(QLatin1Char(','))) {
            width = numberPatternPart(inside, token);
        } else {
            const QStringList numbers = inside.split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (numbers.size() == 2) {
                width = numberPatternPart(numbers.at(0), token);
                offset = numberPatternPart(numbers.at(1), token);
            }
        }
    }
    if (width > maximumWidth) {
        qCWarning(Core::lcText) << "expandNumberPattern: width capped at" << maximumWidth << "in" << token.left(48);
        width = maximumWidth;
    }
    const qint64 value = qint64(n) + offset;
    const QString digits = QString::number(qAbs(value)).rightJustified(width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

QString expandNumberPattern(const QString& text, int n)
{
    if (!text.contains(QLatin1String("%n"), Qt::CaseInsensitive))
        return text;
    static const QRegularExpression token(QStringLiteral("(%n)(\\([0-9,]+\\))*"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The replacements are digits only and never form a new token, so one pass over the original
    // text gives what replacing each token in place and searching on after it gives.
    QString result;
    result.reserve(text.size());
    int copied = 0;
    QRegularExpressionMatchIterator matches = token.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += text.midRef(copied, match.capturedStart(0) - copied);
        result += expansion(match.captured(0), match.captured(2), n);
        copied = match.capturedEnd(0);
    }
    result += text.midRef(copied);
    return result;
}
