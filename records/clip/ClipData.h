#pragma once

#include "media/time/TimecodePeriod.h"
#include "records/asset/AssetData.h"
#include "records/clip/CaptureData.h"
#include "records/clip/ClipMetaData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/DataEssenceData.h"
#include "records/essence/VideoEssenceData.h"

#include <QtCore/QMap>
#include <QtCore/QMetaType>

namespace Quarn {

// The ids of the editing application's mobs of a clip ("mob_ids").
struct MobIDs
{
    QString master;
    QString tape;
    QStringList videoTracks;
    QStringList dataTracks;
    QStringList audioTracks;

    bool isEmpty() const;
    QVariantMap toJSON() const;
    static MobIDs fromJSON(const QVariantMap& map);
    bool operator==(const MobIDs& other) const;
    bool operator!=(const MobIDs& other) const { return !(*this == other); }
};

// One clip: its asset, metadata, capture, its essences in track order with their files, its proxies
// and its relations to other clips.
class ClipData : public SystemData, public AssetSystemData
{
public:
    // Status flags of a clip: those of its files (FileLocationData::Status) that all its essences
    // share, and its own.
    enum Status {
        Online = 0x1,
        Archived = 0x2,
        Local = 0x4,
        Proxy = 0x8,
        Placeholder = 0x10,
        Recording = 0x20,
        SubClip = 0x40,
        SourceClip = 0x80,
        VirtualSubClip = 0x200,
        VirtualSourceClip = 0x400,
        QueuedProxy = 0x800,
        CreatingProxy = 0x1000,
        EditingProxy = 0x100000
    };
    enum ProxyKind { StreamingProxy = 1, EditingProxyKind = 2 };
    enum Field {
        FieldParentClipID = 1,
        FieldChildClipIDs = 2,
        FieldVirtualParentClipID = 3,
        FieldVirtualChildClipIDs = 4,
        FieldRecording = 5,
        FieldQueuedProxy = 6,
        FieldCreatingProxy = 7,
        FieldProxy = 8,
        FieldMobIDs = 9,
        FieldVideo = 10,
        FieldAudio = 11,
        FieldData = 12
    };

    ClipData();
    ClipData(const ClipData& other);
    ClipData& operator=(const ClipData& other);
    ~ClipData() override;

    // The changes form holds the parts that have marks: the asset, metadata and capture in their
    // own changes forms, an essence list whole when it was replaced.
    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;
    void clearChildMarks() override;

    // The clip id is set.
    bool isValid() const;
    int clipID() const;
    // Stored without marking.
    void setClipID(int id);

    const ClipMetaData& metadata() const;
    ClipMetaData& metadata();
    void setMetadata(const ClipMetaData& metadata);
    const CaptureData& capture() const;
    CaptureData& capture();
    // Replaces the capture whole, marks included.
    void setCapture(const CaptureData& capture);

    const QList<VideoEssenceData>& videoEssences() const;
    QList<VideoEssenceData>& videoEssences();
    void setVideoEssences(const QList<VideoEssenceData>& essences);
    void addVideoEssence(const VideoEssenceData& essence);
    const QList<AudioEssenceData>& audioEssences() const;
    QList<AudioEssenceData>& audioEssences();
    void setAudioEssences(const QList<AudioEssenceData>& essences);
    const QList<DataEssenceData>& dataEssences() const;
    QList<DataEssenceData>& dataEssences();
    void setDataEssences(const QList<DataEssenceData>& essences);

    int parentClipID() const;
    void setParentClipID(int id);
    QList<int> childClipIDs() const;
    void setChildClipIDs(const QList<int>& ids);
    // -1 for a clip that is not a virtual clip.
    int virtualParentClipID() const;
    void setVirtualParentClipID(int id);
    QList<int> virtualChildClipIDs() const;
    void setVirtualChildClipIDs(const QList<int>& ids);
    bool isRecording() const;
    void setRecording(bool recording);
    bool isQueuedProxy() const;
    void setQueuedProxy(bool queued);
    bool isCreatingProxy() const;
    void setCreatingProxy(bool creating);
    MobIDs mobIDs() const;
    void setMobIDs(const MobIDs& ids);

    // -1 for kind 0 and for a kind without an entry.
    int proxyID(int kind = StreamingProxy) const;
    // Empty when there is none.
    QString proxyFileName(int kind = StreamingProxy) const;
    // Creates or updates the entry of a kind other than 0; marks nothing.
    void setProxy(int proxyID, const QString& fileName, int kind = StreamingProxy);

    // The first video essence's file, else the first audio essence's: its file id when greater
    // than 0, else its file record's id; -1 without video and audio.
    int fileID() const;
    // The asset of that same file; an empty asset record without video and audio.
    AssetData fileAssetData() const;
    // The file location of the first video essence, else of the first audio essence, else an empty one.
    FileLocationData primaryFileLocation() const;
    // The primary file location's file name; without one, the clip name (with its extension when
    // the metadata has that).
    QString fileName() const;

    // The video essences' file locations, each file once; then the audio's and the data's whose
    // files are not video files, each once.
    QList<FileLocationData> videoFileLocations() const;
    QList<FileLocationData> audioFileLocations() const;
    QList<FileLocationData> dataFileLocations() const;
    QList<FileLocationData> fileLocations() const;
    // The locations of each kind of the media files of the video and then audio essences, each file once.
    QList<LocationData> locations() const;
    QList<LocationData> goneLocations() const;
    QList<LocationData> archiveLocations() const;

    // Of the first video essence; else 00:00:00:00 at 100/1 with audio; else the metadata's in
    // point when valid; else null.
    Media::Timecode timecodeStart() const;
    // Of the first video essence; else from the first audio essence's sample count at 100/1; else
    // the metadata's out point when valid; else null.
    Media::Timecode timecodeEnd() const;
    Media::TimecodePeriod timecodePeriod() const;

    // Bytes: for an image sequence the first video file's size times the frames of the period,
    // else the sizes of the distinct files of all essences.
    qint64 totalFileSize() const;

    uint statusFlags() const;
    // The names of the flags joined by ", "; "Offline" when no flag gives a name.
    static QString statusFlagsText(uint flags);

private:
    class ClipDataPrivate;
    QSharedDataPointer<ClipDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::ClipData)
