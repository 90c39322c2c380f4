#include "ingest/schedule/CSVImporter.h"

#include "core/text/CSVReader.h"
#include "ingest/IngestLogging.h"
#include "ingest/schedule/CSVField.h"
#include "media/time/FrameRate.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtCore/QTimeZone>
#include <QtCore/QVector>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace JobImportExport {

class CSVImporter::CSVImporterPrivate
{
public:
    virtual ~CSVImporterPrivate() = default;

    QList<ImportedJob> jobs;
    QStringList errors;
    QStringList warnings;

    void addError(const QString& text);
    void addWarning(const QString& text);
    bool read(const QByteArray& data);
};

namespace {

constexpr int scheduleFieldCount = int(CSVField::Unknown);

// Schedules give times of day at 29.97 without drop frame, whatever the channel's rate.
const Media::FrameRate scheduleRate(30000, 1001, false);

// A cell quoted in a message, cut short so that a hostile megabyte cell does not fill the dialog
// and the log.
QString cellInMessage(const QString& cell)
{
    constexpr int maxChars = 64;
    if (cell.size() <= maxChars)
        return cell;
    int kept = maxChars;
    if (cell.at(kept - 1).isHighSurrogate())
        --kept;
    return cell.left(kept) + QStringLiteral("… (%1 characters)").arg(cell.size());
}

// Four ':'-separated decimal numbers within a day at the schedule's rate; null for anything else,
// "99:99:99:99" included, which the timecode would otherwise take as midnight.
Media::Timecode readScheduleTime(const QString& cell)
{
    const QString text = normaliseTime(cell);
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char(':'));
    if (parts.size() != 4)
        return {};
    const int limits[4] = {24, 60, 60, scheduleRate.roundedFps()};
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        const QStringRef part = parts.at(i);
        if (part.isEmpty() || part.size() > 9)
            return {};
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
            value = value * 10 + (c.unicode() - '0');
        }
        if (value >= limits[i])
            return {};
        numbers[i] = value;
    }
    return Media::Timecode(numbers[0], numbers[1], numbers[2], numbers[3], scheduleRate);
}

// A time cell that does not read, named with its line, column and cell.
QString timeCellMessage(CSVField field, const QString& cell)
{
    const QString format = field == CSVField::Relative
        ? QStringLiteral("HH:MM:SS:FF (e.g. 01:00:00:00), CURRENT or REPEAT")
        : QStringLiteral("HH:MM:SS:FF (e.g. 10:30:00:00)");
    return QStringLiteral("%1 not correctly formed: %2. Format should be %3.")
        .arg(headingOfField(field), cellInMessage(cell), format);
}

// Whether a local time of day is skipped or passed twice where the clocks change on that day.
enum class LocalTimeKind { Once, Skipped, Twice };

LocalTimeKind localTimeKind(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    // The instants showing this time, tried with the offsets in force a day before and a day after.
    const QDateTime asUtc(date, time, Qt::UTC);
    QSet<qint64> instants;
    for (const int days : {-1, 1}) {
        const int offsetSecs = zone.offsetFromUtc(asUtc.addDays(days));
        const QDateTime instant = asUtc.addSecs(-offsetSecs);
        if (zone.offsetFromUtc(instant) == offsetSecs)
            instants.insert(instant.toMSecsSinceEpoch());
    }
    if (instants.isEmpty())
        return LocalTimeKind::Skipped;
    return instants.size() > 1 ? LocalTimeKind::Twice : LocalTimeKind::Once;
}

// Whether the clocks keep one offset from three days before the date to three days after it, when
// the zone tells its changes: every time of such a day comes once. Asked once per date of a schedule.
class SteadyDays
{
public:
    explicit SteadyDays(const QTimeZone& zone)
        : m_zone(zone)
        , m_knowsChanges(zone.hasTransitions())
    {}

    bool isSteady(const QDate& date)
    {
        if (!m_knowsChanges)
            return false;
        const auto known = m_days.constFind(date);
        if (known != m_days.cend())
            return known.value();
        const QDateTime from(date.addDays(-3), QTime(0, 0), Qt::UTC);
        const QDateTime to(date.addDays(4), QTime(0, 0), Qt::UTC);
        const QTimeZone::OffsetData next = m_zone.nextTransition(from);
        const bool steady = !next.atUtc.isValid() || next.atUtc > to;
        m_days.insert(date, steady);
        return steady;
    }

private:
    QTimeZone m_zone;
    bool m_knowsChanges;
    QHash<QDate, bool> m_days;
};

// A warning when the job's start, a local time of its day (today for an undated job), is skipped or
// passed twice by a change of the clocks; the job keeps the time as written. Empty otherwise.
QString clockChangeMessage(const ImportedJob& job, const QTimeZone& zone, SteadyDays& steadyDays)
{
    const QDate date = job.date.isValid() ? job.date : QDate::currentDate();
    if (steadyDays.isSteady(date))
        return QString();
    const QTime time(job.start.hours(), job.start.minutes(), job.start.seconds());
    switch (localTimeKind(date, time, zone)) {
    case LocalTimeKind::Skipped:
        return QStringLiteral("Start time %1 on %2 does not exist in %3: the clocks skip it")
            .arg(job.start.toString(), date.toString(Qt::ISODate), QString::fromUtf8(zone.id()));
    case LocalTimeKind::Twice:
        return QStringLiteral("Start time %1 on %2 comes twice in %3: the clocks go back over it")
            .arg(job.start.toString(), date.toString(Qt::ISODate), QString::fromUtf8(zone.id()));
    case LocalTimeKind::Once:
        break;
    }
    return QString();
}

// A record the table reader left out: the line it begins on (0 when its message names none), its
// message among the reader's errors, and whether it was left out for its cell count.
struct LeftOutRecord
{
    int line = 0;
    int error = 0;
    bool countMismatch = false;
};

std::vector<LeftOutRecord> leftOutRecords(const QStringList& readerErrors)
{
    const QLatin1String prefix("Line: ");
    const QLatin1String mismatch(". Fields count mismatch");
    std::vector<LeftOutRecord> records;
    records.reserve(size_t(readerErrors.size()));
    for (int i = 0; i < readerErrors.size(); ++i) {
        const QStringView error(readerErrors.at(i));
        LeftOutRecord record;
        record.error = i;
        int digits = 0;
        while (prefix.size() + digits < error.size() && digits < 9 && error.at(prefix.size() + digits).isDigit())
            ++digits;
        if (error.startsWith(prefix) && digits > 0) {
            record.line = error.mid(prefix.size(), digits).toInt();
            record.countMismatch = error.mid(prefix.size() + digits) == mismatch;
        }
        records.push_back(record);
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const LeftOutRecord& a, const LeftOutRecord& b) { return a.line < b.line; });
    return records;
}

// The file's text with its lines numbered as the table reader numbers them, to find where a record
// runs to. Lines are looked up in increasing order only.
class ScheduleText
{
public:
    explicit ScheduleText(const QByteArray& data)
        : m_text(QString::fromUtf8(data.constData(), data.size()))
    {
        m_text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }

    // The text from the beginning of line first to that of line last, or to the end of the file when
    // it has fewer lines.
    QStringView lines(int first, int last)
    {
        const int begin = offsetOfLine(first);
        const int end = offsetOfLine(last);
        return QStringView(m_text).mid(begin, end - begin);
    }

private:
    QString m_text;
    int m_line = 1;
    int m_offset = 0;

    int offsetOfLine(int line)
    {
        while (m_line < line && m_offset < m_text.size()) {
            const int feed = m_text.indexOf(QLatin1Char('\n'), m_offset);
            m_offset = feed < 0 ? m_text.size() : feed + 1;
            ++m_line;
        }
        return m_offset;
    }
};

// The last line of a record that begins on line: a record runs on over lines only through the line
// breaks of its quoted cells.
int recordLastLine(int line, const QStringList& cells)
{
    qint64 breaks = 0;
    for (const QString& cell : cells)
        breaks += cell.count(QLatin1Char('\n'));
    return int(qMin<qint64>(line + breaks, std::numeric_limits<int>::max()));
}

// The message for a record the reader left out for its cell count. recordText runs from its first
// line to the next record, or to the end of the file for the last one; a quoted cell may have
// carried the record over several lines, which the message names so that none goes unmentioned.
QString leftOutMessage(int line, QStringView recordText)
{
    int lastLine = line;
    if (recordText.contains(QLatin1Char('"'))) {
        // Read alone, the record is the first of its text and so is kept with its cells.
        const CSVReader alone(recordText.toUtf8(), QChar());
        const QList<CSVReader::Line> read = alone.lines();
        if (!read.isEmpty())
            lastLine = recordLastLine(line, read.first().fields);
    }
    const QString prefix = QStringLiteral("Line: %1. ").arg(line);
    if (lastLine > line)
        return prefix
            + QStringLiteral("Fields count mismatch: lines %1 to %2 read as one line").arg(line).arg(lastLine);
    return prefix + QStringLiteral("Fields count mismatch");
}

// The columns of the heading line: the cell under each known column (its last, for a repeated
// heading), and how many cells a line holds outside the ignored ones.
struct ScheduleColumns
{
    std::array<int, scheduleFieldCount> cell;
    int ignoredCount = 0;
    int mappedCount = 0;

    ScheduleColumns() { cell.fill(-1); }
    bool has(CSVField field) const { return cell[size_t(field)] >= 0; }
};

ScheduleColumns readHeadingLine(const QStringList& headings)
{
    ScheduleColumns columns;
    for (int cell = 0; cell < headings.size(); ++cell) {
        const CSVField field = fieldFromHeading(headings.at(cell));
        if (field == CSVField::Unknown)
            ++columns.ignoredCount;
        else
            columns.cell[size_t(field)] = cell;
    }
    for (const int cell : columns.cell)
        columns.mappedCount += cell >= 0 ? 1 : 0;
    return columns;
}

// The cells of one job line under the known columns.
class ScheduleLine
{
public:
    const int number; // the line on which the record begins

    ScheduleLine(const ScheduleColumns& columns, const CSVReader::Line& line)
        : number(line.lineNumber)
        , m_columns(columns)
        , m_cells(line.fields)
    {}

    // A repeated heading leaves a line more known cells than there are columns.
    bool cellCountMatches() const { return m_cells.size() - m_columns.ignoredCount == m_columns.mappedCount; }
    bool has(CSVField field) const { return m_columns.has(field); }
    // Empty when the column is absent.
    QString cell(CSVField field) const
    {
        const int cell = m_columns.cell[size_t(field)];
        return cell < 0 || cell >= m_cells.size() ? QString() : m_cells.at(cell);
    }
    QString message(const QString& text) const { return QStringLiteral("Line: %1. ").arg(number) + text; }

private:
    const ScheduleColumns& m_columns;
    const QStringList& m_cells;
};

} // namespace

CSVImporter::CSVImporter()
    : d(new CSVImporterPrivate)
{}

CSVImporter::~CSVImporter() = default;

void CSVImporter::CSVImporterPrivate::addError(const QString& text)
{
    qCWarning(Ingest::lcSchedule).noquote() << "CSVImportrer:" << text;
    errors.append(text);
}

void CSVImporter::CSVImporterPrivate::addWarning(const QString& text)
{
    qCWarning(Ingest::lcSchedule).noquote() << "CSVImportrer:" << text;
    warnings.append(text);
}

bool CSVImporter::import(QIODevice* device)
{
    d->jobs.clear();
    d->errors.clear();
    d->warnings.clear();
    const bool readable = device && (device->isOpen() || device->open(QIODevice::ReadOnly)) && device->isReadable();
    if (!readable) {
        d->addError(QStringLiteral("Could not open device to read"));
        return false;
    }
    const QString tooLarge = QStringLiteral("File too large to import: a schedule may hold at most %1 MiB")
                                 .arg(maxFileSizeBytes / (1024 * 1024));
    if (!device->isSequential() && device->size() - device->pos() > maxFileSizeBytes) {
        d->addError(tooLarge);
        return false;
    }
    // A pipe or socket tells no size: read in pieces up to one byte past the limit to learn whether it
    // holds more. (One read of the limit's size would allocate all of it for every file.)
    QByteArray data;
    if (!device->isSequential()) {
        data = device->readAll();
    } else {
        constexpr qint64 pieceBytes = 64 * 1024;
        while (data.size() <= maxFileSizeBytes) {
            const QByteArray piece = device->read(qMin(pieceBytes, maxFileSizeBytes + 1 - data.size()));
            if (piece.isEmpty())
                break;
            data += piece;
        }
    }
    if (data.size() > maxFileSizeBytes) {
        d->addError(tooLarge);
        return false;
    }
    return d->read(data);
}

bool CSVImporter::CSVImporterPrivate::read(const QByteArray& data)
{
    const CSVReader reader(data, QChar());
    const QList<CSVReader::Line> lines = reader.lines();
    if (lines.isEmpty()) {
        addWarning(QStringLiteral("No jobs set"));
        return true;
    }

    qCDebug(Ingest::lcSchedule) << "reading header...";
    const ScheduleColumns columns = readHeadingLine(lines.first().fields);
    static const CSVField required[] = {CSVField::SourceName, CSVField::Codec,    CSVField::MediaSpace,
                                        CSVField::StartTime,  CSVField::StopTime, CSVField::ClipName};
    QStringList missing;
    for (const CSVField field : required) {
        if (!columns.has(field))
            missing.append(headingOfField(field));
    }
    if (!missing.isEmpty()) {
        addError(QStringLiteral("Missing headers: %1").arg(missing.join(QStringLiteral(", "))));
        return false;
    }

    // The lines the reader left out are reported in line order among the importer's own messages.
    const QStringList readerErrors = reader.errors();
    const std::vector<LeftOutRecord> leftOut = leftOutRecords(readerErrors);
    const int leftOutCount = int(leftOut.size());
    std::optional<ScheduleText> text;
    const auto fileText = [&]() -> ScheduleText& {
        if (!text)
            text.emplace(data);
        return *text;
    };
    int nextLeftOut = 0;
    const auto reportLeftOutBefore = [&](int lineNumber) {
        for (; nextLeftOut < leftOutCount && leftOut[size_t(nextLeftOut)].line < lineNumber; ++nextLeftOut) {
            const LeftOutRecord& record = leftOut[size_t(nextLeftOut)];
            if (!record.countMismatch) {
                addWarning(readerErrors.at(record.error));
                continue;
            }
            const int following = nextLeftOut + 1 < leftOutCount ? leftOut[size_t(nextLeftOut + 1)].line : lineNumber;
            // A record followed by another on the next line is that one line.
            if (following == record.line + 1) {
                addWarning(QStringLiteral("Line: %1. Fields count mismatch").arg(record.line));
                continue;
            }
            addWarning(leftOutMessage(record.line, fileText().lines(record.line, following)));
        }
    };

    const QTimeZone zone = QTimeZone::systemTimeZone();
    SteadyDays steadyDays(zone);
    Media::Timecode lastOffset;
    for (int row = 1; row < lines.size(); ++row) {
        qCDebug(Ingest::lcSchedule) << "\n\nreading job line...";
        const ScheduleLine line(columns, lines.at(row));
        reportLeftOutBefore(line.number);
        if (!line.cellCountMatches()) {
            addWarning(line.message(QStringLiteral("Fields count mismatch")));
            continue;
        }
        const QString sourceName = line.cell(CSVField::SourceName);
        const bool continuation = sourceName.isEmpty();
        ImportedJob job;
        QString clockChange; // warned of once the line is accepted
        if (continuation) {
            if (jobs.isEmpty()) {
                addWarning(line.message(QStringLiteral("Source not specified and no earlier job to add output to")));
                continue;
            }
        } else {
            job.clipName = line.cell(CSVField::ClipName);
            job.start = readScheduleTime(line.cell(CSVField::StartTime));
            job.stop = readScheduleTime(line.cell(CSVField::StopTime));
            bool offsetUnread = false;
            bool startPastMidnight = false;
            if (line.has(CSVField::Relative)) {
                const QString relative = line.cell(CSVField::Relative).trimmed().toUpper();
                Media::Timecode offset;
                if (relative == QLatin1String("CURRENT") || relative == QLatin1String("Y")) {
                    const QTime now = QTime::currentTime();
                    offset = Media::Timecode(now.hour(), now.minute(), 0, 0, scheduleRate);
                } else if (relative == QLatin1String("REPEAT") || relative == QLatin1String("R")) {
                    if (lastOffset.isNull())
                        qCWarning(Ingest::lcSchedule) << " - repeat offset but last offset was null";
                    offset = lastOffset;
                } else if (!relative.isEmpty()) {
                    offset = readScheduleTime(relative);
                    offsetUnread = offset.isNull();
                }
                if (!offset.isNull()) {
                    qCDebug(Ingest::lcSchedule) << " - start" << job.start;
                    qCDebug(Ingest::lcSchedule) << " - end  " << job.stop;
                    qCDebug(Ingest::lcSchedule) << " - modifying times by" << offset;
                    // A time that does not read stays unreadable rather than becoming the offset.
                    if (!job.start.isNull()) {
                        const Media::Timecode moved = job.start.addFrames(offset.toFrameCount());
                        // The offset is less than a day: a start that comes out earlier passed midnight.
                        startPastMidnight = moved.toFrameCount() < job.start.toFrameCount();
                        job.start = moved;
                    }
                    if (!job.stop.isNull())
                        job.stop = job.stop.addFrames(offset.toFrameCount());
                    qCDebug(Ingest::lcSchedule) << " - start" << job.start;
                    qCDebug(Ingest::lcSchedule) << " - end  " << job.stop;
                    lastOffset = offset;
                }
            }
            // A time that does not read would only be refused when the job is created, without its line.
            const CSVField unreadTime = offsetUnread ? CSVField::Relative
                : job.start.isNull()                 ? CSVField::StartTime
                : job.stop.isNull()                  ? CSVField::StopTime
                                                     : CSVField::Unknown;
            if (unreadTime != CSVField::Unknown) {
                addWarning(line.message(timeCellMessage(unreadTime, line.cell(unreadTime))));
                continue;
            }
            if (job.clipName.isEmpty()) {
                addWarning(line.message(QStringLiteral("Clipname not specified")));
                continue;
            }
            if (line.has(CSVField::IngestChannel))
                job.channel = line.cell(CSVField::IngestChannel).toInt();
            const QString dateCell = line.cell(CSVField::Date);
            if (!dateCell.isEmpty()) {
                job.date = QDate::fromString(dateCell, Qt::ISODate);
                if (!job.date.isValid()) {
                    addWarning(
                        line.message(QStringLiteral("Date not correctly formed: %1.  Format should be "
                                                    "YYYY-MM-DD (e.g. %2).")
                                         .arg(cellInMessage(dateCell), QDate::currentDate().toString(Qt::ISODate))));
                    continue;
                }
            }
            if (startPastMidnight) {
                // An undated job runs today, so the moved one runs tomorrow.
                job.date = (job.date.isValid() ? job.date : QDate::currentDate()).addDays(1);
                qCDebug(Ingest::lcSchedule) << " - start passed midnight, date" << job.date;
            }
            clockChange = clockChangeMessage(job, zone, steadyDays);
            job.tape = line.cell(CSVField::Tape);
            job.scene = line.cell(CSVField::Scene);
            job.take = line.cell(CSVField::Take);
            job.project = line.cell(CSVField::Project);
            job.keywords = line.cell(CSVField::Keywords);
            ImportedSource source;
            source.name = sourceName;
            if (line.has(CSVField::RouterInput))
                source.routerInput = line.cell(CSVField::RouterInput).toInt();
            job.sources.append(source);
        }

        ImportedOutput output;
        output.codec = line.cell(CSVField::Codec);
        output.mediaSpace = line.cell(CSVField::MediaSpace);
        output.directory = line.cell(CSVField::Directory);
        output.directory.remove(QStringLiteral(".."));
        output.directory.remove(QStringLiteral("./"));
        output.directory.remove(QLatin1Char('~'));

        if (line.cell(CSVField::Chunking).toUpper().contains(QLatin1Char('Y'))) {
            // Minutes that do not read, are not above 0 or overflow as seconds (the job's chunk length)
            // leave the interval unset.
            const int minutes = line.cell(CSVField::ChunkInterval).toInt();
            if (minutes > 0 && minutes <= std::numeric_limits<int>::max() / 60) {
                output.chunking = true;
                output.chunkIntervalMinutes = minutes;
            } else {
                addWarning(line.message(QStringLiteral("Chunking enabled but chunk interval not set")));
            }
        }

        const QString tracksCell = line.cell(CSVField::AudioTracks);
        if (!tracksCell.isEmpty()) {
            // A cell without a separator names one track.
            const bool list = tracksCell.contains(QLatin1Char(',')) || tracksCell.contains(QLatin1Char(';'));
            const QStringList parts = list ? CSVReader::tokenise(tracksCell, QChar()) : QStringList{tracksCell};
            QList<int> numbers;
            bool badlyFormed = false;
            for (const QString& part : parts) {
                bool ok = false;
                numbers.append(part.toInt(&ok, 10));
                badlyFormed = badlyFormed || !ok;
            }
            if (badlyFormed) {
                addWarning(
                    line.message(QStringLiteral("Audio tracks badly formed: %1").arg(cellInMessage(tracksCell))));
                continue;
            }
            QBitArray tracks(8);
            QStringList invalid;
            for (const int track : qAsConst(numbers)) {
                if (track < 1 || track > 32) {
                    invalid.append(QString::number(track));
                    continue;
                }
                if (track > tracks.size())
                    tracks.resize(track);
                tracks.setBit(track - 1);
            }
            if (!invalid.isEmpty()) {
                addWarning(line.message(QStringLiteral("Invalid audio track(s): %1")
                                            .arg(cellInMessage(invalid.join(QStringLiteral(", "))))));
                continue;
            }
            qCDebug(Ingest::lcSchedule) << "Enabled audio tracks:" << tracks;
            output.audioTracks = tracks;
        }

        if (output.codec.isEmpty()) {
            addWarning(line.message(QStringLiteral("Output codec not set")));
            continue;
        }
        if (output.mediaSpace.isEmpty()) {
            addWarning(line.message(QStringLiteral("Media Space not set")));
            continue;
        }
        // A rejected continuation line leaves the job it continues as it stood.
        if (continuation) {
            jobs.last().sources.last().outputs.append(output);
        } else {
            job.sources.last().outputs.append(output);
            jobs.append(job);
            if (!clockChange.isEmpty())
                addWarning(line.message(clockChange));
        }
    }
    reportLeftOutBefore(std::numeric_limits<int>::max());
    if (jobs.isEmpty())
        addWarning(QStringLiteral("No jobs set"));
    return true;
}

QStringList CSVImporter::errors() const
{
    return d->errors;
}

QStringList CSVImporter::warnings() const
{
    return d->warnings;
}

QList<ImportedJob> CSVImporter::jobs() const
{
    return d->jobs;
}

QString normaliseTime(const QString& text)
{
    QString tidied = text;
    if (tidied.startsWith(QLatin1Char(':')))
        tidied.prepend(QStringLiteral("00"));
    if (tidied.endsWith(QLatin1Char(':')))
        tidied.append(QStringLiteral("00"));
    while (tidied.contains(QStringLiteral("::")))
        tidied.replace(QStringLiteral("::"), QStringLiteral(":00:"));
    tidied.replace(QLatin1Char(';'), QLatin1Char(':'));
    return tidied;
}

} // namespace JobImportExport
