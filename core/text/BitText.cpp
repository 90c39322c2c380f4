#include "core/text/BitText.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>

namespace {

// More channels than any media format carries; a larger number is a damaged value, and taking it
// at its word could allocate without bound.
constexpr int maximumChannel = 1024;

} // namespace

QString bitsToText(const QBitArray& bits)
{
    QString text(bits.size(), QLatin1Char('0'));
    for (int i = 0; i < bits.size(); ++i) {
        if (bits.testBit(i))
            text[i] = QLatin1Char('1');
    }
    return text;
}

QBitArray bitsFromText(const QString& text)
{
    QBitArray bits(text.size());
    for (int i = 0; i < text.size(); ++i)
        bits.setBit(i, text.at(i) == QLatin1Char('1'));
    return bits;
}

QString channelListText(const QBitArray& bits)
{
    QStringList numbers;
    for (int i = 0; i < bits.size(); ++i) {
        if (bits.testBit(i))
            numbers.append(QString::number(i + 1));
    }
    return numbers.join(QLatin1Char(' '));
}

QBitArray channelListFromText(const QString& text)
{
    QBitArray bits;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const int channel = part.toInt(&ok);
        if (!ok || channel <= 0)
            continue;
        if (channel > maximumChannel) {
            qCWarning(Core::lcText) << "channelListFromText: channel out of range:" << channel;
            continue;
        }
        if (bits.size() < channel)
            bits.resize(channel);
        bits.setBit(channel - 1);
    }
    return bits;
}
