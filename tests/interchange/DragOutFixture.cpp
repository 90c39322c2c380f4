#include "DragOutFixture.h"

#include "assets/clip/Clip.h"
#include "assets/mount/MountUtils.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "core/util/Retry.h"
#include "database/connection/Connection.h"
#include "interchange/files/InterchangeFiles.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/LocationData.h"
#include "records/log/LogEntryData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"
#include "records/storage/StorageKinds.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/interchange/InterchangeChecks.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

#include <optional>

namespace DragOutSupport {

namespace {

// One name serves as the folder in the temporary folder, as the share of the network drive and as
// the SMB share of the media space; the three have to agree for a user path to lead to the media.
const QString shareName = QStringLiteral("news");

// Returns an empty string on success, else the arguments and what ffmpeg printed. The channels are
// merged because ffmpeg writes its errors to standard error, and readAll() would otherwise miss
// them.
QString runFfmpeg(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With -nostdin ffmpeg does not wait for console input, and -y overwrites without asking; a
    // question would hang the run until the two minutes are over.
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                              QStringLiteral("-y")}
                      + arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("ffmpeg %1: %2")
            .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(process.readAll()));
    return QString();
}

QStringList videoSource(const QString& size)
{
    // Two seconds at 25 frames a second give 50 frames, so the last frame of a clip lies at offset
    // 49. The expected ranges of the tests count on this.
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=size=%1:rate=25:duration=2").arg(size)};
}

QStringList audioSource()
{
    // The sine source is mono, so a command that needs two channels has to add "-ac 2" itself.
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=sample_rate=48000:duration=2")};
}

const QStringList dnxhr{QStringLiteral("-c:v"),     QStringLiteral("dnxhd"),    QStringLiteral("-profile:v"),
                        QStringLiteral("dnxhr_lb"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv422p")};
const QStringList pcm{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
const QStringList timecode{QStringLiteral("-timecode"), QStringLiteral("10:00:00:00")};

// The media of the tests: ProRes and DNxHD in QuickTime, DNxHD with PCM in OP1a, DNxHD and PCM in two
// OP-Atom files, PCM in WAV.
QString makeMedia(const QDir& folder)
{
    const auto path = [&folder](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    // Each command is inputs, codecs, timecode and output, in the order ffmpeg reads them. An .mxf
    // suffix alone selects the OP1a writer, so the OP-Atom files name their format; such a file
    // holds a single track, hence one for picture and one for sound. The WAV is written without a
    // timecode.
    const QList<QStringList> commands{
        videoSource(QStringLiteral("320x180")) + audioSource()
            + QStringList{QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:v"),
                          QStringLiteral("prores_ks"), QStringLiteral("-profile:v"), QStringLiteral("0")}
            + pcm + timecode + QStringList{path("prores.mov")},
        videoSource(QStringLiteral("256x144")) + audioSource() + dnxhr + pcm + timecode
            + QStringList{path("dnxhd.mov")},
        videoSource(QStringLiteral("256x144")) + audioSource() + dnxhr + pcm + timecode
            + QStringList{QStringLiteral("-f"), QStringLiteral("mxf"), path("op1a.mxf")},
        videoSource(QStringLiteral("256x144")) + dnxhr + timecode
            + QStringList{QStringLiteral("-f"), QStringLiteral("mxf_opatom"), path("opatom.mxf")},
        audioSource() + pcm + timecode
            + QStringList{QStringLiteral("-f"), QStringLiteral("mxf_opatom"), path("opatom_a1.mxf")},
        audioSource() + QStringList{QStringLiteral("-ac"), QStringLiteral("2")} + pcm + QStringList{path("audio.wav")}};
    // The first failing command ends the work, and its text becomes the fixture's problem.
    for (const QStringList& command : commands) {
        const QString problem = runFfmpeg(command);
        if (!problem.isEmpty())
            return problem;
    }
    // QFile::copy() creates no folders, so both must exist before the copies below.
    QDir(folder.filePath(QStringLiteral("p2/CONTENTS/VIDEO"))).mkpath(QStringLiteral("."));
    QDir(folder.filePath(QStringLiteral("p2/CONTENTS/AUDIO"))).mkpath(QStringLiteral("."));
    if (!QFile::copy(path("opatom.mxf"), path("p2/CONTENTS/VIDEO/opatom.mxf"))
        || !QFile::copy(path("opatom_a1.mxf"), path("p2/CONTENTS/AUDIO/opatom_a1.mxf")))
        return QStringLiteral("cannot copy the P2 media");
    return QString();
}

// Fills a Probe from ffprobe's JSON. On failure only the path is set, and the problem is written;
// on success the problem is left as it is, so a message from an earlier file survives later good
// ones.
Probe probeMedia(const QString& path, QString* problem)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                   QStringLiteral("-show_streams"), QStringLiteral("-show_format"), QStringLiteral("-of"),
                   QStringLiteral("json"), path});
    Probe probe;
    probe.path = path;
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        *problem = QStringLiteral("ffprobe failed on %1").arg(path);
        return probe;
    }
    // Only standard output is parsed; a warning on the other channel would break the JSON.
    const QJsonObject info = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    QString tag = info.value(QStringLiteral("format"))
                      .toObject()
                      .value(QStringLiteral("tags"))
                      .toObject()
                      .value(QStringLiteral("timecode"))
                      .toString();
    // Stands for files without picture, whose start timecode and frame count still need a rate.
    probe.rate = Media::FrameRate(25, 1, false);
    for (const QJsonValue& value : info.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        // The count of frames read also marks that a picture stream has been taken, so a second
        // one does not replace its size and rate.
        if (type == QLatin1String("video") && probe.frames == 0) {
            probe.frames = stream.value(QStringLiteral("nb_read_frames")).toString().toInt();
            probe.width = stream.value(QStringLiteral("width")).toInt();
            probe.height = stream.value(QStringLiteral("height")).toInt();
            // The rate comes as a fraction, "25/1", which gives numerator 25 and denominator 1.
            const QStringList rate = stream.value(QStringLiteral("r_frame_rate")).toString().split(QLatin1Char('/'));
            probe.rate = Media::FrameRate(rate.value(0).toInt(), rate.value(1).toInt(), false);
            // A timecode on the picture stream wins over the one of the container; without it the
            // container's stays.
            const QString streamTag
                = stream.value(QStringLiteral("tags")).toObject().value(QStringLiteral("timecode")).toString();
            if (!streamTag.isEmpty())
                tag = streamTag;
        } else if (type == QLatin1String("audio")) {
            // Channels add up over all audio streams. The length is derived from the duration only
            // while no frames are known: 2.0 seconds times 25 is 50 frames for the WAV.
            probe.channels += stream.value(QStringLiteral("channels")).toInt();
            if (probe.frames == 0)
                probe.frames = qRound(info.value(QStringLiteral("format"))
                                          .toObject()
                                          .value(QStringLiteral("duration"))
                                          .toString()
                                          .toDouble()
                                      * 25);
        }
    }
    // Four fields make a timecode: "10:00:00:00" starts at ten hours. With no tag the split gives
    // a single empty field, and the start falls back to the same ten hours, so the WAV lines up
    // with the picture files.
    const QStringList digits = tag.split(QLatin1Char(':'));
    probe.start = digits.size() == 4
        ? Media::Timecode(digits[0].toInt(), digits[1].toInt(), digits[2].toInt(), digits[3].toInt(), probe.rate)
        : Media::Timecode(10, 0, 0, 0, probe.rate);
    return probe;
}

// Makes a file record with one location on the media space "News", the name the constructor gives
// its media space. The user path counts from the share: "dragout/prores.mov" is the file
// prores.mov in mediaFolder(). The size is a fixed 1000, not the size on disk.
Quarn::FileLocationData onSpace(int fileId, const FileType& type, const QString& userPath)
{
    Quarn::FileData file;
    file.setFileID(fileId);
    file.setType(type);
    file.setFileSize(1000);
    Quarn::LocationData location;
    location.setFileID(fileId);
    location.setMediaSpaceLocationID(1);
    location.setMediaSpaceName(QStringLiteral("News"));
    location.setUserPath(userPath);
    Quarn::FileLocationData record(file);
    record.setLocations({location});
    return record;
}

} // namespace

Fixture::Fixture()
{
    // Retries that wait through this function now go on at once; the former function is kept for
    // the destructor.
    m_previousSleep = Core::setSleepFunction([](int) {});
    m_metadataPlacement.emplace(Quarn::Service::Metadata, standIn.address(), standIn.port());
    m_filesPlacement.emplace(Quarn::Service::FilesHttp, standIn.address(), standIn.port());
    QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    QuarnAPI::setTimeout(10);
    Quarn::AssetRegister::create();
    const Testing::PeerAddress address = Testing::Peers::mysql();
    // Without a database peer the fixture still builds its media and clips; hasDatabase() tells of
    // it, and problem() stays empty.
    if (address.isValid()) {
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
        connection->setHost(QHostAddress(address.host));
        connection->setPort(address.port);
        connection->setUser(address.user);
        connection->setPassword(address.password);
        m_database = true;
    }
    const QDir drive(m_folder.filePath(shareName));
    // Creates the share folder and "dragout" in it, which ffmpeg would not do.
    drive.mkpath(QStringLiteral("dragout"));
    // The drive, like the media space below, is captured by value, because the source is called
    // after this constructor has returned.
    MountUtils::setDriveSource([drive] { return QList<MountUtils::NetworkDrive>{{drive, shareName}}; });
    Quarn::MediaSpaceData space;
    space.setName(QStringLiteral("News"));
    space.setStorageKind(Records::StorageSmb);
    space.credentials().smb.share = shareName;
    MountUtils::setMediaSpaceSource([space] { return QList<Quarn::MediaSpaceData>{space}; });
    // The reader looks at m_markers on each call, so setMarkers() takes effect for sequences made
    // earlier too. It holds this object, so it must be removed before the object goes.
    DragOut::setSequenceMarkerReader([this](const Quarn::SequencePtr&) { return m_markers; });

    m_problem = makeMedia(QDir(mediaFolder()));
    if (!m_problem.isEmpty())
        return;
    for (const char* file : {"prores.mov", "dnxhd.mov", "op1a.mxf", "opatom.mxf", "audio.wav"}) {
        const QString name = QString::fromLatin1(file);
        m_probes.insert(name, probeMedia(QDir(mediaFolder()).filePath(name), &m_problem));
    }
    if (!m_problem.isEmpty())
        return;
    // The file below CONTENTS is a copy of opatom.mxf, so its probe is reused and only the path
    // differs.
    m_probes.insert(QStringLiteral("p2/CONTENTS/VIDEO/opatom.mxf"), m_probes.value(QStringLiteral("opatom.mxf")));
    m_probes[QStringLiteral("p2/CONTENTS/VIDEO/opatom.mxf")].path
        = QDir(mediaFolder()).filePath(QStringLiteral("p2/CONTENTS/VIDEO/opatom.mxf"));
    // An empty audio name means the sound lies in the media file itself; a chunk group of -1 means
    // the clip belongs to none.
    struct Plan
    {
        const char* name;
        int clipId;
        const char* file;
        const char* audio;
        FileType type;
        int chunkGroup;
        const char* source;
        int captureId;
    };
    // The first four clips and their "-b" twins share capture 58001, while "wav" and "p2" have
    // captures of their own. The sources are out of step with the clip ids, cam-c for 58001 and
    // cam-a for 58002, so sorting by source shows in a result.
    const QList<Plan> plans{
        {"prores", 58001, "prores.mov", "", FileType::mov(), 58101, "cam-c", 58001},
        {"opatom", 58002, "opatom.mxf", "opatom_a1.mxf", FileType::mxfOpAtom(), 58102, "cam-a", 58001},
        {"op1a", 58003, "op1a.mxf", "", FileType::mxfOp1a(), 58103, "cam-b", 58001},
        {"dnxhd", 58004, "dnxhd.mov", "", FileType::mov(), 58104, "cam-d", 58001},
        {"wav", 58005, "audio.wav", "audio.wav", FileType::fromSuffix(QStringLiteral("wav")), -1, "cam-w", 58005},
        {"p2", 58006, "p2/CONTENTS/VIDEO/opatom.mxf", "p2/CONTENTS/AUDIO/opatom_a1.mxf", FileType::mxfOpAtom(), -1,
         "cam-p", 58006},
        {"prores-b", 58051, "prores.mov", "", FileType::mov(), -1, "cam-z", 58001},
        {"opatom-b", 58052, "opatom.mxf", "opatom_a1.mxf", FileType::mxfOpAtom(), -1, "cam-z", 58001},
        {"op1a-b", 58053, "op1a.mxf", "", FileType::mxfOp1a(), -1, "cam-z", 58001},
        {"dnxhd-b", 58054, "dnxhd.mov", "", FileType::mov(), -1, "cam-z", 58001},
        {"chunk-0", 58011, "prores.mov", "", FileType::mov(), 58110, "cam-a", 58010},
        {"chunk-1", 58012, "prores.mov", "", FileType::mov(), 58110, "cam-a", 58010},
        {"single", 58021, "prores.mov", "", FileType::mov(), 58120, "cam-a", 58020},
        {"split-0", 58031, "prores.mov", "", FileType::mov(), 58130, "cam-a", 58030},
        {"split-1", 58032, "prores.mov", "", FileType::mov(), 58130, "cam-a", 58030},
    };
    // One log entry of the first capture, at its frame 7.
    Quarn::LogEntryData entry;
    entry.setLogEntryID(58701);
    entry.setCaptureID(58001);
    const Media::Timecode logStart(10, 0, 0, 0, Media::FrameRate(25, 1, false));
    entry.setInTime(logStart.addFrames(7));
    entry.setOutTime(logStart.addFrames(9));
    entry.setName(QStringLiteral("wave"));
    entry.setComment(QStringLiteral("waves at the camera"));
    entry.setColor(QColor(QStringLiteral("#ff8000")));
    serveLogEntries(58001, {entry});
    for (const Plan& plan : plans)
        addClip(QString::fromLatin1(plan.name), plan.clipId, QString::fromLatin1(plan.file),
                QString::fromLatin1(plan.audio), plan.type, plan.chunkGroup, QString::fromLatin1(plan.source),
                plan.captureId);
}

// Undoes the constructor's global settings. The fixture lets go of its clips before the register
// is destroyed, so that none of its pointers outlives the register.
Fixture::~Fixture()
{
    deleteTemporaryInterchangeFiles();
    DragOut::setSequenceMarkerReader(nullptr);
    m_clips.clear();
    Quarn::AssetRegister::destroy();
    MountUtils::setDriveSource(nullptr);
    MountUtils::setMediaSpaceSource(nullptr);
    m_metadataPlacement.reset();
    m_filesPlacement.reset();
    Core::setSleepFunction(m_previousSleep);
}

QString Fixture::mediaFolder() const
{
    return m_folder.filePath(shareName + QStringLiteral("/dragout"));
}

// Builds one clip record from the probe of its file, then keeps it, serves it under "/clips/<id>"
// and puts it live in the register, so all three agree. Clip, asset and metadata share one id; the
// picture file has the clip id plus 500, so clip 58002 has file 58502.
void Fixture::addClip(const QString& name, int clipId, const QString& file, const QString& audioFile,
                      const FileType& type, int chunkGroup, const QString& source, int captureId)
{
    const Probe probe
        = m_probes.value(file.endsWith(QLatin1String("opatom.mxf")) && !file.startsWith(QLatin1String("p2"))
                             ? QStringLiteral("opatom.mxf")
                             : file);
    m_mediaOf.insert(name, file);
    Quarn::ClipData record;
    record.setClipID(clipId);
    record.assetData().setAssetID(clipId);
    record.assetData().setComment(QStringLiteral("asset comment of ") + name);
    record.metadata().setMetadataID(clipId);
    record.metadata().setUuid(QUuid::createUuid());
    record.metadata().setClipName(QStringLiteral("dragout-") + name);
    record.metadata().setScene(QStringLiteral("scene 12"));
    record.metadata().setTake(QStringLiteral("take 3"));
    record.capture().setCaptureID(captureId);
    record.capture().setChunkGroupID(chunkGroup);
    // Clips in a group have index 0, the two named second chunks index 1, and clips without a
    // group -1.
    record.capture().setChunkGroupIndex(
        chunkGroup > 0 ? (name == QLatin1String("chunk-1") || name == QLatin1String("split-1") ? 1 : 0) : -1);
    record.capture().setSource(source);
    record.capture().setTape(QStringLiteral("tape-%1").arg(captureId));
    // The chunks follow one another in their capture.
    const int chunk = record.capture().chunkGroupIndex() == 1 ? 1 : 0;
    // A second chunk starts where the first ends: 50 frames after 10:00:00:00 is 10:00:02:00.
    const Media::Timecode start = probe.start.addFrames(qint64(chunk) * probe.frames);
    const QString userPath = QStringLiteral("dragout/") + file;
    const bool video = !file.endsWith(QLatin1String(".wav"));
    if (video) {
        Quarn::VideoEssenceData essence;
        essence.setEssenceID(clipId);
        essence.setFrameRate(probe.rate);
        essence.setSize(Media::FrameSize(probe.width, probe.height));
        essence.setTimecodeStart(start);
        // The end is the last frame itself, not the one after it: 10:00:01:24 for 50 frames from
        // 10:00:00:00.
        essence.setTimecodeEnd(start.addFrames(probe.frames - 1));
        essence.setFileLocation(onSpace(clipId + 500, type, userPath));
        record.setVideoEssences({essence});
    }
    QList<Quarn::AudioEssenceData> audio;
    // Sound inside the media file has the channels ffprobe counted; a separate file has one
    // channel beside a picture and two for the WAV.
    const int channels = audioFile.isEmpty() ? probe.channels : (video ? 1 : 2);
    // Embedded sound shares the picture's file id, 58501 for clip 58001; separate sound gets its
    // own, 58602 for clip 58002.
    const int audioFileId = audioFile.isEmpty() ? clipId + 500 : clipId + 600;
    for (int channel = 0; channel < channels; ++channel) {
        Quarn::AudioEssenceData essence;
        essence.setEssenceID(clipId * 10 + channel);
        essence.setTrack(1);
        essence.setChannel(channel + 1);
        essence.setBitDepth(16);
        essence.setSampleRate(48000);
        essence.setFileLocation(
            onSpace(audioFileId, type, QStringLiteral("dragout/") + (audioFile.isEmpty() ? file : audioFile)));
        audio.append(essence);
    }
    record.setAudioEssences(audio);
    record.clearSetFields();
    m_records.insert(name, record);
    standIn.answer("GET", QStringLiteral("/clips/%1").arg(clipId), record.toJSON(),
                   Testing::StandInMetadataService::Body::QVariant);
    m_clips.insert(name, Quarn::Clip::clipForRecord(record));
}

Quarn::ClipPtr Fixture::clip(const QString& name) const
{
    return m_clips.value(name);
}

// Goes from clip name to media file to probe, so twins share one. An unknown name gives a Probe
// with 0 frames.
Probe Fixture::probe(const QString& name) const
{
    const QString file = m_mediaOf.value(name);
    if (file.startsWith(QLatin1String("p2")))
        return m_probes.value(file);
    return m_probes.value(file);
}

void Fixture::serveLogEntries(int captureId, const QList<Quarn::LogEntryData>& entries)
{
    QVariantList list;
    for (const Quarn::LogEntryData& entry : entries)
        list.append(entry.toJSON());
    standIn.answer("GET", QStringLiteral("/log_entries?capture_id=%1").arg(captureId), list,
                   Testing::StandInMetadataService::Body::QVariant);
}

// Only sets the answers; unlike sequence() it makes no live sequence, so the code under test has
// to fetch the record by its id.
void Fixture::serveStoredSequence(int sequenceId, const QString& aafName, const QMap<QString, QByteArray>& resources)
{
    Quarn::SequenceData record;
    record.setSequenceID(sequenceId);
    record.setName(QStringLiteral("stored"));
    record.setAaf(aafName);
    standIn.answer("GET", QStringLiteral("/sequences/%1").arg(sequenceId), record.toJSON());
    Testing::installAafRoutes(standIn.service(), resources);
}

// Turns frame offsets into timecodes from each clip's start and returns the live sequence. Offsets
// may lie outside the clip: -5 on a start of 10:00:00:00 gives 09:59:59:20, which the clamping
// tests use.
Quarn::SequencePtr Fixture::sequence(int sequenceId, const QString& name, const QList<Entry>& entries,
                                     const QString& aaf)
{
    QList<Quarn::SequenceEntryData> records;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        const Quarn::ClipPtr clip = m_clips.value(entry.clip);
        // An unknown clip name makes an entry with clip id 0, counted from ten hours.
        const Media::Timecode start
            = clip ? clip->startTimecode() : Media::Timecode(10, 0, 0, 0, Media::FrameRate(25, 1, false));
        Quarn::SequenceEntryData record(clip ? clip->clipId() : 0, start.addFrames(entry.in),
                                        start.addFrames(entry.out), QStringLiteral("entry %1").arg(i + 1), QString(),
                                        QStringLiteral("comment %1").arg(i + 1));
        record.setEntryID(entry.entryId);
        record.setUuid(QUuid::createUuid());
        // Positions count from 0, while the names and comments above count from 1: position 1 is
        // "entry 2".
        record.setSequence(sequenceId, i);
        record.clearSetFields();
        records.append(record);
    }
    Quarn::SequenceData record;
    record.setSequenceID(sequenceId);
    record.setName(name);
    record.setAaf(aaf);
    record.setEntries(records);
    // Both answers are in place before the sequence is asked for by its id below.
    standIn.answer("GET", QStringLiteral("/sequences/%1").arg(sequenceId), record.toJSON());
    standIn.answer("GET", QStringLiteral("/sequences/%1/owner").arg(sequenceId),
                   QVariantMap{{QStringLiteral("owner_name"), QStringLiteral("ann")}, {QStringLiteral("owner_id"), 1}});
    return Quarn::Sequence::sequenceForId(sequenceId, 1);
}

void Fixture::setMarkers(const QList<DragOut::SequenceMarkerItem>& markers)
{
    m_markers = markers;
}

} // namespace DragOutSupport
