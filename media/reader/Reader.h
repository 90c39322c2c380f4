#pragma once

#include "media/audio/AudioPacking.h"
#include "media/format/AspectRatio.h"
#include "media/stream/AudioStreamInfo.h"
#include "media/stream/DataInfo.h"
#include "media/stream/MediaFileSet.h"
#include "media/stream/VideoInfo.h"
#include "media/time/Timecode.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include <memory>
#include <optional>

namespace Media {

class FrameStream;
class PictureStream;
class UncompressedAudioStream;

// What a caller asks of a reader; set before initialize().
struct ReaderOptions
{
    // Handed to the container: MPEG-4 Part 2 video of any profile, OP1a files without an index, a
    // search back for tracks without sync information.
    bool acceptAnyMpeg4Part2 = false;
    bool allowUnindexed = false;
    bool searchBackWithoutSyncInfo = false;
    // With each frame: the still-encoded picture, the decoded audio, the still-encoded audio (never
    // available), the raw decoded audio, the packets of the first data stream.
    bool produceRawEssencePicture = true;
    bool decodeAudio = true;
    bool produceRawEssenceAudio = true;
    bool rawDecodedAudio = false;
    bool produceDataPackets = true;
    // Stored and reported to the frame stream only.
    bool reportedFlag = false;
    bool skipDolbyEPairs = false;
    bool useStartOffset = true;
    std::optional<quint8> outputChannelCount;
    // Threads of the video decoder; 0 for one per core. A reader that wants one picture does best
    // with one: a pool of threads costs more to start, and holds more pictures back, than it saves.
    int decoderThreads = 0;
};

// What initialize() found, valid after it succeeded.
struct ReaderResults
{
    QString clipName;
    QString tapeName;
    QString comment;
    QString scene;
    QString take;
    QString project;
    QDateTime creationDate;
    QDateTime modificationDate;
    Timecode startTimecode;
    QImage thumbnail;
    std::optional<VideoInfo> videoTrack;
    QList<AudioStreamInfo> audioTracks;
    // The tracks the file describes that the reader opened it without, each one sentence naming the
    // track, the file and why, fit to show beside the clip that plays without them.
    QStringList missingTracks;
    QList<DataInfo> dataTracks;
    QVariantMap metadata;
    std::optional<AspectRatio> displayAspectRatio;
};

// The one object through which media file sets are read: made by create() for the file set's
// container type, given its options, initialised once, then read. Used by one thread at a time.
class Reader
{
public:
    virtual ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // A reader for the file set's container type, chosen by type alone; a NullReader, whose
    // initialize() fails with the reason in errorString(), when no container fits. Never null.
    static std::unique_ptr<Reader> create(const MediaFileSet& fileSet);

    // Opens the file set; false when it cannot be read, with the reason in errorString().
    virtual bool initialize() = 0;
    // Why initialize() failed, one sentence a window or the scan can show ("no such file: …");
    // empty before initialize() and after it succeeded.
    QString errorString() const;
    virtual int setDecodeResolution(int level);
    virtual bool setDecodeQuality(int quality);
    // Refused once the video track is known.
    virtual bool setBitDepth(int bits);
    virtual bool setRawAudioPacking(const AudioPacking& packing);
    virtual bool useAudioFrames();

    ReaderOptions& options();
    const ReaderOptions& options() const;
    const ReaderResults& results() const;
    int bitDepth() const;
    // The packing asked for raw decoded audio when rawDecodedAudio is set, else the null packing.
    AudioPacking rawAudioPacking() const;
    // All the file's audio, decoded; null until initialised and for files without decodable audio.
    UncompressedAudioStream* outAudioStream() const;
    // The frames as the player reads them; null until initialised with video or asked for audio
    // frames.
    FrameStream* frameStream() const;
    // The decoded pictures; null until initialised with decodable video.
    PictureStream* pictureStream() const;

protected:
    Reader();
    ReaderResults& mutableResults();
    // Records why initialize() fails and returns false, so that a failure reads
    // `return fail(reason);`.
    bool fail(const QString& reason);
    void clearError();
    // Why a file set that a reader could not open failed, when nothing more exact is known: the
    // state of the primary file on disk (missing, unreadable, empty), else the type it was read as.
    static QString unreadableReason(const MediaFileSet& fileSet);
    void setOutAudioStream(std::unique_ptr<UncompressedAudioStream> stream);
    void setFrameStream(std::unique_ptr<FrameStream> stream);
    void setPictureStream(std::unique_ptr<PictureStream> stream);

private:
    class ReaderPrivate;
    std::unique_ptr<ReaderPrivate> d;
};

} // namespace Media
