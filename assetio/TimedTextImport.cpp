#include "assetio/TimedTextImport.h"

#include "assetio/TimecodeText.h"

#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QTextCodec>
#include <QtCore/QVector>

#include <algorithm>
#include <limits>

namespace AssetIO {

namespace {

bool isDigitAt(QStringView line, int at)
{
    return at >= 0 && at < line.size() && line.at(at) >= QLatin1Char('0') && line.at(at) <= QLatin1Char('9');
}

bool isTimeSeparatorAt(QStringView line, int at)
{
    return at >= 0 && at < line.size() && (line.at(at) == QLatin1Char(':') || line.at(at) == QLatin1Char(','));
}

// Whether "hh:mm:ss" (any two digits each) stands at the position.
bool clockAt(QStringView line, int at)
{
    return at >= 0 && at + 8 <= line.size() && isDigitAt(line, at) && isDigitAt(line, at + 1)
        && line.at(at + 2) == QLatin1Char(':') && isDigitAt(line, at + 3) && isDigitAt(line, at + 4)
        && line.at(at + 5) == QLatin1Char(':') && isDigitAt(line, at + 6) && isDigitAt(line, at + 7);
}

// Whether "hh:mm:ss:ff" stands at the position.
bool clockWithFramesAt(QStringView line, int at)
{
    return clockAt(line, at) && at + 11 <= line.size() && line.at(at + 8) == QLatin1Char(':') && isDigitAt(line, at + 9)
        && isDigitAt(line, at + 10);
}

// The last position at or after from where a clock begins a time, or -1: the clock inside
// "10:00:04:00" that starts at its minutes is no time of its own. Lines are read by scanning for
// the clocks, not by patterns that backtrack: a long run of digits after a clock took time growing
// with the square of its length.
template <typename IsClockAt> int lastClockFrom(QStringView line, int from, IsClockAt isClockAt)
{
    for (int at = line.size() - 8; at >= from; --at) {
        if (isClockAt(line, at) && !isDigitAt(line, at - 1) && !isTimeSeparatorAt(line, at - 1))
            return at;
    }
    return -1;
}

// The end of a clock at the position and of the separators (":" or ",") and digits behind it.
int clockFieldsEnd(QStringView line, int at)
{
    int end = at + 8;
    while (isTimeSeparatorAt(line, end))
        ++end;
    while (isDigitAt(line, end))
        ++end;
    return end;
}

// A number as a C reader's "%d" takes it: white space, a sign and at least one digit, from `at`,
// which moves past it. Values beyond an int's range stop there rather than overflow.
bool readSubRipNumber(QStringView line, int& at, qint64& value)
{
    while (
        at < line.size()
        && (line.at(at) == QLatin1Char(' ') || (line.at(at) >= QLatin1Char('\t') && line.at(at) <= QLatin1Char('\r'))))
        ++at;
    const bool negative = at < line.size() && line.at(at) == QLatin1Char('-');
    if (at < line.size() && (line.at(at) == QLatin1Char('-') || line.at(at) == QLatin1Char('+')))
        ++at;
    const int digitsFrom = at;
    value = 0;
    for (; isDigitAt(line, at); ++at)
        value = std::min<qint64>(value * 10 + (line.at(at).unicode() - u'0'), std::numeric_limits<int>::max());
    if (negative)
        value = -value;
    return at > digitsFrom;
}

// One time of a SubRip timing line, "h:m:s,ms" (or "." before the milliseconds), in milliseconds.
bool readSubRipTime(QStringView line, int& at, qint64& milliseconds)
{
    qint64 fields[4];
    for (int i = 0; i < 4; ++i) {
        if (!readSubRipNumber(line, at, fields[i]))
            return false;
        if (i == 3)
            break;
        const QChar separator = at < line.size() ? line.at(at) : QChar();
        if (i < 2 ? separator != QLatin1Char(':') : separator != QLatin1Char(',') && separator != QLatin1Char('.'))
            return false;
        ++at;
    }
    milliseconds = (fields[0] * 3600 + fields[1] * 60 + fields[2]) * 1000 + fields[3];
    return true;
}

// The times of a SubRip timing line read as ffmpeg's SubRip reader reads them: each field a number of
// any size (00:00:61,000 is a minute and a second, the milliseconds 0005 are 5, 100:00:01,000 is a
// hundred hours), the arrow between any white space. Null times for any other line.
bool subRipTimes(QStringView line, Media::Timecode* start, Media::Timecode* end)
{
    int at = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    if (!readSubRipTime(line, at, startMs))
        return false;
    while (at < line.size() && line.at(at).isSpace())
        ++at;
    if (line.mid(at, 3) != QLatin1String("-->"))
        return false;
    at += 3;
    if (!readSubRipTime(line, at, endMs))
        return false;
    // A timecode is a time of day: times past a day wrap, as a timecode's hours do.
    const Media::FrameRate milliseconds(1000, 1, false);
    *start = Media::Timecode::fromFrameCount(startMs, milliseconds);
    *end = Media::Timecode::fromFrameCount(endMs, milliseconds);
    return true;
}

// A timed line begins with a clock; whatever follows it belongs to the line.
bool startsTimedLine(QStringView line)
{
    return clockAt(line, 0);
}

// In a transcript, a SubRip timing line is timed too.
bool startsTranscriptLine(QStringView line)
{
    Media::Timecode start;
    Media::Timecode end;
    return startsTimedLine(line) || subRipTimes(line, &start, &end);
}

// The text of a subtitle or transcript file: UTF-16 by its byte-order mark, else UTF-8 (without
// its mark). With guessUtf16, a text without a mark that holds NUL bytes is UTF-16 too, in the byte
// order whose high bytes are the NULs of the mostly ASCII text.
QString timedTextFromBytes(const QByteArray& data, bool guessUtf16)
{
    if (data.startsWith("\xFE\xFF"))
        return QTextCodec::codecForName("UTF-16BE")->toUnicode(data.mid(2));
    if (data.startsWith("\xFF\xFE"))
        return QTextCodec::codecForName("UTF-16LE")->toUnicode(data.mid(2));
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    if (guessUtf16 && data.contains('\0')) {
        int evenNuls = 0;
        int oddNuls = 0;
        for (int i = 0; i < data.size(); ++i) {
            if (data.at(i) == '\0')
                ++(i % 2 == 0 ? evenNuls : oddNuls);
        }
        return QTextCodec::codecForName(oddNuls > evenNuls ? "UTF-16LE" : "UTF-16BE")->toUnicode(data);
    }
    return QString::fromUtf8(data);
}

QStringList timedTextLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

// The lines of a text as views into it, broken where timedTextLines breaks them: at "\r\n", "\r" and "\n".
QVector<QStringView> timedTextLineViews(const QString& text)
{
    QVector<QStringView> lines;
    const QChar* const begin = text.constData();
    const int size = text.size();
    int start = 0;
    for (int i = 0; i < size; ++i) {
        const QChar c = begin[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(QStringView(begin + start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && begin[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines.append(QStringView(begin + start, size - start));
    return lines;
}

void trimRecords(QList<TimedTextRecord>& records)
{
    for (TimedTextRecord& record : records) {
        record.label = record.label.trimmed();
        record.text = record.text.trimmed();
    }
}

// A counter line is an integer written as its own decimal text.
bool isCounterLine(QStringView line)
{
    // Most lines hold text or times: only a run of digits, signed or not, can be a counter.
    const QStringView digits = line.trimmed();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    const QStringView unsignedDigits = negative ? digits.mid(1) : digits;
    if (unsignedDigits.isEmpty() || !std::all_of(unsignedDigits.begin(), unsignedDigits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return false;
    // Its own text has no leading zero and no "-0"; below 19 digits every such text fits a qlonglong
    // and is read without the copies of the general test.
    if (unsignedDigits.size() < 19)
        return (unsignedDigits.size() == 1 || unsignedDigits[0] != QLatin1Char('0'))
            && !(negative && unsignedDigits == QLatin1String("0"));
    const QString trimmed = digits.toString();
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok, 10);
    return ok && QString::number(value) == trimmed;
}

void closeOpenEntry(QList<Quarn::LogEntryData>& entries, const Media::Timecode& start)
{
    if (!entries.isEmpty() && entries.last().outTime().isNull())
        entries.last().setOutTime(start);
}

} // namespace

QList<TimedTextRecord> parseAvidSubtitles(const QByteArray& data)
{
    QList<TimedTextRecord> records;
    for (const QString& line : timedTextLines(timedTextFromBytes(data, true))) {
        if (startsTimedLine(line)) {
            // Two times: the one the line begins with and the last one after it.
            TimedTextRecord record;
            const int last = clockWithFramesAt(line, 0) ? lastClockFrom(line, 11, clockWithFramesAt) : -1;
            if (last >= 0) {
                record.start = timecodeFromText(line.left(11));
                record.end = timecodeFromText(line.mid(last, 11));
            }
            records.append(record);
        } else if (!records.isEmpty()) {
            records.last().text += line + QLatin1Char('\n');
        }
    }
    trimRecords(records);
    return records;
}

QList<Quarn::LogEntryData> logEntriesFromAvidSubtitles(const QByteArray& data)
{
    QList<Quarn::LogEntryData> entries;
    for (const TimedTextRecord& record : parseAvidSubtitles(data)) {
        closeOpenEntry(entries, record.start);
        if (record.label.isEmpty() && record.text.isEmpty())
            continue;
        QString comment = record.text.trimmed();
        comment.remove(QStringLiteral("<end subtitles>"));
        Quarn::LogEntryData entry;
        entry.setInTime(record.start);
        entry.setOutTime(record.end);
        entry.setComment(comment.trimmed());
        entries.append(entry);
    }
    return entries;
}

QList<TimedTextRecord> parseTranscript(const QByteArray& data)
{
    const QString text = timedTextFromBytes(data, false);
    const QVector<QStringView> lines = timedTextLineViews(text);
    QList<TimedTextRecord> records;
    // The lines after a timed line are gathered in one buffer, kept between records, and only the
    // trimmed text is copied into the record: growing each record's own text cost a copy a line.
    QString gathered;
    // A record no line follows keeps a null text.
    bool anyGathered = false;
    const auto closeRecord = [&records, &gathered, &anyGathered] {
        if (records.isEmpty() || !anyGathered)
            return;
        records.last().text = QStringView(gathered).trimmed().toString();
        gathered.truncate(0);
        anyGathered = false;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QStringView line = lines.at(i);
        if (i + 1 < lines.size() && startsTranscriptLine(lines.at(i + 1)) && isCounterLine(line))
            continue;
        if (startsTranscriptLine(line)) {
            closeRecord();
            records.append(parseTranscriptLine(line));
            records.last().label = std::move(records.last().label).trimmed();
        } else if (!records.isEmpty()) {
            gathered.append(line.data(), int(line.size()));
            gathered.append(QLatin1Char('\n'));
            anyGathered = true;
        }
    }
    closeRecord();
    return records;
}

TimedTextRecord parseTranscriptLine(QStringView line)
{
    TimedTextRecord record;
    if (subRipTimes(line, &record.start, &record.end))
        return record;
    if (!clockAt(line, 0))
        return record;
    // Two times: the first takes its separators and digits unless they reach the last clock of the
    // line, which is the second time with its own separators and digits; the rest is the label.
    const int last = lastClockFrom(line, 8, clockAt);
    if (last >= 0) {
        const int lastEnd = clockFieldsEnd(line, last);
        record.start = timecodeFromText(line.left(qMin(clockFieldsEnd(line, 0), last)));
        record.end = timecodeFromText(line.mid(last, lastEnd - last));
        if (!line.contains(QLatin1String("-->")))
            record.label = line.mid(lastEnd).toString();
        return record;
    }
    record.start = timecodeFromText(line.left(8));
    record.label = line.mid(8).toString();
    return record;
}

QList<Quarn::LogEntryData> logEntriesFromTranscript(const QByteArray& data)
{
    QList<Quarn::LogEntryData> entries;
    for (const TimedTextRecord& record : parseTranscript(data)) {
        closeOpenEntry(entries, record.start);
        if (record.label.isEmpty() && record.text.isEmpty())
            continue;
        QString name = record.label.trimmed();
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')) && name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        Quarn::LogEntryData entry;
        entry.setInTime(record.start);
        entry.setOutTime(record.end);
        entry.setName(name);
        entry.setComment(record.text.trimmed());
        entries.append(entry);
    }
    if (!entries.isEmpty() && entries.last().outTime().isNull() && entries.last().name().isEmpty()
        && entries.last().comment().isEmpty())
        entries.removeLast();
    return entries;
}

} // namespace AssetIO
