#include "ingest/jobs/FileIngestJob.h"

#include "assets/clip/Clip.h"
#include "assets/custom/CustomConfiguration.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/jobs/JobPrivate.h"

#include <QtCore/QFileInfo>

namespace Ingest {

namespace {

QString trimTimecodeText(const Media::Timecode& time)
{
    return QString::asprintf("%02d:%02d:%02d:%02d", time.hours(), time.minutes(), time.seconds(), time.frames());
}

// A path read from a server's record: the local file of the URL, taken only from the current user's
// job and only when it is an absolute path of a regular file (a FIFO or device node would hang the
// scan). False, with a warning, when a path is there but refused.
bool readableRecordPath(const QUrl& url, bool ownJob, QString* path)
{
    path->clear();
    const QString local = url.isLocalFile() ? url.toLocalFile() : QString();
    if (local.isEmpty())
        return true;
    if (!ownJob) {
        qCWarning(lcJob) << "FileIngestJob: local paths of another user's job are not read";
        return false;
    }
    const QFileInfo file(local);
    if (!file.isAbsolute() || !file.isFile()) {
        qCWarning(lcJob) << "FileIngestJob: not a regular file, not read:" << local;
        return false;
    }
    *path = local;
    return true;
}

} // namespace

class FileIngestJobPrivate : public JobPrivate
{
public:
    explicit FileIngestJobPrivate(Job* q)
        : JobPrivate(q)
        , source(new NullFileSource)
    {}

    void setData(const JobRecord& record) override;

    FileSourcePtr sourceFromClip(int clipId, const QString& path, const QString& proxyPath) const;
    FileSourcePtr sourceFromClips(const QList<int>& ids, const QStringList& paths,
                                  const Media::TimecodePeriod& trims) const;

    FileSourcePtr source;
};

class ScheduledJobPrivate : public JobPrivate
{
public:
    using JobPrivate::JobPrivate;
};

void FileIngestJobPrivate::setData(const JobRecord& fetched)
{
    JobPrivate::setData(fetched);
    if (fetched.channels().isEmpty() || fetched.channels().first().sources().isEmpty())
        return;
    const Media::Timecode start = fetched.requestedStartTimecode();
    const Media::Timecode end = fetched.requestedEndTimecode();
    qCDebug(lcJob) << "trims:" << trimTimecodeText(start) << trimTimecodeText(end);
    const Media::TimecodePeriod trims(start, end);
    const ChannelSourceRecord& first = fetched.channels().first().sources().first();

    // Paths in a record are this workstation's only when the job is this user's.
    const bool ownJob = fetched.user() == Assets::CurrentUser::username();
    FileSourcePtr made;
    if (first.sequenceId() < 1) {
        const QList<SourceClipRecord>& clips = first.sourceClips();
        QList<int> ids;
        QStringList paths;
        QString proxyPath;
        bool refused = false;
        for (const SourceClipRecord& clip : clips) {
            QString path;
            // A clip the database knows is found by its id; its paths are not used.
            if (clip.clipID() <= 0 && !readableRecordPath(clip.clientPaths().primary(), ownJob, &path))
                refused = true;
            ids.append(clip.clipID());
            paths.append(path);
        }
        if (clips.size() == 1 && !refused && clips.first().clipID() <= 0) {
            const QUrl proxy = clips.first().clientProxyPaths().primary();
            // A proxy that is gone is reported when the clip is made; anything else unreadable is dropped.
            if (proxy.isLocalFile() && !QFileInfo::exists(proxy.toLocalFile()))
                proxyPath = proxy.toLocalFile();
            else if (!readableRecordPath(proxy, ownJob, &proxyPath))
                proxyPath.clear();
        }
        if (refused) {
            made.reset(new NullFileSource);
        } else if (clips.size() == 1) {
            qCDebug(lcJob) << "clip:" << ids.first() << paths.first() << proxyPath;
            made = sourceFromClip(ids.first(), paths.first(), proxyPath);
        } else if (clips.isEmpty()) {
            made.reset(new NullFileSource);
        } else {
            qCDebug(lcJob) << "multi clip:";
            for (int i = 0; i < ids.size(); ++i)
                qCDebug(lcJob) << "clip:" << ids.at(i) << paths.at(i);
            made = sourceFromClips(ids, paths, trims);
        }
    } else {
        qCDebug(lcJob) << "sequence:" << first.sequenceId();
        made.reset(new SequenceFileSource(Quarn::Sequence::sequenceForId(first.sequenceId(), 0)));
    }
    if (trims.isValid())
        made->setTrims(trims);
    source = made;
}

FileSourcePtr FileIngestJobPrivate::sourceFromClip(int clipId, const QString& path, const QString& proxyPath) const
{
    Quarn::ClipPtr clip;
    if (clipId > 0) {
        clip = Quarn::Clip::clipForId(clipId, Quarn::Load::Now);
    } else if (!path.isEmpty()) {
        clip = Quarn::Clip::createClip(QFileInfo(path));
        if (clip && !proxyPath.isEmpty()) {
            qCDebug(lcJob) << "original proxy:" << proxyPath;
            if (QFileInfo::exists(proxyPath))
                clip->setLocalProxyPath(proxyPath);
            else
                qCWarning(lcJob) << "local proxy is no longer available";
        }
    }
    if (clip && clip->isValid())
        return FileSourcePtr(new DeviceFileSource(clip));
    return FileSourcePtr(new NullFileSource);
}

FileSourcePtr FileIngestJobPrivate::sourceFromClips(const QList<int>& ids, const QStringList& paths,
                                                    const Media::TimecodePeriod& trims) const
{
    QList<Quarn::ClipPtr> clips;
    for (int i = 0; i < ids.size(); ++i) {
        Quarn::ClipPtr clip;
        if (ids.at(i) > 0)
            clip = Quarn::Clip::clipForId(ids.at(i), Quarn::Load::Now);
        else if (!paths.at(i).isEmpty())
            clip = Quarn::Clip::createClip(QFileInfo(paths.at(i)));
        // An entry with no clip to find or make is left out.
        if (clip)
            clips.append(clip);
    }
    Quarn::SequencePtr sequence(new Quarn::Sequence(clips, Quarn::Sequence::CaptureSequence));
    sequence->setTrimIn(trims.start());
    sequence->setTrimOut(trims.end());
    return FileSourcePtr(new SequenceFileSource(sequence));
}

FileIngestJob::FileIngestJob(QObject* parent)
    : Job(new FileIngestJobPrivate(this), parent)
{}

FileIngestJob::~FileIngestJob() = default;

FileSourcePtr FileIngestJob::fileSource() const
{
    return static_cast<FileIngestJobPrivate*>(implementation())->source;
}

bool FileIngestJob::setAudioChannels(const QBitArray& requested, int output)
{
    const int carried = fileSource()->audioChannels().size();
    QBitArray channels = requested;
    if (channels.size() > carried)
        channels.resize(carried);
    const Quarn::CustomConfiguration* current = currentTemplate();
    if (current && current->data().filters().hasAudioChannels) {
        // The template decides the channels, whatever was asked for.
        channels = QBitArray(carried, true) & current->data().filters().audioChannels;
        channels.resize(carried);
    }
    return writeAudioChannels(channels, output);
}

ScheduledJob::ScheduledJob(QObject* parent)
    : Job(new ScheduledJobPrivate(this), parent)
{
    qCDebug(lcJob) << "ScheduledJobPrivate::CTOR" << implementation();
}

ScheduledJob::~ScheduledJob() = default;

} // namespace Ingest
