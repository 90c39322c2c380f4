#include "assetio/TimecodeText.h"

#include "assetio/AssetIOLogging.h"

#include <QtCore/QDebug>

namespace AssetIO {

namespace {

// Real timecode texts are short; anything longer is refused before it is worked on.
constexpr int longestTimecodeText = 64;

Media::FrameRate millisecondTextRate()
{
    return Media::FrameRate(1000, 1, false);
}

} // namespace

Media::FrameRate placeholderTextRate()
{
    return Media::FrameRate(100, 1, false);
}

QString normaliseTimecodeText(const QString& input)
{
    QString text = input;
    if (text.startsWith(QLatin1Char(':')))
        text.prepend(QStringLiteral("00"));
    if (text.startsWith(QLatin1String("0:")))
        text.prepend(QLatin1Char('0'));
    if (text.endsWith(QLatin1Char(':')))
        text.append(QStringLiteral("00"));
    while (text.contains(QLatin1String("::")))
        text.replace(QLatin1String("::"), QLatin1String(":00:"));
    return text;
}

Media::Timecode timecodeFromText(const QString& input)
{
    QString text = input.trimmed();
    if (text.isEmpty() || text.size() > longestTimecodeText)
        return {};
    if (text == QLatin1String("--:--:--:--") || text == QLatin1String("--:--:--:--:--"))
        return {};
    text.replace(QLatin1Char(';'), QLatin1Char(':'));
    text = normaliseTimecodeText(text);
    if (!text.contains(QLatin1Char('/'))) {
        while (text.size() < 11)
            text.append(QStringLiteral(":00"));
    }
    if (text.size() == 12) {
        text.replace(QLatin1Char(','), QLatin1Char(':'));
        if (text.size() - text.lastIndexOf(QLatin1Char(':')) - 1 == 3)
            text.append(QStringLiteral(":1000/1"));
    }
    const Media::Timecode withRate = Media::Timecode::fromString(text, Media::Timecode::FormatWithRate);
    if (!withRate.isNull())
        return withRate;
    return Media::Timecode::fromSimpleString(text, placeholderTextRate());
}

Media::Timecode timecodeInClipRate(const Media::Timecode& time, const Media::FrameRate& rate, bool* fits)
{
    if (fits)
        *fits = true;
    if (time.isNull() || time.frameRate() == rate)
        return time;
    if (!rate.isValid())
        return {};
    if (time.frameRate() == millisecondTextRate())
        return time.convertedTo(rate);
    if (time.frames() < 0 || time.frames() >= rate.roundedFps()) {
        qCWarning(lcImport) << "timecodeInClipRate: dropping" << time.toString() << "whose frames do not fit the rate"
                            << rate.toRationalString();
        if (fits)
            *fits = false;
        return {};
    }
    const Media::Timecode placed(time.hours(), time.minutes(), time.seconds(), time.frames(), rate);
    if (!placed.isLegal()) {
        qCWarning(lcImport) << "timecodeInClipRate: dropping" << time.toString() << "which names a dropped frame at"
                            << rate.toRationalString();
        if (fits)
            *fits = false;
        return {};
    }
    return placed;
}

} // namespace AssetIO
