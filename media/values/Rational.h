#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QtGlobal>

class QDebug;

// A ratio of two ints. A zero numerator is always stored as 0/1 and the denominator is kept
// positive. Products and quotients are formed in 64 bits and reduced.
class Rational
{
public:
    constexpr Rational() = default;
    constexpr Rational(int n)
        : m_numerator(n)
    {}
    // A zero denominator is kept as given (the value is then undefined) and never divided by.
    Rational(int numerator, int denominator, bool reduce);

    constexpr int numerator() const { return m_numerator; }
    constexpr int denominator() const { return m_denominator; }

    // Truncated toward zero; 0 for a zero denominator.
    int toInt() const { return m_denominator == 0 ? 0 : m_numerator / m_denominator; }
    bool isInteger() const { return m_denominator == 1; }

    // Numerators and denominators compared as stored: 4/6 built unreduced differs from 2/3.
    bool operator==(const Rational& other) const
    {
        return m_numerator == other.m_numerator && m_denominator == other.m_denominator;
    }
    bool operator!=(const Rational& other) const { return !(*this == other); }

    Rational operator*(const Rational& other) const;
    Rational operator/(const Rational& other) const;

    // Euclid on absolute values.
    static qint64 greatestCommonDivisor(qint64 a, qint64 b);

private:
    // Applies the sign rule and reduces a 64-bit pair, then narrows it.
    static Rational reduced(qint64 numerator, qint64 denominator);

    int m_numerator = 0;
    int m_denominator = 1;
};

QDebug operator<<(QDebug debug, const Rational& value);

Q_DECLARE_TYPEINFO(Rational, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(Rational)
