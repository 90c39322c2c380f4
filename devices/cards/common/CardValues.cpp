/*
 * Turns text read from card files into checked values. Input that does not fit yields an empty
 * result, with a warning where something was present but unusable, so callers have to test the
 * result before using it. The lookup table and the timecode pattern are built on first use and
 * then shared by later calls.
 */
#include "devices/cards/common/CardValues.h"

#include "devices/DevicesLogging.h"
#include "media/time/Timecode.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace CardValues {

Media::Encoding encodingNamed(const QString& internalName)
{
    // Built once: the catalogue is closed, and layouts ask for every clip of a card.
    static const QHash<QString, Media::Encoding> byName = [] {
        QHash<QString, Media::Encoding> names;
        for (const Media::Encoding& encoding : Media::Encoding::all()) {
            // Null encodings stay out of the table, so a null result means the name was not found.
            if (!encoding.isNull())
                names.insert(encoding.internalName(), encoding);
        }
        return names;
    }();
    const auto found = byName.constFind(internalName);
    if (found != byName.constEnd())
        return *found;
    qCWarning(Devices::lcStructure) << "no encoding named" << internalName;
    return {};
}

// Both bounds are inclusive. With 1 to 100, " 42 " gives 42, while "101", "12x" and a number too
// large for 64 bits give nothing and are logged. Blank text counts as absent and is not logged.
std::optional<qint64> boundedNumber(const QString& text, qint64 minimum, qint64 maximum, const char* what,
                                    const QString& file)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok, 10);
    if (ok && number >= minimum && number <= maximum)
        return number;
    qCWarning(Devices::lcStructure).noquote() << "out-of-range" << what << '"' + trimmed.left(32) + '"' << "in" << file;
    return std::nullopt;
}

// Frames count from 0, so at 25 fps 01:00:00:24 is accepted and 01:00:00:25 is not. A rate that
// rounds to 0 rejects every timecode.
std::optional<qint64> timecodeFrames(const QString& text, const Media::FrameRate& rate, const QString& file)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2})[:;.](\\d{1,3})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    const int fps = rate.roundedFps();
    if (match.hasMatch() && fps > 0) {
        const int hours = match.captured(1).toInt();
        const int minutes = match.captured(2).toInt();
        const int seconds = match.captured(3).toInt();
        const int frames = match.captured(4).toInt();
        if (hours < 24 && minutes < 60 && seconds < 60 && frames < fps)
            return Media::Timecode(hours, minutes, seconds, frames, rate).toFrameCount();
    }
    // Only empty text passes silently; the quoted text is cut to 32 characters to keep the log
    // line short.
    if (!text.isEmpty())
        qCWarning(Devices::lcStructure).noquote() << "unreadable timecode" << '"' + text.left(32) + '"' << "in" << file;
    return std::nullopt;
}

// Accepts one plain path component: "clip.mov" passes, "../clip.mov" does not. Both kinds of slash
// are refused on every platform, and so is an embedded null character.
bool isSafeFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar(0));
}

} // namespace CardValues
