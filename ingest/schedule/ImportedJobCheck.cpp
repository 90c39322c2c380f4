/*
 * Turns an imported job, which holds only names and raw times, into a record bound to one
 * channel's real sources, formats and media spaces. A first pass over the sources and outputs
 * resolves every name and stops at the first problem. The times are then read in the frame rate
 * found on the way, and the date is checked. Only after that does a second pass build the record
 * from the stored matches, so nothing is looked up by name twice.
 */
#include "ingest/schedule/ImportedJobCheck.h"

#include "ingest/IngestLogging.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "media/values/Wrapper.h"

#include <QtCore/QPair>

namespace Ingest {

namespace {

// The highest set bit, -1 when none.
int importedHighestBit(const QBitArray& bits)
{
    // Searching from the top yields a zero-based index: bits 0 and 3 set give 3. Empty and
    // all-clear arrays both give -1.
    for (int i = bits.size() - 1; i >= 0; --i)
        if (bits.testBit(i))
            return i;
    return -1;
}

// Bit 0 comes first, so the text reads in track order: bits 0 and 1 of four give "1100".
QString importedBitText(const QBitArray& bits)
{
    QString text;
    for (int i = 0; i < bits.size(); ++i)
        text.append(bits.testBit(i) ? QLatin1Char('1') : QLatin1Char('0'));
    return text;
}

// The fields of an imported time in the source's rate; null when they are not a time of that rate.
Media::Timecode importedTimeInRate(const Media::Timecode& imported, const Media::FrameRate& rate)
{
    // Frame numbers start at zero, so at 25 frames a second 24 passes and 25 is refused. A null
    // rate is refused too, which is how a job without sources ends up with an invalid start time.
    if (imported.isNull() || rate.isNull() || imported.frames() >= rate.roundedFps())
        return {};
    const Media::Timecode given(imported.hours(), imported.minutes(), imported.seconds(), imported.frames(), rate);
    return Media::Timecode::fromFrameCount(given.toFrameCount(), rate);
}

// The first exact, case-sensitive match wins. A miss gives a default Source, which the caller has
// to detect.
Source importedSourceNamed(const ScheduleChannel& channel, const QString& name)
{
    for (const Source& source : channel.sources)
        if (source.displayName() == name)
            return source;
    return Source();
}

OutputFormat importedOutputFormat(const ScheduleChannel& channel, const Source& source, const QString& codec)
{
    // formatsFor may be unset; the list is then empty and no codec can match.
    const QList<OutputFormat> formats = channel.formatsFor ? channel.formatsFor(source) : QList<OutputFormat>();
    for (const OutputFormat& format : formats)
        if (format.name() == codec)
            return format;
    // The whole text is tried as a format name first, so a name that itself contains spaces is
    // found before being split. Otherwise the first word is read as the wrapper and the rest as
    // the name: "A B C" looks for wrapper "A" and name "B C". A single word gets no second try.
    const QStringList parts = codec.split(QLatin1Char(' '));
    if (parts.size() >= 2) {
        const Wrapper wrapper = wrapperFromString(parts.first());
        const QString rest = parts.mid(1).join(QLatin1Char(' '));
        for (const OutputFormat& format : formats)
            if (format.wrapper() == wrapper && format.name() == rest)
                return format;
    }
    return OutputFormat();
}

Quarn::MediaSpaceData importedSpaceNamed(const ScheduleChannel& channel, const QString& name)
{
    for (const Quarn::MediaSpaceData& space : channel.mediaSpaces)
        if (space.name() == name)
            return space;
    return Quarn::MediaSpaceData();
}

} // namespace

// Returns at the first failure, so a refused job adds exactly one message and leaves record
// untouched; a successful one adds none. The channel argument alone decides where the job goes, as
// job.channel is not read here.
bool ImportedJobCheck::toRecord(const JobImportExport::ImportedJob& job, const ScheduleChannel& channel,
                                JobRecord* record, QStringList* messages)
{
    Media::FrameRate rate;
    // What each output was matched with, in order: looked up once, since the formats come from the server.
    QList<Source> sources;
    QList<QPair<OutputFormat, Quarn::MediaSpaceData>> matched;
    for (const JobImportExport::ImportedSource& imported : job.sources) {
        const Source source = importedSourceNamed(channel, imported.name);
        // The name is compared again to catch the default Source of a failed lookup. An empty
        // imported name could still equal that one's name, hence the device name and uuid tests.
        if (source.displayName() != imported.name || source.deviceName().isEmpty() || source.uuid().isNull()) {
            messages->append(tr("No source called: '%1'").arg(imported.name));
            return false;
        }
        if (!source.format().isValid()) {
            messages->append(tr("Source '%1' is not connected.").arg(imported.name));
            return false;
        }
        // The job has a single start and stop, so one rate serves both: that of the last source.
        rate = source.format().frameRate();
        sources.append(source);
        for (const JobImportExport::ImportedOutput& output : imported.outputs) {
            const OutputFormat format = importedOutputFormat(channel, source, output.codec);
            if (!format.isValid()) {
                messages->append(tr("No output called: '%1'").arg(output.codec));
                return false;
            }
            const Quarn::MediaSpaceData space = importedSpaceNamed(channel, output.mediaSpace);
            matched.append({format, space});
            if (!space.isValid()) {
                messages->append(tr("No MediaSpace called: '%1'").arg(output.mediaSpace));
                return false;
            }
            // Highest bits are compared, not counts. Tracks 0 and 3 selected against 0 and 1
            // available gives 3 > 1, reported as channel 4 of 2. With no track selected the value
            // is -1, which passes even for a source without audio.
            const int selected = importedHighestBit(output.audioTracks);
            const int available = importedHighestBit(source.audioChannels());
            if (selected > available) {
                qCDebug(lcSchedule) << "selected:" << importedBitText(output.audioTracks);
                qCDebug(lcSchedule) << "available:" << importedBitText(source.audioChannels());
                messages->append(tr("Can't enable audio channel '%1': there are only '%2' channels of audio")
                                     .arg(selected + 1)
                                     .arg(available + 1));
                return false;
            }
        }
    }

    const Media::Timecode start = importedTimeInRate(job.start, rate);
    if (start.isNull()) {
        messages->append(
            tr("Start time was invalid: %1, %2").arg(job.start.toString(), tr("%1 fps").arg(rate.toDouble())));
        return false;
    }
    const Media::Timecode stop = importedTimeInRate(job.stop, rate);
    if (stop.isNull()) {
        messages->append(
            tr("End time was invalid: %1, %2").arg(job.stop.toString(), tr("%1 fps").arg(rate.toDouble())));
        return false;
    }
    // A job without a date is meant for today. Today itself passes the check below, whatever the
    // start time.
    const QDate date = job.date.isValid() ? job.date : channel.today;
    if (date < channel.today) {
        messages->append(tr("Start date has already passed: %1").arg(date.toString()));
        return false;
    }

    // Built in a local and copied out at the end, once nothing can fail any more.
    JobRecord made;
    JobChannelRecord channelRecord;
    channelRecord.setServerUuid(channel.serverId);
    channelRecord.setChannelId(channel.channelId);
    // Runs on across sources, because matched is one flat list. If the first source has two
    // outputs and the second one, they use entries 0, 1 and 2. Both passes must therefore visit
    // outputs in the same order.
    int next = 0;
    for (int i = 0; i < job.sources.size(); ++i) {
        const JobImportExport::ImportedSource& imported = job.sources.at(i);
        const Source& source = sources.at(i);
        ChannelSourceRecord entry(source.uuid(), source.name(), source.timecodeSource(), imported.routerInput);
        entry.setRole(ChannelSourceRecord::RoleSdiIngest);
        for (const JobImportExport::ImportedOutput& output : imported.outputs) {
            const OutputFormat& format = matched.at(next).first;
            const Quarn::MediaSpaceData& space = matched.at(next).second;
            ++next;
            JobOutputData data;
            data.codec = format.name();
            data.container = format.wrapper();
            data.project = job.project;
            data.clipName = job.clipName;
            data.scene = job.scene;
            data.tape = job.tape;
            data.comment = job.keywords;
            data.take = job.take;
            // Minutes become seconds, so 5 gives 300. Without chunking the field keeps its
            // default.
            if (output.chunking)
                data.chunkLengthSeconds = output.chunkIntervalMinutes * 60;
            data.audioChannels = output.audioTracks;
            QString directory = output.directory;
            // An empty or disallowed directory does not refuse the job: the space's default for
            // this container is used instead, without a message.
            if (directory.isEmpty() || !OutputSpaces::allowsDirectory(space, directory, data.container))
                directory = OutputSpaces::defaultDirectory(space, data.container);
            data.locations = {OutputSpaces::destination(space, directory)};
            entry.addOutput(data);
        }
        channelRecord.addSource(entry);
    }
    made.addChannel(channelRecord);
    made.setRequestedStartTimecode(start);
    made.setRequestedEndTimecode(stop);
    made.setSchedule(ScheduleRecord(date));
    *record = made;
    return true;
}

} // namespace Ingest
