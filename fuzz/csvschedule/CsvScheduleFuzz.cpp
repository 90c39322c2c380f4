// CSV schedules dropped on the scheduling page: read into scheduled jobs, then each job checked against
// a fixed channel and made into the record the page would ask the server to create.
#include "FuzzSupport.h"
#include "ingest/schedule/CSVImporter.h"
#include "ingest/schedule/ImportedJobCheck.h"
#include "media/format/FrameFormat.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>

namespace {

Ingest::Source fuzzScheduleSource(const QString& name, int number, qint32 standard, quint32 audioMask)
{
    Ingest::Source source(QUuid::fromString(QStringLiteral("{5c000000-0000-4000-8000-00000000000%1}").arg(number)),
                          QStringLiteral("SDI"), name, number);
    if (standard >= 0)
        source.setFormat(Media::FrameFormat::standardFormat(standard));
    Media::AudioInfo audio;
    audio.setChannelMask(audioMask);
    source.setAudioInfo(audio);
    return source;
}

Ingest::OutputFormat fuzzScheduleFormat(const QString& name, Wrapper wrapper)
{
    Ingest::OutputFormat format;
    format.setName(name);
    format.setIdentifier(name.toLower());
    format.setWrapper(wrapper);
    return format;
}

Quarn::MediaSpaceData fuzzScheduleSpace(int id, const QString& name, int structure)
{
    return Quarn::MediaSpaceData(id,
                                 QUuid::fromString(QStringLiteral("{5d000000-0000-4000-8000-00000000000%1}").arg(id)),
                                 name, 1, structure, QString(), QDateTime(), QDateTime(), false, false, true, 0, 0,
                                 QDateTime(), QString(), QDateTime(), false, {}, {}, false, false, false);
}

// Two sources with a picture (1080i at 25 fps with eight tracks, 486 lines at 29.97 with two) and one
// without; two formats; a managed and an Avid-structured space. "Cam 1", "Cam 2", "Cam 3", "XDCAM HD"
// and "DV", "Main" and "Archive" as the corpus names them.
const Ingest::ScheduleChannel& fuzzScheduleChannel()
{
    static const Ingest::ScheduleChannel channel = [] {
        Ingest::ScheduleChannel made;
        made.serverId = QUuid::fromString(QStringLiteral("{5e000000-0000-4000-8000-000000000001}"));
        made.channelId = 1;
        made.sources = {fuzzScheduleSource(QStringLiteral("Cam 1"), 1, 2, 0xffu),
                        fuzzScheduleSource(QStringLiteral("Cam 2"), 2, 1, 0x3u),
                        fuzzScheduleSource(QStringLiteral("Cam 3"), 3, -1, 0xffu)};
        const QList<Ingest::OutputFormat> formats{fuzzScheduleFormat(QStringLiteral("XDCAM HD"), Wrapper::MXFOp1a),
                                                  fuzzScheduleFormat(QStringLiteral("DV"), Wrapper::QuickTime)};
        made.formatsFor = [formats](const Ingest::Source&) { return formats; };
        made.mediaSpaces = {fuzzScheduleSpace(1, QStringLiteral("Main"), Quarn::MediaSpaceData::StructureManaged),
                            fuzzScheduleSpace(2, QStringLiteral("Archive"), Quarn::MediaSpaceData::StructureAvidMxf)};
        made.today = QDate(2026, 6, 1);
        return made;
    }();
    return channel;
}

} // namespace

FUZZ_TARGET(csvschedule)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    QByteArray contents = input.rest();
    QBuffer buffer(&contents);
    JobImportExport::CSVImporter importer;
    importer.import(&buffer);
    importer.errors();
    // Every line named in a message is a line of the file, the messages name lines in file order, and
    // a record read over several lines ends after it begins.
    const int lineCount = int(contents.count('\n') + contents.count('\r') + 1);
    int lastNamed = 0;
    for (const QString& warning : importer.warnings()) {
        if (!warning.startsWith(QLatin1String("Line: ")))
            continue;
        const int line = warning.mid(6).section(QLatin1Char('.'), 0, 0).toInt();
        if (line < 1 || line > lineCount || line < lastNamed)
            __builtin_trap();
        lastNamed = line;
        const QLatin1String spanned("Fields count mismatch: lines ");
        const QString text = warning.section(QLatin1String(". "), 1);
        if (text.startsWith(spanned)) {
            const QStringList ends = text.mid(spanned.size()).section(QLatin1Char(' '), 0, 2).split(QLatin1Char(' '));
            if (ends.size() != 3 || ends.at(0).toInt() != line || ends.at(2).toInt() <= line
                || ends.at(2).toInt() > lineCount)
                __builtin_trap();
        }
    }
    const Ingest::ScheduleChannel& channel = fuzzScheduleChannel();
    for (const JobImportExport::ImportedJob& job : importer.jobs()) {
        // Every job has one source with at least one output, and tracks within 1..32.
        if (job.sources.size() != 1 || job.sources.first().outputs.isEmpty())
            __builtin_trap();
        for (const JobImportExport::ImportedOutput& output : job.sources.first().outputs) {
            if (output.audioTracks.size() > 32 || output.codec.isEmpty() || output.mediaSpace.isEmpty()
                || (output.chunking && output.chunkIntervalMinutes <= 0))
                __builtin_trap();
        }
        // Times that do not read refuse their line at import.
        if (!job.start.isValid() || !job.stop.isValid())
            __builtin_trap();

        Ingest::JobRecord record;
        QStringList messages;
        if (!Ingest::ImportedJobCheck::toRecord(job, channel, &record, &messages)) {
            // A refused job always says why, in one line.
            if (messages.size() != 1 || messages.first().isEmpty())
                __builtin_trap();
            continue;
        }
        // An accepted job names the channel's source, a time of its rate, a date not passed, and
        // outputs that record into a known space without leaving its directory.
        if (!messages.isEmpty() || record.channels().size() != 1 || record.requestedStartTimecode().isNull()
            || record.requestedEndTimecode().isNull() || record.schedule().startDate() < channel.today)
            __builtin_trap();
        for (const Ingest::ChannelSourceRecord& source : record.channels().first().sources()) {
            if (source.outputs().isEmpty())
                __builtin_trap();
            for (const Ingest::JobOutputData& output : source.outputs()) {
                if (output.codec.isEmpty() || output.chunkLengthSeconds < 0 || output.locations.size() != 1
                    || output.locations.first().directory.contains(QLatin1String("..")))
                    __builtin_trap();
            }
        }
    }
    return 0;
}
