#pragma once

#include "assets/asset/Asset.h"
#include "core/filetype/FileType.h"
#include "media/time/Timecode.h"
#include "media/time/TimecodePeriod.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QVariantMap>

#include <memory>

class MediaFileSet;
class QFileInfo;

namespace Quarn {

class AudioEssenceData;
class CaptureData;
class ClipData;
class ClipMetaData;
class DataEssenceData;
class FileData;
class FileLocationData;
class VideoEssenceData;

// The live object of one clip: one per clip id, or per local media file the servers do not know
// yet. Its record and children are guarded by the clip's asset lock; setters with source 1 send the
// user's edit to the metadata service at once, source 0 leaves it for the next update, source 2 is a
// change from the server that is never sent back.
class Clip : public Asset
{
    Q_OBJECT

public:
    // Status flag bits beyond the record's.
    enum StatusFlag {
        StatusOnline = 0x1,
        StatusRecording = 0x20,
        StatusSubClip = 0x40,
        StatusSourceClip = 0x80,
        StatusOnlineChild = 0x100,
        StatusVirtualSubClip = 0x200,
        StatusVirtualSourceClip = 0x400
    };

    ~Clip() override;

    // The clip of a database id. A valid known clip is returned as it is; otherwise it is loaded now
    // on this thread or queued for the generator.
    static Quarn::ClipPtr clipForId(int id, Quarn::Load load);
    // The clip of the record's id; a known clip takes the record and emits FieldMediaData.
    static Quarn::ClipPtr clipForRecord(const Quarn::ClipData& record);
    // The clip of a local media file; a new one is queued for generation.
    static Quarn::ClipPtr createClip(const QFileInfo& file);
    static Quarn::ClipPtr createClip(const MediaFileSet& files);
    // Asks a live clip to generate again at the head of the queue.
    static void refreshClip(int id);
    // Live clips in the process.
    static int liveCount();

    GenerateResult generate() override;
    void requestGenerate(bool toHead = false) override;
    bool isValid() const override;
    void invalidate() override;
    QString description() const override;
    QString displayName() const override;
    const AssetData& assetData() const override;
    AssetData& assetData() override;
    int statusFlags() const override;
    bool update() override;
    QMutex* recordLock() const override;

    // Copies, taken under the asset lock.
    int clipId() const;
    int parentClipId() const;
    int virtualParentClipId() const;
    int proxyId() const;
    QString proxyFilename() const;
    // The name in the clip's metadata, empty when it has none; displayName() falls back to the file
    // name without its extension.
    QString name() const;
    QString fileName() const;
    QString fileExtension() const;
    QString videoFilePath() const;
    bool hasVideo() const;
    bool hasAudio() const;
    bool hasData() const;
    int audioEssenceCount() const;
    int dataEssenceCount() const;
    int audioBitDepth() const;
    int audioSampleRate() const;
    Media::Timecode startTimecode() const;
    Media::Timecode endTimecode() const;
    Media::TimecodePeriod timecodePeriod() const;
    Media::Timecode timecodeIn() const;
    Media::Timecode timecodeOut() const;
    Media::TimecodePeriod inOutPeriod() const;
    qint64 totalFileSize() const;
    QList<Quarn::FileLocationData> fileLocations() const;
    // The distinct video files only.
    QList<Quarn::FileLocationData> videoFileLocations() const;
    QString videoCodecName() const;
    QString localProxyPath() const;
    bool isCapturing() const;
    Quarn::ClipPtrList childClips() const;
    Quarn::ClipData data() const;
    MediaFileSet fileSet() const;
    // Made from local files whose primary file existed.
    bool hasLocalFiles() const;

    // In place: for the main thread and code that runs while nothing else changes the clip.
    const Quarn::ClipMetaData& metaData() const;
    const Quarn::CaptureData& captureData() const;
    const Quarn::ClipData& rawData() const;
    const QList<Quarn::AudioEssenceData>& audioEssences() const;
    // An index outside the list warns and gives an empty essence.
    const Quarn::AudioEssenceData& audioEssenceData(int index) const;
    const Quarn::DataEssenceData& dataEssenceData(int index) const;
    // A copy of the first video essence, taken under the asset lock; an empty one without video.
    Quarn::VideoEssenceData videoEssenceData() const;
    Quarn::FileLocationData primaryFileLocation() const;

    void setClipName(const QString& name, int source);
    void setScene(const QString& scene, int source);
    void setTake(const QString& take, int source);
    void setTimecodeIn(const Media::Timecode& timecode, int source);
    void setTimecodeOut(const Media::Timecode& timecode, int source);
    void setProject(const QString& project, int source);
    void setTape(const QString& tape, int source);
    // Values a camera card's sidecar supplies (comment, clip name, scene, take, tape, project, keyed by
    // their field, and custom values), marked for the server as local values are. A clip the library
    // already holds keeps every value it holds, which may be a user's edit made since the card was
    // shot: only its empty fields take the card's. Tested and stored under the clip's lock, so that a
    // load from the library meanwhile is never written over.
    void supplyValues(const QMap<Quarn::Field, QString>& fields, const QVariantMap& custom);
    // Never sent: the end moves on while the clip is recorded.
    void setEndTimecode(const Media::Timecode& timecode);
    void setCapturing(bool capturing);
    void setLocalProxyPath(const QString& path);
    // Applies the record and emits FieldMediaData.
    void setData(const Quarn::ClipData& record);

    FileType fileType() const;
    // The container's Wrapper value; 0 for other types.
    int wrapper() const;
    bool isOp1a() const;
    bool isOpAtom() const;
    // OP-Atom media in a camera card's "CONTENTS/VIDEO" folder.
    bool isP2Clip() const;
    bool matchesLocalFile(const QFileInfo& file) const;
    bool containsPeriod(const Media::TimecodePeriod& period) const;
    Quarn::ClipPtrList clipsContainingPeriod(const Media::TimecodePeriod& period) const;
    Quarn::ClipPtrList captureClips(Quarn::Load load) const;
    Quarn::ClipPtrList chunkGroupClips(Quarn::Load load) const;
    int offsetInCapture() const;

    // Puts the clip back into the asset register, or takes it out, when it is one the register keeps
    // (every clip but one made from a missing local file); otherwise nothing.
    void addToRegister();
    void removeFromRegister();

    // Sends the marked record parts with source 1; true when a request was made.
    bool pushEdits(int source);

    // The record with the scan's file records, for generation: public for tests of the rules.
    static Quarn::FileData quickFileData(const QFileInfo& file);

private:
    friend class AssetRegister;
    enum class Registration { Self, ByRegister };
    Clip(const Quarn::ClipData& record, Registration registration);
    Clip(const MediaFileSet& files, Registration registration);
    Clip(int clipId, Registration registration);

    // Loads the record by id; false (old record kept, clip not valid) when the service did not answer it.
    bool loadById();
    void applyRecord(const Quarn::ClipData& record);
    bool generateStep();
    void generateFromLocalFiles();
    bool applyFileMetadata(const Quarn::FileData& base);
    void addAudioEssenceInfo(Quarn::ClipData& record, const Quarn::AudioEssenceData& essence);
    void addDataEssenceInfo(Quarn::ClipData& record, const Quarn::DataEssenceData& essence);
    // Stores a metadata or capture field: compare, store, unmark for the server, push, emit.
    template <typename Write> void setField(Quarn::Field field, int source, Write write);
    void keysChanged(int oldClipId);
    QString fileExtensionLocked() const;

    class ClipPrivate;
    std::unique_ptr<ClipPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::ClipPtr)
Q_DECLARE_METATYPE(Quarn::ClipPtrList)
