/*
 * Builds codes from text, compares them and converts them back to text.
 */
#include "media/format/FourCC.h"

#include <QtCore/QDebug>

#include <cstring>

FourCC::FourCC(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const int count = qMin(qMin(text.size(), 4), bytes.size());
    for (int i = 0; i < count && bytes.at(i) != 0; ++i)
        m_bytes[i] = bytes.at(i);
}

bool FourCC::operator==(const FourCC& other) const
{
    // The four bytes have no terminator when all are used, hence the bounded compare.
    return std::strncmp(m_bytes, other.m_bytes, 4) == 0;
}

bool FourCC::equivalent(const FourCC& other) const
{
    if (*this == other)
        return true;
    static const FourCC aliases[][2] = {
        {"dvpn", "dvc "},
        {"s24b", "in24"},
        {"f32l", "fl32"},
        {"f32b", "fl32"},
    };
    // Pairs match in both directions but do not chain: "f32l" and "f32b" each match "fl32", yet
    // not one another.
    for (const auto& pair : aliases) {
        if ((*this == pair[0] && other == pair[1]) || (*this == pair[1] && other == pair[0]))
            return true;
    }
    return false;
}

QString FourCC::toString() const
{
    if (m_bytes[0] == 0)
        return QString();
    return QString::fromLatin1(m_bytes, 4);
}

QDebug operator<<(QDebug debug, const FourCC& code)
{
    QDebugStateSaver saver(debug);
    debug << "fourcc:" << code.toString();
    return debug;
}
