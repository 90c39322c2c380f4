#include "media/reader/ffmpeg/AvFormatAudioStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/ffmpeg/AvFormatPacket.h"
#include "media/reader/ffmpeg/AvFormatVideoStream.h"
#include "media/values/SamplesPerFrame.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <cstring>
#include <utility>

namespace Media {

AvFormatAudioStream::AvFormatAudioStream(AvFormatContainer* container, AVStream* stream)
    : AvFormatStream(container, stream)
{
    // Sound read ahead of the pictures waits here, by bytes and not by packets: 6 144 000 bytes hold
    // 32 s of 48 kHz stereo PCM, 6 min of WMA or MP3, more than any writer puts between a sound and
    // its picture; a file past that loses its oldest sound with a warning. A reader of pictures only
    // holds no more.
    buffer().setByteLimit(6144000);
}

Mem::Section AvFormatAudioStream::getPacketByIndex(int index)
{
    return packetByIndex(index);
}

Mem::Section AvFormatAudioStream::getData()
{
    return nextData();
}

void AvFormatAudioStream::consume(int bytes)
{
    consumeBytes(bytes);
}

void* AvFormatAudioStream::codecContext()
{
    return codecParameters();
}

AudioEncoding AvFormatAudioStream::audioEncoding()
{
    const AVCodecID id = avStream()->codecpar->codec_id;
    switch (id) {
    case AV_CODEC_ID_PCM_S16LE:
        return AudioEncoding::pcm16le();
    case AV_CODEC_ID_PCM_S16BE:
        return AudioEncoding::pcm16be();
    case AV_CODEC_ID_PCM_ALAW:
        return AudioEncoding::alaw();
    case AV_CODEC_ID_PCM_S32LE:
        return AudioEncoding::pcm32le();
    case AV_CODEC_ID_PCM_S32BE:
        return AudioEncoding::pcm32be();
    case AV_CODEC_ID_PCM_S24LE:
        return AudioEncoding::pcm24le();
    case AV_CODEC_ID_PCM_S24BE:
        return AudioEncoding::pcm24be();
    case AV_CODEC_ID_MP3:
        return AudioEncoding::mp3();
    case AV_CODEC_ID_AAC:
        return AudioEncoding::aac();
    case AV_CODEC_ID_WMAV2:
        return AudioEncoding::wma();
    default:
        qCWarning(lcReader) << "AvFormatAudioStream: don't know codec" << int(id);
        return AudioEncoding::unknown();
    }
}

int AvFormatAudioStream::channelCount()
{
    return avStream()->codecpar->ch_layout.nb_channels;
}

int AvFormatAudioStream::channelCountInStream()
{
    return channelCount();
}

int AvFormatAudioStream::frequency()
{
    return avStream()->codecpar->sample_rate;
}

std::optional<qint64> AvFormatAudioStream::sampleCount()
{
    return std::nullopt;
}

qint64 AvFormatAudioStream::takeSamplesBeforeSeekPoint()
{
    const std::optional<qint64> seekPoint = std::exchange(m_chunkBeforeSeekPoint, std::nullopt);
    if (seekPoint && nextData().length() > 0) {
        const auto* packet = dynamic_cast<const AvFormatPacket*>(buffer().packet(buffer().current()));
        const AVStream* sound = avStream();
        const int rate = sound->codecpar->sample_rate;
        if (packet && rate > 0 && packet->avPacket()->pts != AV_NOPTS_VALUE) {
            const qint64 firstSample = sound->start_time == AV_NOPTS_VALUE ? 0 : sound->start_time;
            const qint64 packetStart
                = av_rescale_q(packet->avPacket()->pts - firstSample, sound->time_base, AVRational{1, rate})
                + startAfterFirstPicture();
            if (packetStart < *seekPoint)
                m_samplesBeforeSeekPoint += *seekPoint - packetStart;
        }
    }
    return std::exchange(m_samplesBeforeSeekPoint, 0);
}

qint64 AvFormatAudioStream::takeSilenceBeforeSeekPoint()
{
    return std::exchange(m_silenceBeforeSeekPoint, 0);
}

void AvFormatAudioStream::seeked(int frame)
{
    const qint64 start = startAfterFirstPicture();
    m_samplesBeforeSeekPoint = frame == 0 && start < 0 ? -start : 0;
    // A seek to a frame before the sound starts reads the sound's first packet next.
    const qint64 seekPoint = SamplesPerFrame(container()->frameRate(), frequency()).firstSampleOfFrame(frame);
    m_silenceBeforeSeekPoint = qMax<qint64>(0, start - seekPoint);
    // AVI lands each stream on the chunk that holds the time sought, whose sound starts before the
    // frame's first sample.
    m_chunkBeforeSeekPoint.reset();
    if (frame > 0 && std::strcmp(container()->formatContext()->iformat->name, "avi") == 0)
        m_chunkBeforeSeekPoint = seekPoint;
}

qint64 AvFormatAudioStream::startAfterFirstPicture() const
{
    const auto* video = dynamic_cast<const AvFormatVideoStream*>(container()->videoStream(0));
    const AVStream* picture = video ? video->avStream() : nullptr;
    const AVStream* sound = avStream();
    const int rate = sound->codecpar->sample_rate;
    if (!picture || rate <= 0 || picture->start_time == AV_NOPTS_VALUE || sound->start_time == AV_NOPTS_VALUE)
        return 0;
    const AVRational perSample{1, rate};
    const qint64 start = av_rescale_q(sound->start_time, sound->time_base, perSample)
        - av_rescale_q(picture->start_time, picture->time_base, perSample);
    const AVRational frameRate = picture->r_frame_rate;
    const qint64 twoFrames = frameRate.num > 0 && frameRate.den > 0
        ? av_rescale(2 * qint64(rate), frameRate.den, frameRate.num)
        : rate / 10;
    if (qAbs(start) < twoFrames)
        return 0;
    const auto lengthOf = [&perSample, this](const AVStream* stream) {
        return stream->duration != AV_NOPTS_VALUE && stream->duration > 0
            ? av_rescale_q(stream->duration, stream->time_base, perSample)
            : av_rescale_q(container()->formatContext()->duration, AV_TIME_BASE_Q, perSample);
    };
    // Sound that ends before the pictures start, or starts after they end, keeps a clock of its own.
    const qint64 length = start < 0 ? lengthOf(sound) : lengthOf(picture);
    return length > 0 && qAbs(start) < length ? start : 0;
}

} // namespace Media
