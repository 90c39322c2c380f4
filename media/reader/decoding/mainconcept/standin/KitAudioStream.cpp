/*
 * Implements the kit's audio streams over libavcodec and libswresample, behind the function
 * pointers of a C record. Bytes enter through copyBytes(), are cut into coded frames where the
 * kind needs it, and pass decodeCodedFrame(), receiveFrames() and appendDecoded() into the pending
 * buffer. Everything else goes through auxInfo(): initialisation, settings, headers and the status
 * request that moves waiting audio to the caller. AAC and WMA need their initialisation request
 * before the first feed, while MPEG audio opens its decoder on the first frame and Dolby at
 * creation.
 */
#include "core/async/FfmpegGlobalInitLock.h"
#include "media/reader/decoding/mainconcept/standin/mcaudiodecoders.h"

#include <QtCore/QMutexLocker>

extern "C" {
#include <libavcodec/ac3_parser.h>
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Media::Kit {

namespace {

using KitAudioPrint = void (*)(void*, const char*, ...);
// Positions in the caller's callback table: the warning printer is entry 8 and gets entry 0 as its
// first argument.
constexpr size_t kitAudioWarningEntry = 8;
constexpr size_t kitCallbackEntries = 28;
// Sizes of the records the decoders send with PARSE_INIT and INIT_FRAME_PARSER.
constexpr uint32_t aacFrameParserRecordBytes = 128;
constexpr uint32_t mpaInitRecordBytes = 72;
constexpr uint32_t wmaInitRecordBytes = 4064;
constexpr uint32_t waveFormatBytes = 18;
// Decoded audio that no one takes is dropped beyond this, so hostile input cannot grow it.
constexpr size_t maxPendingBytes = 1 << 22;

// The kind decides how input is cut into frames, when the decoder opens and which requests are
// answered.
enum class KitAudioKind { Aac, Mpa, Wma, Ddp };

// Reading byte by byte needs no alignment and gives the same value on any host.
uint16_t kitLe16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t kitLe32(const uint8_t* p)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the
    // sign of an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The Dolby audio coding mode of a decoded layout (its channels without the LFE).
int32_t dolbyChannelMode(const AVChannelLayout& layout)
{
    const bool lfe = av_channel_layout_index_from_channel(&layout, AV_CHAN_LOW_FREQUENCY) >= 0;
    const bool centre = av_channel_layout_index_from_channel(&layout, AV_CHAN_FRONT_CENTER) >= 0;
    // 5.1 has 6 channels, 5 of them main ones, and gives mode 7. With 3 or 4 main channels the
    // centre decides between a front of three and a front of two. Other counts, such as the 7 of a
    // 7.1 layout, have no mode and give -1.
    const int main = layout.nb_channels - (lfe ? 1 : 0);
    switch (main) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return centre ? 3 : 4;
    case 4:
        return centre ? 5 : 6;
    case 5:
        return 7;
    default:
        return -1;
    }
}

// One audio decoder of the kit: a buffer stream over a libavcodec decoder and libswresample.
// Every feed decodes what it can; the audio it gives waits for the next status request, which
// writes as much as fits into the caller's output record. Audio that no status request reported
// before the next feed is overwritten by it, as the kit writes each feed's output afresh.
struct KitAudioStream
{
    bufstream_tt stream; // first, so that the kit's stream pointer is the object's
    KitAudioKind kind = KitAudioKind::Aac;
    // Borrowed and read again on later calls, so the caller's table has to outlive the stream.
    void** callbacks = nullptr;
    // Null until a decoder has been opened.
    AVCodecContext* context = nullptr;
    // Set for MPEG audio alone; its presence makes copyBytes() cut the input into frames.
    AVCodecParserContext* parser = nullptr;
    // The MPEG audio parser cuts the byte stream into frames; the codec is opened for the first
    // frame's layer.
    AVCodecContext* parseContext = nullptr;
    // A member so that its memory is reused from one parser step to the next.
    std::vector<uint8_t> paddedInput;
    // Dolby bytes not yet decoded: a frame is decoded once all of it is here.
    std::vector<uint8_t> dolbyInput;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* resampler = nullptr;
    // This and the next three fields record what the resampler was built for, so that a change in
    // the decoded frames is noticed.
    AVChannelLayout resamplerIn{};
    AVChannelLayout resamplerOut{};
    int resamplerRate = 0;
    int resamplerFormat = -1;
    // Converted, interleaved audio not yet written to the caller, at most maxPendingBytes of it.
    std::vector<uint8_t> pending;
    // True once a status request has written audio since the last feed. What is left in pending
    // then survives the next feed instead of being cleared.
    bool reported = false;
    // Raised while decoding and lowered by the next status request.
    bool errorEvent = false;
    // The caller's record, borrowed. Its bfr_size is the room on the way in and the number of
    // bytes written on the way out.
    aud_output_tt* output = nullptr;
    bool headerMode = false;
    bool haveHeader = false;
    // GET_AUDIO_HEADER gives out the address of this header or the Dolby one, so neither may be
    // used after the stream is freed.
    aud_header_tt header{};
    ddp_frame_header_tt ddpHeader{};
    ddp_settings_tt settings{};
    ddp_production_info_tt production{};

    ~KitAudioStream()
    {
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerIn);
        av_channel_layout_uninit(&resamplerOut);
        // The calls below accept null, which lets createKitAudioStream() delete a stream that was
        // only partly built.
        QMutexLocker locker(ffmpegGlobalInitLock());
        av_parser_close(parser);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avcodec_free_context(&parseContext);
    }

    void warn(const char* text, int code)
    {
        if (!callbacks || !callbacks[kitAudioWarningEntry])
            return;
        char message[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, message, sizeof(message));
        // The text goes in as an argument and not as the format, so a percent sign in it is
        // printed as it stands.
        reinterpret_cast<KitAudioPrint>(callbacks[kitAudioWarningEntry])(callbacks[0], "%s: %s", text, message);
    }

    // Opens the decoder; the stream's rate, channels, block alignment, bit rate and extra data
    // where the caller's records give them.
    bool openDecoder(AVCodecID id, int rate, int channels, int blockAlign = 0, int64_t bitRate = 0,
                     const uint8_t* extraData = nullptr, int extraSize = 0)
    {
        // The lock is taken here, and the callers do not hold it at that point:
        // createKitAudioStream() closes its own locked block first.
        QMutexLocker locker(ffmpegGlobalInitLock());
        // The earlier decoder is given up before the new one is tried, so a failed call does not
        // bring it back.
        avcodec_free_context(&context);
        const AVCodec* codec = avcodec_find_decoder(id);
        context = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!context)
            return false;
        // Zero means not known: the field is left for the decoder to fill from the bitstream.
        if (rate > 0)
            context->sample_rate = rate;
        if (channels > 0)
            av_channel_layout_default(&context->ch_layout, channels);
        context->block_align = blockAlign;
        context->bit_rate = bitRate;
        if (extraData && extraSize > 0) {
            // libavcodec wants extra data from its own allocator with zeroed padding behind it,
            // and frees it with the context.
            context->extradata = static_cast<uint8_t*>(av_mallocz(size_t(extraSize) + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!context->extradata)
                return false;
            std::memcpy(context->extradata, extraData, size_t(extraSize));
            context->extradata_size = extraSize;
        }
        if (avcodec_open2(context, codec, nullptr) < 0) {
            avcodec_free_context(&context);
            return false;
        }
        return true;
    }

    // The sample format the caller asked for: 16-bit for every decoder but Dolby's, whose settings
    // record chooses.
    AVSampleFormat outputFormat() const
    {
        if (kind != KitAudioKind::Ddp)
            return AV_SAMPLE_FMT_S16;
        switch (settings.output_word_size) {
        case DDP_OPT_FP_PCM_SAMPLES:
            return AV_SAMPLE_FMT_FLT;
        case DDP_OPT_DFP_PCM_SAMPLES:
            return AV_SAMPLE_FMT_DBL;
        // libavutil has no packed 24-bit format, so 24-bit output is converted to 32 bits and cut
        // down in appendDecoded().
        case DDP_OPT_24B_PCM_SAMPLES:
        case DDP_OPT_32B_PCM_SAMPLES:
            return AV_SAMPLE_FMT_S32;
        // Byte-swapped 16-bit output lands here too; the swap follows in appendDecoded().
        default:
            return AV_SAMPLE_FMT_S16;
        }
    }

    int outputChannels(int decoded) const
    {
        // Only Dolby output can be remixed. A requested count of 0 or above 8 keeps the decoded
        // one.
        if (kind != KitAudioKind::Ddp || settings.output_num_channels == 0 || settings.output_num_channels > 8)
            return decoded;
        return settings.output_num_channels;
    }

    // The size as delivered: 3 for 24-bit output, although the resampler writes 4.
    int outputBytesPerSample() const
    {
        if (kind == KitAudioKind::Ddp && settings.output_word_size == DDP_OPT_24B_PCM_SAMPLES)
            return 3;
        return av_get_bytes_per_sample(outputFormat());
    }

    // Keeps the current resampler while the frame's rate, sample format and both layouts stay the
    // same, and builds a new one when they change. Input and output rate are equal, so it converts
    // format and channels but not the rate.
    bool prepareResampler(const AVFrame* decoded)
    {
        AVChannelLayout in{};
        // A frame may state no more than a channel count. The resampler needs a layout, so the
        // default for that count is assumed, stereo for 2.
        if (decoded->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&in, decoded->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&in, &decoded->ch_layout) < 0)
            return false;
        AVChannelLayout out{};
        const int channels = outputChannels(in.nb_channels);
        if (channels == in.nb_channels)
            av_channel_layout_copy(&out, &in);
        else
            av_channel_layout_default(&out, channels);
        const bool same = resampler && resamplerRate == decoded->sample_rate && resamplerFormat == decoded->format
            && !av_channel_layout_compare(&in, &resamplerIn) && !av_channel_layout_compare(&out, &resamplerOut);
        if (same) {
            av_channel_layout_uninit(&in);
            av_channel_layout_uninit(&out);
            return true;
        }
        swr_free(&resampler);
        av_channel_layout_uninit(&resamplerIn);
        av_channel_layout_uninit(&resamplerOut);
        // Plain copies pass both layouts on to the members, which release them later; the locals
        // must not be released here as they are on the early return.
        resamplerIn = in;
        resamplerOut = out;
        resamplerRate = decoded->sample_rate;
        resamplerFormat = decoded->format;
        if (swr_alloc_set_opts2(&resampler, &resamplerOut, outputFormat(), resamplerRate, &resamplerIn,
                                AVSampleFormat(resamplerFormat), resamplerRate, 0, nullptr)
                < 0
            || swr_init(resampler) < 0) {
            // With no resampler left, the next frame cannot match the stored layouts and tries to
            // build one again.
            swr_free(&resampler);
            return false;
        }
        return true;
    }

    void noteHeader(const AVFrame* decoded, int frameBytes)
    {
        // Read from resamplerOut, so prepareResampler() has to come first. The headers describe
        // the channels as delivered, which may differ from the coded ones.
        const int channels = resamplerOut.nb_channels;
        header.sample_rate = decoded->sample_rate;
        header.bits_per_sample = 16;
        header.channels = channels;
        ddpHeader.sample_rate = decoded->sample_rate;
        ddpHeader.sample_rate_code = decoded->sample_rate == 48000 ? 0
            : decoded->sample_rate == 44100                        ? 1
            : decoded->sample_rate == 32000                        ? 2
                                                                   : 3;
        ddpHeader.channel_mode = dolbyChannelMode(resamplerOut);
        ddpHeader.lfe_channel = av_channel_layout_index_from_channel(&resamplerOut, AV_CHAN_LOW_FREQUENCY) >= 0;
        ddpHeader.bytes_per_sample = outputBytesPerSample();
        ddpHeader.sample_size = 8 * ddpHeader.bytes_per_sample;
        // libavcodec keeps the bit rate in 64 bits, so it is capped before it goes into the 32-bit
        // field.
        ddpHeader.bit_rate = int32_t(std::min<int64_t>(context->bit_rate, INT32_MAX));
        ddpHeader.channels = channels;
        ddpHeader.samples_per_frame = decoded->nb_samples;
        ddpHeader.bytes_per_frame = frameBytes;
        haveHeader = true;
    }

    void appendDecoded(const AVFrame* decoded, int frameBytes)
    {
        if (decoded->nb_samples <= 0 || decoded->sample_rate <= 0 || !prepareResampler(decoded)) {
            errorEvent = true;
            return;
        }
        // The Dolby header follows each frame, while the other kinds keep the header of their
        // first one.
        if (!haveHeader || kind == KitAudioKind::Ddp)
            noteHeader(decoded, frameBytes);
        const AVSampleFormat format = outputFormat();
        const int channels = resamplerOut.nb_channels;
        // An alignment of 1 means no padding: 1536 stereo samples of 16 bits take 6144 bytes.
        const int converted = av_samples_get_buffer_size(nullptr, channels, decoded->nb_samples, format, 1);
        // A frame that would pass the limit is left out whole, not cut.
        if (converted <= 0 || pending.size() + size_t(converted) > maxPendingBytes) {
            errorEvent = true;
            return;
        }
        std::vector<uint8_t> samples(static_cast<size_t>(converted));
        // One plane is enough because the formats of outputFormat() are all interleaved.
        uint8_t* planes[1] = {samples.data()};
        const int frames = swr_convert(resampler, planes, decoded->nb_samples,
                                       const_cast<const uint8_t**>(decoded->extended_data), decoded->nb_samples);
        if (frames <= 0)
            return;
        const size_t count = size_t(frames) * size_t(channels);
        // Little-endian samples lose their lowest byte: sample 1 lies in bytes 4 to 7, and bytes 5
        // to 7 are kept.
        if (kind == KitAudioKind::Ddp && settings.output_word_size == DDP_OPT_24B_PCM_SAMPLES) {
            // The top three bytes of each 32-bit sample.
            for (size_t i = 0; i < count; ++i)
                pending.insert(pending.end(), samples.begin() + long(4 * i + 1), samples.begin() + long(4 * i + 4));
            return;
        }
        // Counted from the frames the resampler gave, which may be fewer than it was offered.
        const size_t bytes = count * size_t(av_get_bytes_per_sample(format));
        if (kind == KitAudioKind::Ddp && settings.output_word_size == DDP_OPT_SI_SWAP_PCM_SAMPLES) {
            for (size_t i = 0; i + 1 < bytes; i += 2)
                std::swap(samples[i], samples[i + 1]);
        }
        pending.insert(pending.end(), samples.begin(), samples.begin() + long(bytes));
    }

    void receiveFrames(int frameBytes)
    {
        for (;;) {
            // One packet may give several frames or none, so frames are fetched until the decoder
            // wants more input or has ended. Both are normal and raise no error.
            const int result = avcodec_receive_frame(context, frame);
            if (result < 0) {
                if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
                    warn("decoding failed", result);
                    errorEvent = true;
                }
                return;
            }
            appendDecoded(frame, frameBytes);
            av_frame_unref(frame);
        }
    }

    // MPEG audio decoders of libavcodec read every layer, but the one ffmpeg would choose for the
    // first frame's layer is opened.
    bool openMpaDecoder(const uint8_t* data, int size)
    {
        AVCodecID id = AV_CODEC_ID_MP3;
        if (size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0) {
            // The two layer bits count backwards: a second byte of 0xFB holds 1 there and means
            // layer 3, 0xFD holds 2 and means layer 2. Data without the eleven sync bits, or with
            // the reserved value 0, opens the layer 3 decoder.
            const int layer = 4 - ((data[1] >> 1) & 3);
            id = layer == 1 ? AV_CODEC_ID_MP1 : layer == 2 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_MP3;
        }
        return openDecoder(id, 0, 0);
    }

    void decodeCodedFrame(const uint8_t* data, int size)
    {
        // A parser that has not completed a frame gives size 0, which is no error.
        if (size <= 0)
            return;
        // Only MPEG audio can open its decoder from the data itself. If that fails, the next frame
        // tries again.
        if (!context && !(kind == KitAudioKind::Mpa && openMpaDecoder(data, size))) {
            errorEvent = true;
            return;
        }
        // The new packet comes with the zeroed padding that decoders may read into, so the
        // caller's bytes need none.
        if (av_new_packet(packet, size) < 0)
            return;
        std::memcpy(packet->data, data, size_t(size));
        const int result = avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        if (result < 0 && result != AVERROR(EAGAIN)) {
            warn("the frame was refused", result);
            errorEvent = true;
        }
        // Also done after a refused packet, to fetch frames the decoder already holds.
        receiveFrames(size);
    }

    // libavcodec's AC-3 parser holds each frame back until the next one begins; the sync frame's
    // own size says where it ends.
    void decodeDolbyFrames(const uint8_t* data, uint32_t size)
    {
        // A feed that would take the buffer past the limit is discarded together with the bytes
        // stored before it.
        if (dolbyInput.size() + size > maxPendingBytes) {
            warn("too many bytes without a whole frame", AVERROR_INVALIDDATA);
            dolbyInput.clear();
            errorEvent = true;
            return;
        }
        dolbyInput.insert(dolbyInput.end(), data, data + size);
        size_t at = 0;
        size_t skipped = 0;
        // A shorter rest may hold an incomplete header and waits for the next feed.
        while (dolbyInput.size() - at >= 8) {
            // Bytes that start no frame are passed one at a time, so a sync word directly behind
            // them is still found.
            if (dolbyInput[at] != 0x0B || dolbyInput[at + 1] != 0x77) {
                ++at;
                ++skipped;
                continue;
            }
            uint8_t bitstreamId = 0;
            uint16_t frameSize = 0;
            // The sync word can also occur inside audio data, so a header that parses is required
            // as well. The least size of 8 also keeps the loop moving forward.
            if (av_ac3_parse_header(dolbyInput.data() + at, dolbyInput.size() - at, &bitstreamId, &frameSize) < 0
                || frameSize < 8) {
                ++at;
                ++skipped;
                continue;
            }
            // With 1000 bytes of a 1536-byte frame here, the scan stops at its sync word and
            // decodes it once the other 536 have arrived.
            if (frameSize > dolbyInput.size() - at)
                break;
            decodeCodedFrame(dolbyInput.data() + at, frameSize);
            at += frameSize;
        }
        if (skipped > 0)
            warn("bytes outside a sync frame were skipped", AVERROR_INVALIDDATA);
        // Removed once at the end, so the buffer does not move during the scan and the rest is
        // shifted a single time.
        dolbyInput.erase(dolbyInput.begin(), dolbyInput.begin() + long(at));
    }

    // The end of the stream: the parser's last frame and what the decoder holds back (codecs whose
    // frames overlap keep the last one until drained) join the waiting audio. The decoder then
    // takes packets again, as after a seek. Non-zero while audio waits.
    uint32_t drain()
    {
        if (!reported)
            pending.clear();
        reported = false;
        if (parser && parseContext) {
            uint8_t* coded = nullptr;
            int codedSize = 0;
            // Called without input, the parser gives out the frame it was holding back.
            av_parser_parse2(parser, parseContext, &coded, &codedSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            decodeCodedFrame(coded, codedSize);
            QMutexLocker locker(ffmpegGlobalInitLock());
            av_parser_close(parser);
            // The parser has been told that its stream ended, so a new one takes its place for
            // whatever is fed next.
            parser = av_parser_init(AV_CODEC_ID_MP3);
        }
        if (context && kind != KitAudioKind::Ddp) {
            // The null packet starts draining, after which the decoder refuses packets until it is
            // flushed; the flush below therefore has to follow.
            if (avcodec_send_packet(context, nullptr) == 0)
                receiveFrames(0);
            avcodec_flush_buffers(context);
        }
        return pending.empty() ? 0 : 1;
    }

    uint32_t copyBytes(const uint8_t* data, uint32_t size)
    {
        // Null with size 0 marks the end of the stream. Null with a size, or a pointer with size
        // 0, does nothing.
        if (!data && size == 0)
            return drain();
        if (!data || size == 0)
            return 0;
        // Audio left over from a partly written report is kept, and this feed's audio is added
        // behind it.
        if (!reported)
            pending.clear();
        reported = false;
        if (kind == KitAudioKind::Ddp) {
            decodeDolbyFrames(data, size);
            // Taken whole even when a frame is incomplete, since the rest waits in dolbyInput.
            return size;
        }
        // Without a parser nothing here cuts the input, so a feed is taken as one whole coded
        // frame.
        if (!parser) {
            if (!context && kind != KitAudioKind::Mpa) {
                warn("no decoder is open for the stream", AVERROR_DECODER_NOT_FOUND);
                errorEvent = true;
                // The bytes count as taken, so a caller that offers leftovers again does not
                // repeat them without end.
                return size;
            }
            decodeCodedFrame(data, int(std::min<uint32_t>(size, INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)));
            return size;
        }
        uint32_t taken = 0;
        while (taken < size) {
            uint8_t* coded = nullptr;
            int codedSize = 0;
            // Steps of at most 16 MiB keep the padded copy small and its size within an int.
            const int step = int(std::min<uint32_t>(size - taken, 1 << 24));
            // libavcodec's parsers read past their input: parse a zero-padded copy.
            paddedInput.assign(data + taken, data + taken + step);
            paddedInput.resize(size_t(step) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
            const int used = av_parser_parse2(parser, parseContext, &coded, &codedSize, paddedInput.data(), step,
                                              AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (used < 0)
                break;
            taken += uint32_t(used);
            // The coded frame may point into paddedInput, so it is decoded before the next step
            // overwrites that buffer.
            decodeCodedFrame(coded, codedSize);
            // Neither input used nor a frame given means no progress, and the loop would not end.
            // No input used but a frame given is progress.
            if (used == 0 && codedSize == 0)
                break;
        }
        return taken;
    }

    // The status after a feed: writes waiting audio into the output record.
    uint32_t status()
    {
        uint32_t word = 0;
        if (errorEvent) {
            errorEvent = false;
            // Only Dolby without concealment reports the error, and the waiting audio goes with
            // it. In the other cases the event is forgotten and the good audio is delivered.
            if (kind == KitAudioKind::Ddp && !settings.error_conceal_flag) {
                pending.clear();
                if (output)
                    output->bfr_size = 0;
                return AUDIO_PARSE_ERR_FLAG;
            }
        }
        // Until PARSE_FRAMES names a record, Dolby uses the one behind its callback table, while
        // the other kinds have none and answer 0.
        aud_output_tt* record = output ? output : defaultOutput();
        if (!record)
            return word;
        // With room for 4096 bytes and 6144 waiting, 4096 are written and 2048 stay. The byte
        // count then replaces the room, so the caller has to set bfr_size again before the next
        // request.
        const size_t room = record->bfr ? record->bfr_size : 0;
        const size_t written = std::min(room, pending.size());
        if (written > 0) {
            std::memcpy(record->bfr, pending.data(), written);
            pending.erase(pending.begin(), pending.begin() + long(written));
            word |= AUDIO_DECODED_FLAG;
            reported = true;
        }
        record->bfr_size = uint32_t(written);
        return word;
    }

    // The Dolby decoder's output record sits directly after its callback table.
    aud_output_tt* defaultOutput() const
    {
        if (kind != KitAudioKind::Ddp || !callbacks)
            return nullptr;
        // A Dolby caller therefore has to allocate the record behind the 28 pointers, 224 bytes in
        // where a pointer takes 8.
        return reinterpret_cast<aud_output_tt*>(callbacks + kitCallbackEntries);
    }

    // Forgets partial frames, as after a seek; the decoder's configuration stays. libavcodec's
    // Dolby decoder keeps the last frame's overlap over a flush, which would blend into the first
    // frame after a seek: it starts afresh.
    void restartParsing()
    {
        pending.clear();
        dolbyInput.clear();
        reported = false;
        if (kind == KitAudioKind::Ddp && context) {
            // A new context starts with default error checks, so the choice made through the
            // settings is carried over.
            const int recognition = context->err_recognition;
            if (openDecoder(AV_CODEC_ID_EAC3, 0, 0))
                context->err_recognition = recognition;
        } else if (context) {
            avcodec_flush_buffers(context);
        }
        if (parser) {
            QMutexLocker locker(ffmpegGlobalInitLock());
            av_parser_close(parser);
            // A parser has no flush of its own, so it is closed and made anew.
            parser = av_parser_init(AV_CODEC_ID_MP3);
        }
    }

    uint32_t initWma(const uint8_t* record, uint32_t size)
    {
        // Only the header is required, as the extra bytes may be absent.
        if (!record || size < waveFormatBytes)
            return 1;
        AVCodecID id = AV_CODEC_ID_NONE;
        switch (kitLe16(record)) {
        case 0x0160:
            id = AV_CODEC_ID_WMAV1;
            break;
        case 0x0161:
            id = AV_CODEC_ID_WMAV2;
            break;
        case 0x0162:
            id = AV_CODEC_ID_WMAPRO;
            break;
        case 0x0163:
            id = AV_CODEC_ID_WMALOSSLESS;
            break;
        default:
            warn("the stream's format tag is not WMA", AVERROR_DECODER_NOT_FOUND);
            return 1;
        }
        // The stated length is cut to the bytes that are there: a 28-byte record stating 64 extra
        // bytes gives 10.
        const int extraSize = int(std::min<uint32_t>(kitLe16(record + 16), size - waveFormatBytes));
        // The header holds bytes per second and libavcodec wants bits, so 16000 becomes 128000,
        // widened first so that it cannot overflow.
        if (openDecoder(id, int(kitLe32(record + 4)), kitLe16(record + 2), kitLe16(record + 12),
                        int64_t(kitLe32(record + 8)) * 8, record + waveFormatBytes, extraSize))
            return 0;
        warn("the stream's format cannot be decoded", AVERROR_INVALIDDATA);
        return 1;
    }

    // Answers 0 for success and 1 for refusal, except for the two status requests, which answer
    // with a word of flags.
    uint32_t auxInfo(uint32_t offset, uint32_t code, void* pointer, uint32_t size)
    {
        (void)offset;
        switch (code) {
        case PARSE_INIT:
            if (kind == KitAudioKind::Wma)
                return initWma(static_cast<const uint8_t*>(pointer), size);
            // An MPEG audio request may come without a record, but one of another size is refused.
            if (kind == KitAudioKind::Mpa && pointer && size != mpaInitRecordBytes)
                return 1;
            return 0;
        case PARSE_OPTIONS:
            return 0;
        case PARSE_AUD_HDR:
            headerMode = true;
            restartParsing();
            return 0;
        case INIT_FRAME_PARSER:
            if (kind == KitAudioKind::Aac) {
                // Without a fitting record the request succeeds only when a decoder is already
                // open.
                if (!pointer || size != aacFrameParserRecordBytes)
                    return context ? 0 : 1;
                const auto* words = static_cast<const uint8_t*>(pointer);
                // The sample rate is the record's third 32-bit word and the channel count its
                // fourth.
                return openDecoder(AV_CODEC_ID_AAC, int(kitLe32(words + 8)), int(kitLe32(words + 12))) ? 0 : 1;
            }
            // The Dolby decoder is open since creation, so this only makes it start afresh.
            if (kind == KitAudioKind::Ddp)
                restartParsing();
            return 0;
        case PARSE_FRAMES:
            // Without a fitting record the earlier one stays in use, and the answer is still 0.
            if (pointer && size == sizeof(aud_output_tt))
                output = static_cast<aud_output_tt*>(pointer);
            return 0;
        case FLUSH_STATE:
        case CLEAN_PARSE_STATE:
            return status();
        case GET_AUDIO_HEADER:
            // The caller passes a pointer variable to be filled in, hence the size of a pointer.
            if (!pointer || size != sizeof(void*))
                return 1;
            // Dolby gets its header even before a frame was decoded, with the fields still zero;
            // the other kinds are refused until then.
            if (kind == KitAudioKind::Ddp) {
                *static_cast<ddp_frame_header_tt**>(pointer) = &ddpHeader;
                return 0;
            }
            if (!haveHeader)
                return 1;
            *static_cast<aud_header_tt**>(pointer) = &header;
            return 0;
        case GET_DDP_SETTINGS:
            if (kind != KitAudioKind::Ddp || !pointer || size != sizeof(settings))
                return 1;
            std::memcpy(pointer, &settings, sizeof(settings));
            return 0;
        case SET_DDP_SETTINGS:
            if (kind != KitAudioKind::Ddp || !pointer || size != sizeof(settings))
                return 1;
            // The record is replaced as a whole, so a caller that wants to change one field has to
            // fetch the current settings first.
            std::memcpy(&settings, pointer, sizeof(settings));
            // Without concealment a damaged frame is an error; libavcodec would repeat blocks.
            if (context)
                context->err_recognition = settings.error_conceal_flag ? 0 : (AV_EF_CRCCHECK | AV_EF_EXPLODE);
            return 0;
        case GET_DDP_PRODUCTION_INFO:
            if (kind != KitAudioKind::Ddp || !pointer || size != sizeof(production) || !haveHeader)
                return 1;
            std::memcpy(pointer, &production, sizeof(production));
            return 0;
        default:
            return 1;
        }
    }
};

KitAudioStream* kitAudio(bufstream_tt* stream)
{
    // Holds only for streams made by createKitAudioStream().
    return reinterpret_cast<KitAudioStream*>(stream);
}

uint32_t kitAudioCopyBytes(bufstream_tt* stream, uint8_t* data, uint32_t size)
{
    return kitAudio(stream)->copyBytes(data, size);
}

uint32_t kitAudioAuxInfo(bufstream_tt* stream, uint32_t offset, uint32_t code, void* pointer, uint32_t size)
{
    return kitAudio(stream)->auxInfo(offset, code, pointer, size);
}

// Nothing ends here: everything is released by the free entry, which works whether or not this one
// was called.
void kitAudioDone(bufstream_tt*, int32_t)
{}

void kitAudioFree(bufstream_tt* stream)
{
    delete kitAudio(stream);
}

bufstream_tt* createKitAudioStream(void** callbacks, KitAudioKind kind)
{
    // The callers are behind a C interface, so a failed allocation gives null and no exception.
    auto* kit = new (std::nothrow) KitAudioStream;
    if (!kit)
        return nullptr;
    // Entries not set below become null, which callers can test before a call.
    std::memset(&kit->stream, 0, sizeof(kit->stream));
    kit->stream.copybytes = &kitAudioCopyBytes;
    kit->stream.auxinfo = &kitAudioAuxInfo;
    kit->stream.done = &kitAudioDone;
    kit->stream.free = &kitAudioFree;
    kit->callbacks = callbacks;
    kit->kind = kind;
    kit->settings.output_mode = DDP_AUDIOMODE_AUTO;
    kit->settings.output_lfe = DDP_LFE_AUTO;
    kit->settings.compression_mode = 2;
    kit->settings.dynamic_range_scale_low = 100;
    kit->settings.dynamic_range_scale_hi = 100;
    kit->settings.pcm_scale_factor = 100;
    // Concealment is on from the start, so Dolby errors are not reported until the settings turn
    // it off.
    kit->settings.error_conceal_flag = 1;
    kit->settings.error_conceal_block_repeats = -1;
    {
        // The block ends the lock before openDecoder() takes it again further down.
        QMutexLocker locker(ffmpegGlobalInitLock());
        kit->packet = av_packet_alloc();
        kit->frame = av_frame_alloc();
        if (kind == KitAudioKind::Mpa) {
            kit->parseContext = avcodec_alloc_context3(nullptr);
            // One libavcodec parser serves all MPEG audio layers, so this identifier does not fix
            // the layer; openMpaDecoder() picks the decoder later.
            kit->parser = av_parser_init(AV_CODEC_ID_MP3);
        }
    }
    if (!kit->packet || !kit->frame || (kind == KitAudioKind::Mpa && (!kit->parseContext || !kit->parser))
        || (kind == KitAudioKind::Ddp && !kit->openDecoder(AV_CODEC_ID_EAC3, 0, 0))) {
        delete kit;
        return nullptr;
    }
    return &kit->stream;
}

} // namespace

} // namespace Media::Kit

extern "C" {

// The two numbers are ignored here and in the entries below, which differ only in the kind. The
// AAC decoder itself opens with INIT_FRAME_PARSER.
bufstream_tt* createDecoderAAC(void** callbacks, long, long)
{
    return Media::Kit::createKitAudioStream(callbacks, Media::Kit::KitAudioKind::Aac);
}

bufstream_tt* createDecoderMPA(void** callbacks, long, long)
{
    return Media::Kit::createKitAudioStream(callbacks, Media::Kit::KitAudioKind::Mpa);
}

// The decoder opens with PARSE_INIT, whose record names the codec.
bufstream_tt* createDecoderWMA(void** callbacks, long, long)
{
    return Media::Kit::createKitAudioStream(callbacks, Media::Kit::KitAudioKind::Wma);
}

// Gives null when libavcodec has no E-AC-3 decoder to open, since this kind opens it at creation.
bufstream_tt* createDecoderDDP(void** callbacks, long, long)
{
    return Media::Kit::createKitAudioStream(callbacks, Media::Kit::KitAudioKind::Ddp);
}

} // extern "C"
