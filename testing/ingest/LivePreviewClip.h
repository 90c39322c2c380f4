#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

namespace Testing {

// The pictures and sound a stand-in preview streamer sends: the media fixtures "live-1080.mjpeg"
// (1920 x 1080, 25 frames a second, the frame number burnt in), "live-1080.yuv" (ffmpeg's planar 4:2:2
// decode of it) and "live-tone.s16" (48 kHz 16-bit stereo, 440 Hz left and 660 Hz right), made once by
// testing/media/make-fixtures and loaded once per process. Frame n of a stream is clip frame
// n modulo frameCount(): the clip loops. Read-only once made; thread-safe.
class LivePreviewClip
{
public:
    static constexpr int width = 1920;
    static constexpr int height = 1080;
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;
    static constexpr int samplesPerFrame = sampleRate / 25;

    // The process's clip; null with the reason in `error` when the fixtures cannot be made or read.
    static std::shared_ptr<const LivePreviewClip> shared(QString* error);

    ~LivePreviewClip();
    LivePreviewClip(const LivePreviewClip&) = delete;
    LivePreviewClip& operator=(const LivePreviewClip&) = delete;

    int frameCount() const;
    // Frame n of the stream as one JPEG picture (4:2:2, full range).
    QByteArray jpeg(qint64 frame) const;
    // The same frame as ffmpeg decodes it, planar 4:2:2 (limited range): Y, then Cb, then Cr.
    QByteArray planar(qint64 frame) const;
    // Its planar decode in Qt's compressed-array form (made on first use, then kept).
    QByteArray compressedPlanar(qint64 frame) const;
    // The samples that go with frame n: samplesPerFrame interleaved stereo 16-bit little-endian samples.
    QByteArray sound(qint64 frame) const;
    // The whole tone, as the clip's length of samples.
    QByteArray tone() const;
    // The fixture paths, for the tests that decode them again with ffmpeg.
    static QString jpegPath();
    static QString planarPath();

private:
    LivePreviewClip();
    class LivePreviewClipPrivate;
    std::unique_ptr<LivePreviewClipPrivate> d;
};

} // namespace Testing
