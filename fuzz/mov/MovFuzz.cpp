// The QuickTime and MP4 reader over a file's bytes: the atom walk, sample tables, fragments and a
// compressed movie header, then every stream's packets (H.264 and HEVC through their byte-stream
// converters) and the per-frame questions the container asks.
#include "FuzzSupport.h"
#include "media/reader/mov/AudioTrack.h"
#include "media/reader/mov/CaptionTrack.h"
#include "media/reader/mov/MovAudioStream.h"
#include "media/reader/mov/MovDataStream.h"
#include "media/reader/mov/MovVideoStream.h"
#include "media/reader/mov/MovXdcamExXml.h"
#include "media/reader/mov/Reader.h"
#include "media/reader/mov/TimecodeTrack.h"
#include "media/reader/mov/VideoTrack.h"

#include <QtCore/QBuffer>
#include <QtCore/QLoggingCategory>

namespace {

// Enough packets to reach fragments and edits, few enough to keep each input quick.
constexpr int maxMovPackets = 64;

void readMovPackets(Media::Stream& stream)
{
    for (int i = 0; i < maxMovPackets; ++i) {
        const Mem::Section data = stream.getData();
        if (data.length() == 0)
            return;
        const Mem::ReadAccess bytes = data.read();
        volatile uchar last = bytes.constData()[bytes.length() - 1];
        Q_UNUSED(last)
        stream.consume(data.length());
    }
}

void askFrames(const Mov::VideoTrack& track)
{
    const qint64 frames = qMin<qint64>(track.frameCount(), maxMovPackets);
    for (qint64 frame = 0; frame < frames; ++frame) {
        track.frameSyncType(frame);
        track.displayDelta(frame);
        track.sampleFrameRate(frame);
    }
    track.displayAspectRatio();
    track.getOrientation();
    track.averageFrameRate();
}

} // namespace

FUZZ_INITIALIZER(mov)(int*, char***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    return 0;
}

FUZZ_TARGET(mov)(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Mov::Reader reader(&buffer);
    reader.name();
    reader.comment();
    if (!reader.xml().isEmpty())
        Media::MovXdcamExXml(reader.xml()).startTimecode();
    for (Mov::VideoTrack* track : reader.videoTracks()) {
        askFrames(*track);
        Media::MovVideoStream stream(&buffer, track);
        stream.setAcceptAnyMpeg4Part2(true);
        QString reason;
        if (stream.initialize(&reason))
            readMovPackets(stream);
        stream.frameRate();
        stream.averageFrameRate();
    }
    for (Mov::AudioTrack* track : reader.audioTracks()) {
        Media::MovAudioStream stream(&buffer, track);
        stream.audioEncoding();
        readMovPackets(stream);
        // A seek inside the audio reads from the packets its coding decodes first.
        if (stream.seek(stream.indexCount() / 2 + 1)) {
            stream.takeSamplesBeforeSeekPoint();
            readMovPackets(stream);
        }
    }
    for (Mov::TimecodeTrack* track : reader.timecodeTracks())
        track->readTimecodeSample(&buffer, 0);
    for (Mov::CaptionTrack* track : reader.captionTracks()) {
        Media::MovDataStream stream(&buffer, track);
        for (int i = 0; i < maxMovPackets && !stream.readFrameData().isEmpty(); ++i) {}
    }
    return 0;
}
