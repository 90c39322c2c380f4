#pragma once

#include "media/audio/AudioEncoding.h"
#include "media/audio/AudioPacking.h"
#include "media/encoding/Encoding.h"
#include "media/format/AspectRatio.h"
#include "media/picture/ColorTable.h"
#include "media/stream/DescriptorBase.h"
#include "media/stream/MediaFileSet.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include <memory>
#include <optional>

namespace Media {

class AudioStream;
class DataStream;
class VideoStream;

// The options a reader hands to its container before the container initialises.
struct ContainerOptions
{
    bool acceptAnyMpeg4Part2 = false;
    bool allowUnindexed = false;
    bool searchBackWithoutSyncInfo = false;
    bool rawDecodedAudio = false;
};

// The base of every file-format reader: turns one media file set into video, audio and data
// streams and answers questions about the whole file. Construction reads nothing; initialize()
// opens the file and builds every stream, which the container owns until it is destroyed.
class Container
{
public:
    explicit Container(MediaFileSet fileSet);
    virtual ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Opens and parses the file; false when it cannot be read, with the reason in errorString()
    // where the container can name one.
    virtual bool initialize() = 0;
    // Why initialize() failed, one sentence a user can read; empty when the container named none.
    // A container that opens but holds nothing to decode (a folder without an image sequence) may
    // keep its reason here too, for the reader to give.
    QString errorString() const;
    // The tracks the file describes that initialize() opened the file without, each one sentence a
    // user can read naming the track, the file and why ("sound track 2 of clip.mxf cannot be read:
    // …"); empty when every described track is a stream.
    QStringList missingTracks() const;

    virtual int videoStreamCount() = 0;
    virtual int audioStreamCount() = 0;
    virtual int dataStreamCount() = 0;
    virtual VideoStream* videoStream(int index) = 0;
    virtual AudioStream* audioStream(int index) = 0;
    virtual DataStream* dataStream(int index) = 0;

    virtual int frameCount() = 0;
    // The next frame the container will deliver.
    virtual int pos() = 0;
    // Positions the video streams at the first packet of `frame`.
    virtual bool seek(int frame) = 0;
    virtual bool seekAudio(qint64 sample) = 0;
    virtual Encoding encoding() = 0;
    virtual AudioEncoding audioEncoding() = 0;
    // The palette of palette-coded video; the empty table otherwise.
    virtual ColorTable colorTable();
    virtual FrameRate frameRateAt(int frame);
    virtual FrameRate frameRate() = 0;

    virtual QString clipName() = 0;
    virtual QString tapeName() = 0;
    virtual QString comment() = 0;
    virtual QString scene();
    virtual QString take();
    virtual QString project();
    virtual QDateTime creationDate() = 0;
    virtual QDateTime modificationDate() = 0;
    virtual Timecode startTimecode() = 0;
    virtual std::optional<AspectRatio> displayAspectRatio() = 0;
    virtual QImage thumbnail();

    // The frame at which decoding must start to reach `frame`; absent when none can be named (the
    // frame lies in an incomplete group of pictures).
    virtual std::optional<int> gopStartToDecode(int frame) = 0;
    virtual int gopStartAtOrAfter(int frame) = 0;

    virtual QVariantMap metadata();
    virtual int setDecodeResolution(int level);
    virtual bool setDecodeQuality(int quality);
    virtual bool setBitDepth(int bits);
    virtual void setUseStartOffset(bool use);
    virtual bool setRawAudioPacking(const AudioPacking& packing);
    virtual bool hasVariableFrameDurations();
    virtual FrameRate averageFrameRate();
    // Frame and time in units of the frame rate's denominator, in 64 bits: a 32-bit product
    // overflows within a day of 30000/1001 material.
    virtual qint64 timeForFrame(int frame);
    virtual qint64 frameForTime(qint64 time);
    virtual std::optional<VideoDescriptor> videoDescriptor(int index);
    virtual std::optional<AudioDescriptor> audioDescriptor(int index);

    // The file set rebuilt from what the container keeps of it.
    MediaFileSet fileSet() const;
    // The video encoding is of the XDCAM family.
    bool hasXdcamEncoding();

    const ContainerOptions& options() const;
    void setOptions(const ContainerOptions& options);
    int bitDepth() const;
    AudioPacking rawAudioPacking() const;

protected:
    // Records why initialize() fails and returns false: `return fail(reason);`.
    bool fail(const QString& reason);
    // Keeps a described track that no stream reads, beside the warning that names it.
    void noteMissingTrack(const QString& reason);
    void clearMissingTracks();
    // The warning and the answer for a container that cannot seek its audio.
    bool refuseAudioSeek(const char* where, qint64 sample);

private:
    class ContainerPrivate;
    std::unique_ptr<ContainerPrivate> d;
};

} // namespace Media
