#include "media/reader/decoding/mainconcept/MainConceptAudioDecoder.h"

#include "media/reader/decoding/mainconcept/AudioFifo.h"
#include "media/reader/decoding/mainconcept/MainConceptCallbacks.h"
#include "media/reader/decoding/mainconcept/MainConceptKitAudio.h"
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"

namespace Media {

// Named, not anonymous: the private part below holds a member of this type, and a unity build
// compiles this file as if it were a header.
namespace MainConceptAudioDecoderParts {

enum class KitAudioState { NotStarted = 0, Decoding = 1, Failed = 2 };

constexpr int outputBytesPerChannel = 8000;

} // namespace MainConceptAudioDecoderParts

using namespace MainConceptAudioDecoderParts;

class MainConceptAudioDecoder::MainConceptAudioDecoderPrivate
{
public:
    MainConceptAudioDecoderPrivate(const QString& className, const void* owner, int channels)
        : callbacks(className, MainConceptCallbacks::idFor(owner))
        , outputBlock(Mem::Block::create(qint64(outputBytesPerChannel) * qMax(channels, 0)))
        , outputSection(outputBlock)
    {
        output.bfr = outputSection.data();
        output.bfr_size = uint32_t(outputSection.length());
    }

    int feed(const Mem::Section& packet)
    {
        output.bfr_size = uint32_t(outputSection.length());
        return MainConceptKitAudio::feed(stream.get(), packet);
    }

    // Queues what the kit reports as written into the output record; false when it wrote nothing.
    bool collect(const AudioSpec& spec)
    {
        if (!(MainConceptKitAudio::request(stream.get(), FLUSH_STATE) & AUDIO_DECODED_FLAG))
            return false;
        const int written = int(qMin<uint32_t>(output.bfr_size, uint32_t(outputSection.length())));
        const qint64 frameBytes = spec.storageByteCount(1);
        const int frames = frameBytes > 0 ? int(written / frameBytes) : 0;
        fifo.push(InterleavedAudio(spec, frames, outputSection.left(int(frames * frameBytes))));
        return frames > 0;
    }

    MainConceptCallbacks callbacks;
    KitAudioState state = KitAudioState::NotStarted;
    Mem::BlockPtr outputBlock;
    Mem::Section outputSection;
    aud_output_tt output{};
    MainConceptKitAudio::StreamPtr stream;
    AudioFifo fifo;
    // The kit stream was drained at the stream's end; reset() clears it.
    bool drained = false;
};

MainConceptAudioDecoder::MainConceptAudioDecoder(const QString& className, int frequency, int channels)
    : AudioDecoder(frequency, channels)
    , d(std::make_unique<MainConceptAudioDecoderPrivate>(className, this, channels))
{
    d->fifo = AudioFifo(outputSpec());
}

MainConceptAudioDecoder::~MainConceptAudioDecoder() = default;

void** MainConceptAudioDecoder::callbackTable()
{
    return d->callbacks.callbacks();
}

int MainConceptAudioDecoder::initFrameParser(bufstream_tt* stream)
{
    return int(MainConceptKitAudio::request(stream, INIT_FRAME_PARSER));
}

int MainConceptAudioDecoder::initialize()
{
    d->stream.reset(createKitStream());
    if (!d->stream) {
        qCWarning(lcDecoder) << "MainConceptAudioDecoder: failed to open stream";
        d->state = KitAudioState::Failed;
        return InitFailed;
    }
    if (parseInit(d->stream.get()) != 0) {
        qCWarning(lcDecoder) << "MainConceptAudioDecoder: PARSE_INIT failed";
        d->state = KitAudioState::Failed;
        return InitFailed;
    }
    setInitialised(true);
    return InitReady;
}

void MainConceptAudioDecoder::reset()
{
    // What the kit holds from before the jump, a parsed frame not yet decoded or the overlap of the
    // last frame's transform, would come out first or blend into the new place: it is drained and
    // let go. Frame parsing then starts again as at the stream's start, which also starts AAC's
    // noise sequence afresh, so that a seek to the start decodes as the first reading did.
    flush();
    d->fifo.clear();
    d->drained = false;
    if (d->state == KitAudioState::Decoding)
        d->state = KitAudioState::NotStarted;
}

void MainConceptAudioDecoder::flush()
{
    if (d->drained || d->state != KitAudioState::Decoding)
        return;
    d->drained = true;
    bufstream_tt* stream = d->stream.get();
    // Copy bytes without bytes asks the kit to flush; what it gives may take several output blocks.
    if (!stream->copybytes || stream->copybytes(stream, nullptr, 0) == 0)
        return;
    do
        d->output.bfr_size = uint32_t(d->outputSection.length());
    while (d->collect(outputSpec()));
}

AudioSpec MainConceptAudioDecoder::inputSpec()
{
    return outputSpec();
}

int MainConceptAudioDecoder::decodeData(const Mem::Section& packet)
{
    if (!isInitialised() || d->state == KitAudioState::Failed)
        return 0;
    bufstream_tt* stream = d->stream.get();
    if (d->state == KitAudioState::NotStarted) {
        const auto fail = [this](const char* text, int taken) {
            qCWarning(lcDecoder) << text;
            d->state = KitAudioState::Failed;
            return taken;
        };
        const auto startFrames = [&](int taken) {
            if (initFrameParser(stream) != 0)
                return fail("MainConceptAudioDecoder: initFrameParser failed", taken);
            if (MainConceptKitAudio::request(stream, PARSE_FRAMES, &d->output, sizeof(d->output)) != 0)
                return fail("MainConceptAudioDecoder: PARSE_FRAMES failed", taken);
            d->state = KitAudioState::Decoding;
            return taken;
        };
        if (!parsesAudioHeader()) {
            startFrames(0);
            if (d->state != KitAudioState::Decoding)
                return 0;
        } else {
            if (MainConceptKitAudio::request(stream, PARSE_AUD_HDR) != 0)
                return fail("MainConceptAudioDecoder: PARSE_AUD_HDR failed", 0);
            const int taken = d->feed(packet);
            if (taken == 0)
                return fail("MainConceptAudioDecoder: didn't get header", 0);
            aud_header_tt* header = nullptr;
            if (MainConceptKitAudio::request(stream, GET_AUDIO_HEADER, &header, sizeof(header)) != 0 || !header)
                return fail("MainConceptAudioDecoder: didn't get header", taken);
            const AudioSpec found(AudioPacking(header->bits_per_sample, 0), header->sample_rate, header->channels);
            if (found != outputSpec())
                qCWarning(lcDecoder) << "MainConceptAudioDecoder: audio spec found in header doesn't match the "
                                        "expected spec:"
                                     << "found:" << found << "expected:" << outputSpec();
            startFrames(taken);
            // The kit decoded the header packet's audio too: collect it rather than lose the
            // stream's first frame.
            if (d->state == KitAudioState::Decoding)
                d->collect(outputSpec());
            return taken;
        }
    }
    const int taken = d->feed(packet);
    d->collect(outputSpec());
    return taken;
}

int MainConceptAudioDecoder::samplesAvailableCount()
{
    return d->fifo.count();
}

void MainConceptAudioDecoder::read(const InterleavedAudio& decoded, const InterleavedAudio&)
{
    d->fifo.takeSamples(decoded);
}

} // namespace Media
