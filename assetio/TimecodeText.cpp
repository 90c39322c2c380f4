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

namespace {

bool isTimecodeDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "hh:mm:ss:ff" of plain digits at the start of text.
bool readFourDigitPairs(QStringView text, qint32 (&fields)[4])
{
    if (text.size() < 11)
        return false;
    for (int i = 0; i < 4; ++i) {
        const int at = i * 3;
        if (!isTimecodeDigit(text[at]) || !isTimecodeDigit(text[at + 1]) || (i < 3 && text[at + 2] != QLatin1Char(':')))
            return false;
        fields[i] = (text[at].unicode() - u'0') * 10 + (text[at + 1].unicode() - u'0');
    }
    return true;
}

// The forms this system writes, "10:00:00:00" and "10:00:00:00:25/1", read without the copies the
// general reading makes; false for any other text, which that reading takes. Such a text is already
// what its filling and replacing would make of it, so both give one result.
bool readWrittenTimecode(QStringView text, Media::Timecode* timecode)
{
    qint32 fields[4];
    if (!readFourDigitPairs(text, fields))
        return false;
    if (text.size() == 11) {
        *timecode = Media::Timecode(fields[0], fields[1], fields[2], fields[3], placeholderTextRate());
        return true;
    }
    // A one-character rate makes a text of 12, which the general road reads as milliseconds.
    const QStringView rate = text.mid(12);
    if (text[11] != QLatin1Char(':') || rate.size() < 2 || rate.contains(QLatin1Char(':'))
        || rate.contains(QLatin1Char(';')))
        return false;
    const Media::FrameRate textRate = Media::FrameRate::fromRationalString(rate);
    // Without a rate the five fields do not read as the plain form either: null.
    const Media::Timecode withRate(fields[0], fields[1], fields[2], fields[3], textRate);
    *timecode = withRate.isNull() ? Media::Timecode() : withRate;
    return true;
}

// The millisecond form of subtitle files, "01:02:03,456" (or with a colon before the milliseconds),
// read without the copies the general reading makes, which turns it into "01:02:03:456:1000/1" and
// reads that; false for any other text and for a time that reads as null there, which the general
// reading takes on from that form.
bool readMillisecondTimecode(QStringView text, Media::Timecode* timecode)
{
    if (text.size() != 12 || text[2] != QLatin1Char(':') || text[5] != QLatin1Char(':')
        || (text[8] != QLatin1Char(',') && text[8] != QLatin1Char(':')))
        return false;
    for (const int at : {0, 1, 3, 4, 6, 7, 9, 10, 11}) {
        if (!isTimecodeDigit(text[at]))
            return false;
    }
    const auto number = [text](int at, int digits) {
        qint32 value = 0;
        for (int i = at; i < at + digits; ++i)
            value = value * 10 + (text[i].unicode() - u'0');
        return value;
    };
    const Media::Timecode read(number(0, 2), number(3, 2), number(6, 2), number(9, 3), millisecondTextRate());
    if (read.isNull())
        return false;
    *timecode = read;
    return true;
}

} // namespace

Media::Timecode timecodeFromText(QStringView input)
{
    const QStringView trimmed = input.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > longestTimecodeText)
        return {};
    Media::Timecode written;
    if (readWrittenTimecode(trimmed, &written) || readMillisecondTimecode(trimmed, &written))
        return written;
    QString text = trimmed.toString();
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
