/*
 * Builds ratios and multiplies or divides them through reduced(), which takes 64-bit products,
 * moves the sign to the numerator and cancels common factors before narrowing to int.
 */
#include "media/values/Rational.h"

#include <QtCore/QDebug>

#include <cstdlib>

Rational::Rational(int numerator, int denominator, bool reduce)
{
    if (reduce) {
        *this = reduced(numerator, denominator);
        return;
    }
    // Unreduced values keep their factors, but zero and the sign are still normalised, because
    // operator== compares the stored fields.
    if (numerator == 0) {
        m_numerator = 0;
        m_denominator = 1;
    } else if (denominator < 0) {
        m_numerator = -numerator;
        m_denominator = -denominator;
    } else {
        m_numerator = numerator;
        m_denominator = denominator;
    }
}

qint64 Rational::greatestCommonDivisor(qint64 a, qint64 b)
{
    a = std::llabs(a);
    b = std::llabs(b);
    // For 12 and 8 the pairs run (12, 8), (8, 4), (4, 0), giving 4. If b is 0 at the start, the
    // result is the absolute value of a.
    while (b != 0) {
        const qint64 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

Rational Rational::reduced(qint64 numerator, qint64 denominator)
{
    Rational result;
    if (numerator == 0)
        return result;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    if (denominator != 0) {
        const qint64 remainder = std::llabs(numerator) % denominator;
        // A zero remainder means the denominator itself divides the numerator. Otherwise 6/4
        // leaves 2, the divisor is 2 and the result 3/2.
        const qint64 divisor = remainder == 0 ? denominator : greatestCommonDivisor(denominator, remainder);
        numerator /= divisor;
        denominator /= divisor;
    }
    result.m_numerator = int(numerator);
    result.m_denominator = int(denominator);
    return result;
}

Rational Rational::operator*(const Rational& other) const
{
    return reduced(qint64(m_numerator) * other.m_numerator, qint64(m_denominator) * other.m_denominator);
}

Rational Rational::operator/(const Rational& other) const
{
    // Dividing a nonzero value by zero yields denominator 0, which reduced() keeps without
    // dividing by it.
    return reduced(qint64(m_numerator) * other.m_denominator, qint64(m_denominator) * other.m_numerator);
}

QDebug operator<<(QDebug debug, const Rational& value)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << QStringLiteral("%1/%2").arg(value.numerator()).arg(value.denominator());
    return debug;
}
