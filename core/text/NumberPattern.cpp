#include "core/text/NumberPattern.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <limits>

namespace {

// Wider padding is no use to anyone and would let a typo allocate gigabytes.
constexpr int maximumWidth = 32;

// The token's replacement; a null text leaves the token as it is. The parts are digits only, so a
// part that does not read as an int is one too large for it.
QString expansion(const QString& token, const QString& part, int n)
{
    int width = 1;
    int offset = 0;
    bool widthOk = true;
    bool offsetOk = true;
    if (part.size() >= 3) {
        const QString inside = part.mid(1, part.size() - 2);
        if (!inside.contains(QLatin1Char(','))) {
            width = inside.toInt(&widthOk);
        } else {
            const QStringList numbers = inside.split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (numbers.size() == 2) {
                width = numbers.at(0).toInt(&widthOk);
                offset = numbers.at(1).toInt(&offsetOk);
            }
        }
    }
    const qint64 value = qint64(n) + offset;
    if (!offsetOk || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
        qCWarning(Core::lcText) << "expandNumberPattern: offset out of range, token left as it is:" << token.left(48);
        return QString();
    }
    if (!widthOk || width > maximumWidth) {
        qCWarning(Core::lcText) << "expandNumberPattern: width capped at" << maximumWidth << "in" << token.left(48);
        width = maximumWidth;
    }
    const QString digits = QString::number(qAbs(value)).rightJustified(qMax(0, width), QLatin1Char('0'));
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
        const QString replacement = expansion(match.captured(0), match.captured(2), n);
        result += replacement.isNull() ? match.captured(0) : replacement;
        copied = match.capturedEnd(0);
    }
    result += text.midRef(copied);
    return result;
}
