/*
 * Decodes compressed or packed audio packets with libavcodec and keeps the samples in two parallel
 * buffers, one in 16-bit form and one in a form closer to the decoder's own precision.
 * initialize() opens the codec and fixes both formats. decodeData() and flush() feed the codec and
 * let receiveFrames() collect and convert what comes out; read() then copies from both buffers at
 * a shared position. After flush() no more packets are taken until reset().
 */
#include "media/reader/decoding/ffmpeg/AvCodecAudioDecoder.h"

#include "core/async/FfmpegGlobalInitLock.h"
#include "media/reader/decoding/AudioReads.h"
#include "media/reader/decoding/DecoderLogging.h"

#include <QtCore/QMutexLocker>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace Media {

namespace AvCodecAudio {

// Decoded samples waiting to be read; a stream whose packets decode to more is broken.
constexpr qint64 MaxPendingAudioBytes = 64 << 20;

AVCodecID avCodecForAudioEncoding(const AudioEncoding& encoding)
{
    if (encoding.family() == AudioEncoding::Alac)
        return AV_CODEC_ID_ALAC;
    if (encoding.family() == AudioEncoding::DvdLpcm)
        return AV_CODEC_ID_PCM_DVD;
    return AV_CODEC_ID_NONE;
}

// The packed sample format the raw form keeps, and its packing.
AVSampleFormat rawSampleFormat(AVSampleFormat decoded)
{
    // Planar formats are first mapped to their interleaved twin, so S32P gives S32. Formats
    // outside the list, such as U8P, are widened or converted to S16.
    const AVSampleFormat packed = av_get_packed_sample_fmt(decoded);
    switch (packed) {
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_S64:
        return packed;
    default:
        return AV_SAMPLE_FMT_S16;
    }
}

// Has to cover each format rawSampleFormat() can return; one missing here would be announced as
// le16 while the buffer holds something else.
AudioPacking packingOfSampleFormat(AVSampleFormat format)
{
    switch (format) {
    case AV_SAMPLE_FMT_S32:
        return AudioPacking::le32();
    case AV_SAMPLE_FMT_FLT:
        return AudioPacking::le32float();
    case AV_SAMPLE_FMT_DBL:
        return AudioPacking::le64float();
    case AV_SAMPLE_FMT_S64:
        return AudioPacking::le64();
    default:
        return AudioPacking::le16();
    }
}

// One libswresample conversion of the decoder's frames to a packed format, same rate and channels.
class AudioFrameConverter
{
public:
    explicit AudioFrameConverter(AVSampleFormat out)
        : m_out(out)
    {}
    ~AudioFrameConverter()
    {
        swr_free(&m_context);
        av_channel_layout_uninit(&m_layout);
    }
    AudioFrameConverter(const AudioFrameConverter&) = delete;
    AudioFrameConverter& operator=(const AudioFrameConverter&) = delete;

    // Appends the frame's samples to `to`; false when the conversion cannot be set up or fails.
    bool append(const AVFrame* frame, QByteArray& to)
    {
        if (!prepare(frame))
            return false;
        const int channels = frame->ch_layout.nb_channels;
        // Alignment 1 means no padding, so frames lie back to back: 1024 stereo frames in S16 give
        // 1024 * 2 * 2 = 4096 bytes.
        const int bytes = av_samples_get_buffer_size(nullptr, channels, frame->nb_samples, m_out, 1);
        if (bytes <= 0)
            return false;
        const int at = to.size();
        to.resize(at + bytes);
        // Taken after the resize, which may move the buffer.
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(to.data() + at)};
        // Input and output rate are equal, so as many frames should come out as went in and the
        // output room is sized for exactly that.
        const int frames = swr_convert(m_context, planes, frame->nb_samples,
                                       const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        const int kept = frames > 0 ? av_samples_get_buffer_size(nullptr, channels, frames, m_out, 1) : 0;
        // Cuts the buffer back to what was really written, down to the old size when the
        // conversion failed.
        to.resize(at + qMax(kept, 0));
        return frames == frame->nb_samples;
    }

private:
    bool prepare(const AVFrame* frame)
    {
        // The context is reused while format, rate and layout stay the same. A comparison that
        // fails returns a negative value, which counts as different and leads to a rebuild.
        if (m_context && m_format == frame->format && m_rate == frame->sample_rate
            && !av_channel_layout_compare(&m_layout, &frame->ch_layout))
            return true;
        swr_free(&m_context);
        av_channel_layout_uninit(&m_layout);
        if (av_channel_layout_copy(&m_layout, &frame->ch_layout) < 0)
            return false;
        m_format = frame->format;
        m_rate = frame->sample_rate;
        if (swr_alloc_set_opts2(&m_context, &m_layout, m_out, m_rate, &m_layout, AVSampleFormat(m_format), m_rate, 0,
                                nullptr)
                < 0
            || swr_init(m_context) < 0) {
            // With the context null again, the next frame cannot take the shortcut above and tries
            // the setup anew.
            swr_free(&m_context);
            return false;
        }
        return true;
    }

    AVSampleFormat m_out;
    SwrContext* m_context = nullptr;
    AVChannelLayout m_layout{};
    int m_format = -1;
    int m_rate = 0;
};

} // namespace AvCodecAudio

class AvCodecAudioDecoder::AvCodecAudioDecoderPrivate
{
public:
    ~AvCodecAudioDecoderPrivate()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        // Closing the codec takes the same lock as opening it in initialize().
        QMutexLocker locker(ffmpegGlobalInitLock());
        avcodec_free_context(&context);
    }

    // Takes every frame libavcodec has ready.
    void receiveFrames();
    // Two bytes per S16 sample: a stereo frame is 4 bytes here, and 8 in the raw buffer when that
    // is S32.
    int frameBytes() const { return 2 * channels; }
    int rawFrameBytes() const { return av_get_bytes_per_sample(rawFormat) * channels; }

    AudioEncoding encoding;
    QByteArray config;
    int channels = 0;
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVSampleFormat rawFormat = AV_SAMPLE_FMT_S16;
    std::unique_ptr<AvCodecAudio::AudioFrameConverter> toDecoded;
    std::unique_ptr<AvCodecAudio::AudioFrameConverter> toRaw;
    QByteArray decoded;
    // Holds the same frames as `decoded` in `rawFormat`. Both buffers must always grow and shrink
    // by the same number of frames, because one read position serves both.
    QByteArray raw;
    // Frames of `decoded` and `raw` already read.
    int readFrames = 0;
    // Set by flush() and cleared by reset(). libavcodec accepts no packets once draining has
    // begun, until its buffers are flushed.
    bool drained = false;
};

void AvCodecAudioDecoder::AvCodecAudioDecoderPrivate::receiveFrames()
{
    // Read samples leave the buffers before more come in.
    if (readFrames > 0) {
        // The same frames are cut from both buffers although their byte counts differ: 100 stereo
        // frames read are 400 bytes here and 800 in an S32 raw buffer.
        decoded.remove(0, readFrames * frameBytes());
        raw.remove(0, readFrames * rawFrameBytes());
        readFrames = 0;
    }
    for (;;) {
        const int result = avcodec_receive_frame(context, frame);
        // The two normal ends: the codec wants another packet, or it has been drained completely.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        if (result < 0) {
            qCWarning(lcDecoder) << "AvCodecAudioDecoder: decoding failed" << result;
            return;
        }
        const int decodedBefore = decoded.size();
        const int rawBefore = raw.size();
        // A frame with another channel count would break the fixed bytes-per-frame arithmetic used
        // for positions and counts, so it is dropped whole.
        if (frame->ch_layout.nb_channels != channels) {
            qCWarning(lcDecoder) << "AvCodecAudioDecoder: dropping a frame of" << frame->ch_layout.nb_channels
                                 << "channels in a stream of" << channels;
        } else if (decodedBefore + rawBefore > AvCodecAudio::MaxPendingAudioBytes) {
            // The limit is tested against what was waiting before this frame, so the buffers can
            // pass 64 MiB by one frame's worth.
            qCWarning(lcDecoder) << "AvCodecAudioDecoder: dropping a frame: too many samples waiting";
        } else if (!toDecoded->append(frame, decoded) || !toRaw->append(frame, raw)) {
            qCWarning(lcDecoder) << "AvCodecAudioDecoder: can't convert a frame of sample format" << frame->format;
            // The first conversion may have succeeded when the second fails; resetting both keeps
            // the buffers in step.
            decoded.resize(decodedBefore);
            raw.resize(rawBefore);
        }
        av_frame_unref(frame);
    }
}

AvCodecAudioDecoder::AvCodecAudioDecoder(const AudioEncoding& encoding, int frequency, int channels,
                                         const QByteArray& config)
    : AudioDecoder(frequency, channels)
    , d(std::make_unique<AvCodecAudioDecoderPrivate>())
{
    // Only stores the parameters. The codec is opened in initialize(), where a failure can be
    // reported.
    d->encoding = encoding;
    d->config = config;
    d->channels = channels;
}

AvCodecAudioDecoder::~AvCodecAudioDecoder() = default;

bool AvCodecAudioDecoder::handles(const AudioEncoding& encoding)
{
    return AvCodecAudio::avCodecForAudioEncoding(encoding) != AV_CODEC_ID_NONE;
}

int AvCodecAudioDecoder::initialize()
{
    const AVCodec* codec = avcodec_find_decoder(AvCodecAudio::avCodecForAudioEncoding(d->encoding));
    if (!codec) {
        qCWarning(lcDecoder) << "AvCodecAudioDecoder: no decoder for" << d->encoding.internalName();
        return InitFailed;
    }
    if (channelCount() <= 0 || frequency() <= 0) {
        qCWarning(lcDecoder) << "AvCodecAudioDecoder:" << channelCount() << "channels at" << frequency() << "Hz";
        return InitFailed;
    }
    d->context = avcodec_alloc_context3(codec);
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    if (!d->context || !d->frame || !d->packet)
        return InitFailed;
    // These fields have to be set before avcodec_open2(), since a decoder may read them while
    // opening; for headerless data they are its only description of the stream.
    d->context->sample_rate = frequency();
    av_channel_layout_default(&d->context->ch_layout, channelCount());
    d->context->bits_per_coded_sample = d->encoding.bits();
    d->context->thread_count = 1;
    if (!d->config.isEmpty()) {
        // libavcodec requires zeroed padding after the extradata because its readers may run past
        // the end. The buffer comes from av_mallocz since the context owns it and frees it with
        // the libav allocator.
        d->context->extradata
            = static_cast<uint8_t*>(av_mallocz(size_t(d->config.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!d->context->extradata)
            return InitFailed;
        std::memcpy(d->context->extradata, d->config.constData(), size_t(d->config.size()));
        d->context->extradata_size = d->config.size();
    }
    int result = 0;
    {
        // The lock covers only the opening and is released before the result is examined.
        QMutexLocker locker(ffmpegGlobalInitLock());
        result = avcodec_open2(d->context, codec, nullptr);
    }
    if (result < 0) {
        qCWarning(lcDecoder) << "AvCodecAudioDecoder: can't open the" << d->encoding.internalName() << "decoder"
                             << result;
        return InitFailed;
    }
    // A decoder that learns its sample format from each packet's header (DVD LPCM) names none yet:
    // the stream's bits tell it.
    const AVSampleFormat format = d->context->sample_fmt != AV_SAMPLE_FMT_NONE ? d->context->sample_fmt
        : d->encoding.bits() > 16                                              ? AV_SAMPLE_FMT_S32
                                                                               : AV_SAMPLE_FMT_S16;
    // Fixed from here on: frames arriving in another format are converted to this one. A decoder
    // that reports S32P gets S32, and one that names no format gets S32 for 24-bit audio and S16
    // for 16-bit.
    d->rawFormat = AvCodecAudio::rawSampleFormat(format);
    d->toDecoded = std::make_unique<AvCodecAudio::AudioFrameConverter>(AV_SAMPLE_FMT_S16);
    d->toRaw = std::make_unique<AvCodecAudio::AudioFrameConverter>(d->rawFormat);
    setInitialised(true);
    return InitReady;
}

// Drops the samples waiting to be read along with the codec's internal state. Flushing the codec's
// buffers also ends draining, so packets are accepted again.
void AvCodecAudioDecoder::reset()
{
    d->decoded.clear();
    d->raw.clear();
    d->readFrames = 0;
    d->drained = false;
    if (d->context)
        avcodec_flush_buffers(d->context);
}

void AvCodecAudioDecoder::flush()
{
    if (!d->context || d->drained)
        return;
    d->drained = true;
    // A null packet starts draining, and the codec then hands out the frames it was still holding
    // back. Those stay readable after the flush.
    if (avcodec_send_packet(d->context, nullptr) >= 0)
        d->receiveFrames();
}

// Describes the raw buffer, not the 16-bit one. Before initialize() has settled the format it
// answers with le16.
AudioSpec AvCodecAudioDecoder::inputSpec()
{
    return AudioSpec(AvCodecAudio::packingOfSampleFormat(d->rawFormat), frequency(), channelCount());
}

// Returns the whole length even for a packet the codec refuses, so the caller moves past bad data.
// 0 means that nothing was taken: empty input, no context, draining begun or no memory.
int AvCodecAudioDecoder::decodeData(const Mem::Section& packet)
{
    const Mem::ReadAccess in = packet.read();
    if (!in || in.length() <= 0 || !d->context || d->drained)
        return 0;
    av_packet_unref(d->packet);
    // The packet is copied because av_new_packet() provides the padding behind the data that
    // libavcodec needs.
    if (av_new_packet(d->packet, in.length()) < 0)
        return 0;
    std::memcpy(d->packet->data, in.constData(), size_t(in.length()));
    const int result = avcodec_send_packet(d->context, d->packet);
    if (result < 0)
        qCWarning(lcDecoder) << "AvCodecAudioDecoder: packet of" << in.length() << "bytes refused" << result;
    else
        d->receiveFrames();
    return in.length();
}

int AvCodecAudioDecoder::samplesAvailableCount()
{
    // Counts frames, not single samples: 4096 bytes of stereo are 1024 frames, and with 100 read
    // 924 remain. The channel count must be above zero, which initialize() checks.
    return d->decoded.size() / d->frameBytes() - d->readFrames;
}

void AvCodecAudioDecoder::read(const InterleavedAudio& decoded, const InterleavedAudio& raw)
{
    InterleavedAudio out = decoded;
    InterleavedAudio rawOut = raw;
    const int frames = limitAudioRead(out, rawOut, samplesAvailableCount(),
                                      "AvCodecAudioDecoder::read: more samples asked for than decoded");
    if (frames <= 0)
        return;
    // Returning before the position moves leaves the samples available for a later read.
    if (out.packing() != AudioPacking::le16() || out.channels() != channelCount()) {
        qCWarning(lcDecoder) << "AvCodecAudioDecoder::read: can't decode into" << out.packing() << "with"
                             << out.channels() << "channels";
        return;
    }
    const auto copyFrames = [frames](const InterleavedAudio& to, const QByteArray& from, int frameBytes, int first) {
        Mem::Section section = to.section();
        const Mem::WriteAccess write = section.write();
        // Computed in 64 bits so that a large frame count cannot overflow int.
        const qint64 bytes = qint64(frames) * frameBytes;
        if (!write || write.length() < bytes) {
            qCWarning(lcDecoder) << "AvCodecAudioDecoder::read: buffer is too small";
            return;
        }
        std::memcpy(write.data(), from.constData() + qint64(first) * frameBytes, size_t(bytes));
    };
    copyFrames(out, d->decoded, d->frameBytes(), d->readFrames);
    // The raw copy is optional: without a raw buffer, or with one of another packing or channel
    // count, only the 16-bit samples are delivered.
    if (!rawOut.isNull() && rawOut.sampleCount() > 0
        && rawOut.packing() == AvCodecAudio::packingOfSampleFormat(d->rawFormat) && rawOut.channels() == channelCount())
        copyFrames(rawOut, d->raw, d->rawFrameBytes(), d->readFrames);
    // Advances the position for both buffers, also when no raw copy was made. The bytes themselves
    // are removed at the start of the next receiveFrames().
    d->readFrames += frames;
}

} // namespace Media
