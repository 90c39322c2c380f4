#include "ingest/files/FileSource.h"

#include "assets/clip/Clip.h"
#include "assets/mount/MountUtils.h"
#include "assets/sequence/Sequence.h"
#include "assets/sequence/SequenceEntry.h"
#include "database/aaf/AafRows.h"
#include "database/clip/ClipRows.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "ingest/IngestLogging.h"
#include "ingest/upload/FileUploader.h"
#include "media/stream/MediaFileSet.h"
#include "records/asset/AssetData.h"
#include "records/clip/ClipData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/DataEssenceData.h"
#include "records/essence/VideoEssenceData.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace Ingest {

namespace {

bool essenceFileHasLocation(const Quarn::EssenceData& essence)
{
    return !essence.fileLocation().locations().isEmpty();
}

// The uploader's URL of each path, registered in list order, beside the path as a local-file URL.
void registerUploadPaths(FileUploader& uploader, const QStringList& paths, QList<QUrl>& urls, QList<QUrl>& locals)
{
    for (const QString& path : paths) {
        urls.append(fileIngestUrl(uploader.addFile(path)));
        locals.append(QUrl::fromLocalFile(path));
    }
}

QBitArray allChannelsSet(int count)
{
    return QBitArray(std::max(count, 0), true);
}

// The device whose root holds the path; null when there is none or no path.
Device* removableDeviceHolding(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    return devicesMonitor()->deviceForFile(path);
}

} // namespace

FileSource::~FileSource() = default;

void FileSource::setTrims(const Media::TimecodePeriod& period)
{
    m_trims = period;
    m_trimsSet = true;
}

SourceClipRecord FileSource::makeSourceClip(const Quarn::ClipPtr& clip)
{
    SourceClipRecord source;
    if (isOnlineClip(clip)) {
        qCDebug(lcJob) << "Clip ID:" << clip->clipId();
        source = SourceClipRecord(clip->clipId());
        source.setStart(clip->startTimecode());
        return source;
    }
    if (!isLocalClip(clip)) {
        qCWarning(lcJob) << "not online or local. job creation failed - not adding to schedule";
        return source;
    }
    if (clip->fileType() == FileType::r3d()) {
        qCWarning(lcJob) << " R3D local clip file ingest not possible";
        return source;
    }
    FileUploader* uploader = FileUploader::instance();
    if (!uploader || uploader->port() == 0) {
        // Without the uploader listening no server can fetch the files.
        qCWarning(lcJob) << "no file uploader listening: local clip file ingest not possible";
        return source;
    }
    source.setStart(clip->startTimecode());
    MediaFileSet files;
    MediaFileSet clientPaths;
    files.setContainerType(clip->fileType());
    clientPaths.setContainerType(clip->fileType());

    const MountUtils::MountedFilePaths paths = MountUtils::mountedFilePaths(clip);
    const QUuid mainId = uploader->addFile(paths.path);
    qCDebug(lcJob) << "Upload ID:" << mainId;
    files.setPrimary(fileIngestUrl(mainId));
    clientPaths.setPrimary(QUrl::fromLocalFile(paths.path));
    if (!paths.audioPaths.isEmpty()) {
        QList<QUrl> urls, locals;
        registerUploadPaths(*uploader, paths.audioPaths, urls, locals);
        files.setAudio(urls);
        clientPaths.setAudio(locals);
    }
    if (!paths.dataPaths.isEmpty()) {
        QList<QUrl> urls, locals;
        registerUploadPaths(*uploader, paths.dataPaths, urls, locals);
        files.setData(urls);
        clientPaths.setData(locals);
    }
    source.setFiles(files);
    source.setClientPaths(clientPaths);
    const QString proxy = clip->localProxyPath();
    if (!proxy.isEmpty()) {
        MediaFileSet proxyPaths;
        proxyPaths.setPrimary(QUrl::fromLocalFile(proxy));
        source.setClientProxyPaths(proxyPaths);
    }
    return source;
}

QUrl fileIngestUrl(const QUuid& id)
{
    const quint16 port = FileUploader::instance() ? FileUploader::instance()->port() : FileUploader::DefaultPort;
    return QUrl(QStringLiteral("http://%1:%2/file-ingest/%3")
                    .arg(uploaderPlaceholderHost())
                    .arg(port)
                    .arg(id.toString(QUuid::WithoutBraces)),
                QUrl::TolerantMode);
}

bool isDatabaseClip(const Quarn::ClipPtr& clip)
{
    return clip && clip->isValid() && clip->clipId() != -1;
}

bool isOnlineClip(const Quarn::ClipPtr& clip)
{
    if (!clip || !clip->isValid() || clip->clipId() == -1)
        return false;
    const Quarn::ClipData record = clip->data();
    if (record.videoEssences().isEmpty() || !essenceFileHasLocation(record.videoEssences().first()))
        return false;
    for (const Quarn::AudioEssenceData& audio : record.audioEssences()) {
        if (!essenceFileHasLocation(audio))
            return false;
    }
    for (const Quarn::DataEssenceData& data : record.dataEssences()) {
        if (!essenceFileHasLocation(data))
            return false;
    }
    return true;
}

bool isLocalClip(const Quarn::ClipPtr& clip)
{
    if (!clip || !clip->isValid())
        return false;
    const QString path = clip->videoFilePath();
    return !path.isEmpty() && QFileInfo::exists(path);
}

DeviceFileSource::DeviceFileSource(const Quarn::ClipPtr& clip)
    : m_clip(clip)
{}

DeviceFileSource::~DeviceFileSource() = default;

Quarn::ClipPtr DeviceFileSource::clip() const
{
    return m_clip;
}

Quarn::SequencePtr DeviceFileSource::sequence() const
{
    qCWarning(lcJob) << "DeviceFileSource::sequence called";
    return Quarn::SequencePtr();
}

bool DeviceFileSource::isValid() const
{
    return m_clip->isValid();
}

QBitArray DeviceFileSource::audioChannels() const
{
    if (!m_clip->isValid())
        return QBitArray();
    return allChannelsSet(m_clip->audioEssenceCount());
}

int DeviceFileSource::dataChannelCount() const
{
    return m_clip->isValid() ? m_clip->dataEssenceCount() : 0;
}

QList<Quarn::ClipPtr> DeviceFileSource::clips() const
{
    return {m_clip};
}

QString DeviceFileSource::clipName() const
{
    const QString path = m_clip->videoFilePath();
    if (Device* device = removableDeviceHolding(path)) {
        const QString title = device->clipTitle(path);
        if (!title.isEmpty())
            return title;
    }
    return m_clip->displayName();
}

ChannelRecord DeviceFileSource::sourceRecord() const
{
    const SourceClipRecord source = makeSourceClip(m_clip);
    if (!source.isValid())
        return ChannelRecord();
    ChannelRecord record(source);
    Device* device = removableDeviceHolding(m_clip->videoFilePath());
    record.setDeviceName(device ? device->name() : QStringLiteral("FILE"));
    return record;
}

Media::TimecodePeriod DeviceFileSource::trims() const
{
    return trimsSet() ? storedTrims() : m_clip->inOutPeriod();
}

QImage DeviceFileSource::thumbnail() const
{
    return m_clip->thumbnail();
}

QString DeviceFileSource::filePath() const
{
    const QString path = m_clip->videoFilePath();
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

QString DeviceFileSource::typeName() const
{
    return isOnlineClip(m_clip) ? QCoreApplication::translate("DeviceFileSource", "Online File")
                                : QCoreApplication::translate("DeviceFileSource", "Local File");
}

void DeviceFileSource::applyToOutput(JobOutputData& output) const
{
    if (isDatabaseClip(m_clip)) {
        qCDebug(lcJob) << "Clip ID:" << m_clip->clipId();
        output.parentClipId = m_clip->clipId();
        const Quarn::ClipData record = m_clip->data();
        if (!record.videoEssences().isEmpty()) {
            const Avid::MobID mob = Avid::getSourceMobID(record.videoEssences().first().fileIDOrFileRecord());
            if (!mob.isNull())
                output.tapeSourceId = mob.toString();
        }
        return;
    }
    if (!isLocalClip(m_clip))
        return;
    Quarn::ClipData record = m_clip->data();
    if (!SQL::Clip::createClipFromLocal(record)) {
        qCWarning(lcJob) << "could not create clip from local file";
        return;
    }
    m_clip->setData(record);
    const QImage image = m_clip->assetData().thumbnailImage();
    if (!image.isNull()) {
        const QString name = QuarnAPI::client()->setThumbnail(0, m_clip->assetData().assetID(), image);
        if (!name.isEmpty()) {
            Quarn::AssetData& asset = m_clip->assetData();
            asset.setThumbnail(name);
            asset.unmarkFieldSet(Quarn::AssetData::FieldThumbnail);
        }
    }
    if (m_clip->clipId() > 0)
        output.parentClipId = m_clip->clipId();
}

SequenceFileSource::SequenceFileSource(const Quarn::SequencePtr& sequence)
    : m_sequence(sequence)
{}

SequenceFileSource::~SequenceFileSource() = default;

Quarn::ClipPtr SequenceFileSource::clip() const
{
    qCWarning(lcJob) << "SequenceFileSource::clip called";
    return Quarn::ClipPtr();
}

Quarn::SequencePtr SequenceFileSource::sequence() const
{
    return m_sequence;
}

QBitArray SequenceFileSource::audioChannels() const
{
    int widest = 0;
    for (const Quarn::ClipPtr& clip : clips()) {
        if (clip)
            widest = std::max(widest, clip->audioEssenceCount());
    }
    return allChannelsSet(widest);
}

int SequenceFileSource::dataChannelCount() const
{
    int widest = 0;
    for (const Quarn::ClipPtr& clip : clips()) {
        if (clip)
            widest = std::max(widest, clip->dataEssenceCount());
    }
    return widest;
}

QList<Quarn::ClipPtr> SequenceFileSource::clips() const
{
    QList<Quarn::ClipPtr> result;
    for (const Quarn::SequenceEntry& entry : m_sequence->entries())
        result.append(entry.clip());
    return result;
}

ChannelRecord SequenceFileSource::sourceRecord() const
{
    const Quarn::Sequence& sequence = *m_sequence;
    const Media::Timecode trimIn = sequence.trimIn();
    const Media::Timecode trimOut = sequence.trimOut();
    const Media::TimecodePeriod window(trimIn.isNull() ? sequence.startTimecode() : trimIn,
                                       trimOut.isNull() ? sequence.endTimecode() : trimOut);

    QList<SourceClipRecord> sourceClips;
    for (const Quarn::SequenceEntry& entry : sequence.entries()) {
        const Quarn::ClipPtr clip = entry.clip();
        SourceClipRecord source = makeSourceClip(clip);
        // One entry that cannot be ingested fails the whole sequence.
        if (!source.isValid())
            return ChannelRecord();
        if (entry.inTime().isNull() || entry.outTime().isNull())
            continue;
        const Media::TimecodePeriod period(sequence.sequenceTime(entry, entry.inTime()),
                                           sequence.sequenceTime(entry, entry.outTime()));
        const Media::TimecodePeriod overlap = window.intersected(period);
        if (overlap.isNull()) {
            qCDebug(lcJob) << "skipping entry:" << entry.name();
            continue;
        }
        const qint64 head = overlap.start().toFrameCount() - period.start().toFrameCount();
        const qint64 tail = period.end().toFrameCount() - overlap.end().toFrameCount();
        qCDebug(lcJob) << "  deltas:" << head << tail;
        const Media::Timecode start = clip->startTimecode();
        const qint64 startFrames = start.toFrameCount();
        source.setStart(start);
        source.setIn(start.addFrames(head + entry.inTime().toFrameCount() - startFrames));
        // The frame after the last one to ingest.
        source.setOut(start.addFrames(entry.outTime().toFrameCount() - startFrames + 1 - tail));
        sourceClips.append(source);
    }

    Media::Timecode sequenceStart = sequence.startTimecode();
    if (!trimIn.isNull() && Media::TimecodePeriod(sequence.startTimecode(), sequence.endTimecode()).contains(trimIn)) {
        qCDebug(lcJob) << "using trim in time:" << trimIn;
        sequenceStart = trimIn;
    }
    ChannelRecord record(sourceClips, sequenceStart);
    if (sequence.type() == Quarn::Sequence::StoredSequence)
        record.setSequenceId(sequence.sequenceId());
    return record;
}

Media::TimecodePeriod SequenceFileSource::trims() const
{
    if (trimsSet())
        return storedTrims();
    const Media::Timecode trimIn = m_sequence->trimIn();
    const Media::Timecode trimOut = m_sequence->trimOut();
    return Media::TimecodePeriod(trimIn.isNull() ? m_sequence->startTimecode() : trimIn,
                                 trimOut.isNull() ? m_sequence->endTimecode() : trimOut);
}

QImage SequenceFileSource::thumbnail() const
{
    return m_sequence->thumbnail();
}

QString SequenceFileSource::typeName() const
{
    return QCoreApplication::translate("SequenceFileSource", "Sequence");
}

NullFileSource::~NullFileSource() = default;

Quarn::ClipPtr NullFileSource::clip() const
{
    qCWarning(lcJob) << "NullFileSource::clip called";
    return Quarn::ClipPtr();
}

Quarn::SequencePtr NullFileSource::sequence() const
{
    qCWarning(lcJob) << "NullFileSource::sequence called";
    return Quarn::SequencePtr();
}

} // namespace Ingest
