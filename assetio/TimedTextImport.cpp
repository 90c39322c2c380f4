#include "assetio/TimedTextImport.h"

#include "assetio/TimecodeText.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QTextCodec>

namespace AssetIO {

namespace {

QRegularExpression wholeLine(const char* pattern)
{
    return QRegularExpression(QLatin1String("\\A(?:") + QLatin1String(pattern) + QLatin1String(")\\z"));
}

// Lines are matched from their first character; the timecode start is checked first so a long
// line that is no timecode line costs nothing more.
bool startsTimedLine(const QString& line)
{
    static const QRegularExpression pattern = wholeLine("[0-9]{2}:[0-9]{2}:[0-9]{2}.*");
    return line.size() >= 8 && pattern.match(line).hasMatch();
}

QStringList timedTextLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

void trimRecords(QList<TimedTextRecord>& records)
{
    for (TimedTextRecord& record : records) {
        record.label = record.label.trimmed();
        record.text = record.text.trimmed();
    }
}

// A counter line is an integer written as its own decimal text.
bool isCounterLine(const QString& line)
{
    const QString trimmed = line.trimmed();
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
    static const QRegularExpression twoTimes
        = wholeLine("([0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{2}).*([0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{2}).*");
    QByteArray bytes = data;
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    QList<TimedTextRecord> records;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (startsTimedLine(line)) {
            TimedTextRecord record;
            const QRegularExpressionMatch match = twoTimes.match(line);
            if (match.hasMatch()) {
                record.start = timecodeFromText(match.captured(1));
                record.end = timecodeFromText(match.captured(2));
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
    QString text;
    if (data.startsWith("\xFE\xFF"))
        text = QTextCodec::codecForName("UTF-16BE")->toUnicode(data.mid(2));
    else if (data.startsWith("\xFF\xFE"))
        text = QTextCodec::codecForName("UTF-16LE")->toUnicode(data.mid(2));
    else
        text = QString::fromUtf8(data);
    const QStringList lines = timedTextLines(text);
    QList<TimedTextRecord> records;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (isCounterLine(line) && i + 1 < lines.size() && startsTimedLine(lines.at(i + 1)))
            continue;
        if (startsTimedLine(line))
            records.append(parseTranscriptLine(line));
        else if (!records.isEmpty())
            records.last().text += line + QLatin1Char('\n');
    }
    trimRecords(records);
    return records;
}

TimedTextRecord parseTranscriptLine(const QString& line)
{
    static const QRegularExpression twoTimes = wholeLine("([0-9]{2}:[0-9]{2}:[0-9]{2}(:|,)*[0-9]*[0-9]*[0-9]*).*([0-9]{"
                                                         "2}:[0-9]{2}:[0-9]{2}(:|,)*[0-9]*[0-9]*[0-9]*)(.*)");
    static const QRegularExpression oneTime = wholeLine("([0-9]{2}:[0-9]{2}:[0-9]{2})(.*)");
    TimedTextRecord record;
    const QRegularExpressionMatch both = twoTimes.match(line);
    if (both.hasMatch()) {
        record.start = timecodeFromText(both.captured(1));
        record.end = timecodeFromText(both.captured(3));
        if (!line.contains(QLatin1String("-->")))
            record.label = both.captured(5);
        return record;
    }
    const QRegularExpressionMatch one = oneTime.match(line);
    if (one.hasMatch()) {
        record.start = timecodeFromText(one.captured(1));
        record.label = one.captured(2);
    }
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
