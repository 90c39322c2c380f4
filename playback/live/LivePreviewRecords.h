#pragma once

#include "media/audio/OwnedInterleavedAudio.h"
#include "media/picture/OwnedPicture.h"
#include "media/time/Timecode.h"

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <functional>
#include <memory>

class QIODevice;

namespace Playback {

class DrawnSizeHint;

// One frame as the record parser hands it to its store: the newest picture, the audio that came
// with the record (empty without) and the timecodes that were current.
struct LivePreviewFrame
{
    Media::OwnedPicture picture;
    Media::OwnedInterleavedAudio audio;
    Media::Timecode timecode;
    // The current timecode equalled the newest video part's.
    bool timecodesMatch = true;
};

// The bytes of one live preview stream that have arrived but not yet formed a whole record, and
// whether the stream is being skipped up to the sender's next "CLEAR" marker.
struct LivePreviewStream
{
    // Names the stream in warnings.
    QString name;
    QByteArray pending;
    bool discarding = false;
};

// Cuts the records of a live channel's two preview streams (pictures, sound) out of the bytes that
// arrive and turns them into frames: planar 4:2:2 (or bgra) pictures (for Motion JPEG at the shown size where
// that is smaller) of at most 1920 x 1080 and 16-bit interleaved sound. Every size the sender claims
// is checked before anything is allocated; a record that cannot be read whole within those limits
// makes the stream skip to the sender's next "CLEAR". One thread at a time.
class LivePreviewRecords
{
public:
    using StoreFrame = std::function<void(const LivePreviewFrame& frame)>;

    // Largest byte counts a record may claim.
    static constexpr int maxPictureBytes = 1920 * 1080 * 2;
    // A Motion JPEG or zlib packet of a picture may exceed the picture's own size a little.
    static constexpr int maxVideoDataBytes = maxPictureBytes + 65536;
    static constexpr int maxAudioDataBytes = 4 * 1024 * 1024;
    // Bytes a stream may hold back waiting for the rest of a record.
    static constexpr int maxPendingBytes = 16 * 1024 * 1024;

    // With an audio stream, frames are stored at the pace of its records; without, every video
    // part stores one.
    LivePreviewRecords(bool hasAudioStream, StoreFrame store);
    ~LivePreviewRecords();
    LivePreviewRecords(const LivePreviewRecords&) = delete;
    LivePreviewRecords& operator=(const LivePreviewRecords&) = delete;

    // Takes the bytes just read from a stream: a "CLEAR" after their first byte drops what was
    // pending before it; then every whole record is read and leaves the pending bytes.
    void parse(LivePreviewStream& stream, const QByteArray& bytes);
    // The same with the bytes the device has, read in behind the pending ones.
    void parse(LivePreviewStream& stream, QIODevice& device);

    // The size the pictures are shown at (device pixels; empty, the default, for their own size):
    // Motion JPEG pictures then decode at the smallest half, quarter or eighth of their size that
    // still fills it.
    void setShownSize(const QSize& size);
    // On, Motion JPEG pictures come converted to bgra (each chroma sample repeated over its pixels,
    // BT.601 YCbCr of the JPEG's levels to RGB) once, on the parsing thread, for a display that draws them
    // as they are; raw pictures, whole and drawn from one field, stay planar. Off (the default), every
    // picture is planar 4:2:2.
    void setBgraPictures(bool on);
    // With a hint (null, the default, for none), a Motion JPEG picture converted to bgra comes scaled
    // down to the size the hint says pictures of its decoded size are drawn at.
    void setDrawnSizeHint(const std::shared_ptr<const DrawnSizeHint>& hint);

    // The timecode of the newest audio part (of the newest video part without an audio stream).
    Media::Timecode currentTimecode() const;
    Media::Timecode videoTimecode() const;

private:
    // Reads every whole record at the front of the stream's pending bytes.
    void parsePending(LivePreviewStream& stream);

    class LivePreviewRecordsPrivate;
    std::unique_ptr<LivePreviewRecordsPrivate> d;
};

} // namespace Playback
