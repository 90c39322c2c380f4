/*
 * Decodes the audio streams of a container and interleaves them into one block of 16-bit
 * little-endian samples, with the raw decoded form beside it on request. The setters come first,
 * then initialize(), which pairs streams with decoders, sizes the buffers and drops priming
 * samples. getAudio() works in parts: each stream fills its own buffer through its decoder, then
 * the parts are interleaved into the combined buffer. Samples left in the decoders and silence
 * still owed carry over between calls, so requests follow on from one another until a seek or a
 * reset.
 */
#include "media/reader/output/GeneralUncompressedAudioStream.h"

#include "media/audio/OwnedInterleavedAudio.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/Container.h"
#include "media/reader/decoding/AudioDecoder.h"
#include "media/reader/decoding/NullAudioDecoder.h"
#include "media/reader/decoding/PcmAudioDecoder.h"
#include "media/reader/decoding/aes3/Aes3_16BitEightChannelDecoder.h"
#include "media/reader/decoding/aes3/Aes3_20BitEightChannelDecoder.h"
#include "media/reader/decoding/aes3/Aes3_24BitEightChannelDecoder.h"
#include "media/reader/decoding/aes3/Aes3_302mDecoder.h"
#include "media/reader/decoding/dolby/DolbyStreams.h"
#include "media/reader/decoding/ffmpeg/AvCodecAudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptAacAudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptDolbyAudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptMpegAudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptWmaAudioDecoder.h"

#include <vector>

namespace Media {

namespace {

// Size of the first allocation, and the least that the part limit can be.
constexpr int BaseBufferFrames = 6000;
// Caps the part limit, so that a minute of parts is at most 768000 * 60 = 46080000 frames and fits
// in an int.
constexpr int HighestServedFrequency = 768000;
// A frame's audio comes whole, however long the frame (a still shown for seconds): up to a minute,
// read in parts of a second, and no more bytes than a section holds.
constexpr int LongestFrameSeconds = 60;
constexpr qint64 MaxRequestBytes = qint64(1) << 30;

} // namespace

// Index i means the same stream in streams, decoders, silence and decodedBuffers, and in
// rawBuffers when raw audio is produced. Entries must be added to the first three together.
class GeneralUncompressedAudioStream::GeneralUncompressedAudioStreamPrivate
{
public:
    bool addStream(AudioStream* stream);
    // Each stream's buffers hold a part of at most a second, the combined ones the whole request.
    bool allocateBuffers(int frames);
    int partLimitFrames() const
    {
        // One second of audio, within bounds: 48000 Hz gives 48000 frames, 4000 Hz gives 6000.
        return qMax(BaseBufferFrames, qMin(decodedSpec.frequency(), HighestServedFrequency));
    }
    void fill(int index, InterleavedAudio view, InterleavedAudio rawView);
    void drop(int index, qint64 frames);
    // What each stream hands out after a seek: decoded audio before the point, silence before its start.
    void takeSeekPoints();

    Container* container = nullptr;
    bool skipDolbyEPairs = false;
    bool produceRawDecoded = false;
    std::optional<quint8> outputChannelCount;
    AudioPacking rawOutputPacking;
    // Held by plain pointer and not deleted here.
    QList<AudioStream*> streams;
    std::vector<std::unique_ptr<AudioDecoder>> decoders;
    // Per stream, the sample frames of silence still to come before its own audio.
    QList<qint64> silence;
    QList<OwnedInterleavedAudio> decodedBuffers;
    // Stays empty, like combinedRaw, unless produceRawDecoded is set when the buffers are
    // allocated.
    QList<OwnedInterleavedAudio> rawBuffers;
    OwnedInterleavedAudio combinedDecoded;
    OwnedInterleavedAudio combinedRaw;
    // Both specs are stored by initialize() once the decoders are known; buffer sizes and request
    // limits are worked out from them.
    AudioSpec decodedSpec;
    AudioSpec rawSpec;
    // Longest request the combined buffers can hold now; a longer one makes getAudio() allocate
    // again.
    int bufferFrames = 0;
    // Capacity of each per-stream buffer, and so the step in which getAudio() and drop() advance.
    // It is 0 until the first allocation.
    int partFrames = 0;
};

bool GeneralUncompressedAudioStream::GeneralUncompressedAudioStreamPrivate::addStream(AudioStream* stream)
{
    if (!streams.isEmpty() && streams.first()->channelCount() != stream->channelCount()) {
        qCWarning(lcReader) << "GeneralUncompressedAudioStream: streams differ - ignoring later";
        qCWarning(lcReader) << " this stream has" << stream->channelCount() << "channels in the stream";
        qCWarning(lcReader) << " first stream has" << streams.first()->channelCount() << "channels in the stream";
    }
    std::unique_ptr<AudioDecoder> decoder
        = audioDecoderFor(*stream, dolbyOptions(produceRawDecoded, outputChannelCount, rawOutputPacking));
    bool result = true;
    if (!decoder) {
        qCWarning(lcReader) << "GeneralUncompressedAudioStream: no decoder";
        // The null decoder takes the stream's frequency and channel count, so the stream keeps its
        // channels in the combined output although the result is false.
        decoder = std::make_unique<NullAudioDecoder>(stream->frequency(), stream->channelCount());
        result = false;
    }
    int state = decoder->initialize();
    // Remembered because state changes in the loop, and the channel count is corrected below only
    // for decoders that had to see data.
    const bool askedForData = state == AudioDecoder::InitNeedsData;
    int packets = 0;
    while (state == AudioDecoder::InitNeedsData) {
        const Mem::Section data = stream->getData();
        if (data.length() == 0) {
            // Running dry before as many packets as the container has frames counts as a failure;
            // from that number on, the decoder is accepted as it is. With 250 frames, an end after
            // 3 packets fails and an end after 250 passes with a warning.
            if (packets < container->frameCount()) {
                qCWarning(lcReader)
                    << "GeneralUncompressedAudioStream: couldn't read initialization data for the decoder";
                state = AudioDecoder::InitFailed;
            } else {
                qCWarning(lcReader) << "GeneralUncompressedAudioStream: reached end of file when reading "
                                       "initialization data for the decoder; encoding might be incomplete";
                state = AudioDecoder::InitReady;
            }
            break;
        }
        int used = data.length();
        state = decoder->initializeWithData(data, used);
        // The clamp keeps the consumed amount between nothing and the whole packet, whatever the
        // decoder reports.
        stream->consume(qBound(0, used, data.length()));
        ++packets;
    }
    if (state == AudioDecoder::InitFailed)
        return false;
    if (packets > 9)
        qCWarning(lcReader) << "GeneralUncompressedAudioStream: initialization data for the decoder required reading"
                            << packets << "samples";
    // The data can reveal another channel count than the stream declared; the stream is then told
    // the decoder's count, so that both agree.
    if (askedForData && decoder->outputSpec().channels() != stream->channelCount())
        stream->setChannelCountInStream(decoder->outputSpec().channels());
    streams.append(stream);
    silence.append(0);
    decoders.push_back(std::move(decoder));
    return result;
}

// Builds the checked buffers in locals first, so a false return leaves the old buffers and sizes
// in use. At 48000 Hz a request of 100000 frames gives each stream a part of 48000 frames and the
// combined buffer all 100000.
bool GeneralUncompressedAudioStream::GeneralUncompressedAudioStreamPrivate::allocateBuffers(int frames)
{
    QList<OwnedInterleavedAudio> decoded;
    QList<OwnedInterleavedAudio> raw;
    const int part = qMin(frames, partLimitFrames());
    for (const std::unique_ptr<AudioDecoder>& decoder : decoders) {
        decoded.append(OwnedInterleavedAudio(decoder->outputSpec(), part));
        // A section shorter than the spec needs is how a failed allocation shows.
        if (decoded.last().toInterleavedAudio().section().length() < decoder->outputSpec().storageByteCount(part))
            return false;
        if (produceRawDecoded)
            raw.append(OwnedInterleavedAudio(decoder->inputSpec(), part));
    }
    OwnedInterleavedAudio combined(decodedSpec, frames);
    if (combined.toInterleavedAudio().section().length() < decodedSpec.storageByteCount(frames))
        return false;
    decodedBuffers = decoded;
    rawBuffers = raw;
    combinedDecoded = combined;
    if (produceRawDecoded)
        combinedRaw = OwnedInterleavedAudio(rawSpec, frames);
    bufferFrames = frames;
    partFrames = part;
    return true;
}

// Fills the view completely, in this order: silence still owed, samples the decoder already holds,
// newly decoded packets, and zeros for whatever is left. The raw view, when there is one, advances
// in step with the decoded one. Both are taken by value, so the caller's own views still span the
// whole part afterwards.
void GeneralUncompressedAudioStream::GeneralUncompressedAudioStreamPrivate::fill(int index, InterleavedAudio view,
                                                                                 InterleavedAudio rawView)
{
    AudioStream* stream = streams.at(index);
    AudioDecoder& decoder = *decoders.at(size_t(index));
    // With 1000 frames of silence owed and a view of 1600, 1000 are cleared and 600 come from the
    // decoder. With a view of 400, 600 stay owed for the next call.
    const int quiet = int(qMin<qint64>(silence.at(index), view.sampleCount()));
    if (quiet > 0) {
        view.left(quiet).clear();
        view = view.toEndFrom(quiet);
        if (!rawView.isNull()) {
            rawView.left(quiet).clear();
            rawView = rawView.toEndFrom(quiet);
        }
        silence[index] -= quiet;
    }
    // Moves as many samples as both sides allow and shortens the captured views, which is what
    // brings the loop below to its end.
    const auto take = [&] {
        const int n = qMin(view.sampleCount(), decoder.samplesAvailableCount());
        if (n <= 0)
            return;
        decoder.read(view.left(n), rawView.isNull() ? InterleavedAudio() : rawView.left(n));
        view = view.toEndFrom(n);
        if (!rawView.isNull())
            rawView = rawView.toEndFrom(n);
    };
    // Leftovers from the previous call are older than anything in the next packet, so they go out
    // first.
    take();
    while (view.sampleCount() > 0) {
        const Mem::Section data = stream->getData();
        if (data.length() == 0) {
            // The end of the stream, not a failed read: what the decoder holds back is the last audio.
            if (!stream->readFailed()) {
                // Flushing makes the decoder release its held samples, which one more take() then
                // collects.
                decoder.flush();
                take();
            }
            break;
        }
        // A negative result from the decoder counts as nothing used, and consumption cannot pass
        // the end of the packet.
        const int used = qBound(0, decoder.decodeData(data), data.length());
        stream->consume(used);
        // Nothing used and nothing produced means the same data would come back again, so going on
        // would loop forever.
        if (decoder.samplesAvailableCount() == 0 && used == 0)
            break;
        take();
    }
    // After an early end this silences the unfilled rest, so old samples in the reused buffer are
    // not heard.
    view.clear();
    if (!rawView.isNull())
        rawView.clear();
}

// Decoded audio before the point sought: read through the stream's own buffers and let go.
void GeneralUncompressedAudioStream::GeneralUncompressedAudioStreamPrivate::drop(int index, qint64 frames)
{
    // The second condition matters before any allocation: with a part of 0 frames the count would
    // never fall. Dropping 100000 frames in parts of 6000 takes sixteen full parts and one of
    // 4000.
    while (frames > 0 && partFrames > 0) {
        const int n = int(qMin<qint64>(frames, partFrames));
        // The per-stream buffers serve as scratch space here; getAudio() refills them before it
        // reads them.
        fill(index, decodedBuffers.at(index).toInterleavedAudio().left(n),
             produceRawDecoded ? rawBuffers.at(index).toInterleavedAudio().left(n) : InterleavedAudio());
        frames -= n;
    }
}

void GeneralUncompressedAudioStream::GeneralUncompressedAudioStreamPrivate::takeSeekPoints()
{
    for (int i = 0; i < streams.size(); ++i) {
        // Silence left from an earlier position must go first, or drop() would use it up in place
        // of decoded audio. The new silence is set only after the drop for the same reason.
        silence[i] = 0;
        drop(i, streams.at(i)->takeSamplesBeforeSeekPoint());
        silence[i] = qMax<qint64>(0, streams.at(i)->takeSilenceBeforeSeekPoint());
    }
}

GeneralUncompressedAudioStream::GeneralUncompressedAudioStream(Container* container)
    : d(std::make_unique<GeneralUncompressedAudioStreamPrivate>())
{
    d->container = container;
}

GeneralUncompressedAudioStream::~GeneralUncompressedAudioStream() = default;

void GeneralUncompressedAudioStream::setSkipDolbyEPairs(bool skip)
{
    d->skipDolbyEPairs = skip;
}

// Must be set before initialize(), because it shapes the decoder options and decides whether raw
// buffers are allocated.
void GeneralUncompressedAudioStream::setProduceRawDecoded(bool produce)
{
    d->produceRawDecoded = produce;
}

void GeneralUncompressedAudioStream::setOutputChannelCount(std::optional<quint8> count)
{
    d->outputChannelCount = count;
}

void GeneralUncompressedAudioStream::setRawOutputPacking(const AudioPacking& packing)
{
    d->rawOutputPacking = packing;
}

// Sets up the streams, then the specs, then the buffers, then the starting point; each step needs
// the one before. A stream that is missing, fails or has no decoder makes the result false, but
// the remaining streams are still set up and can be read.
bool GeneralUncompressedAudioStream::initialize()
{
    if (!d->container)
        return false;
    DolbyStreams dolbyE(d->container);
    if (!dolbyE.analyse())
        return false;
    bool result = true;
    for (int i = 0; i < d->container->audioStreamCount(); ++i) {
        AudioStream* stream = d->container->audioStream(i);
        // Skipping a Dolby E stream on request is not an error, so the result stays as it was.
        if (stream && d->skipDolbyEPairs && dolbyE.contains(stream))
            continue;
        if (!stream || !d->addStream(stream))
            result = false;
    }
    // The buffers are sized from these copies, so they must be stored after the last stream is
    // added and before the allocation.
    d->decodedSpec = decodedSpec();
    d->rawSpec = rawDecodedSpec();
    if (!d->decoders.empty() && !d->allocateBuffers(BaseBufferFrames)) {
        qCWarning(lcReader) << "GeneralUncompressedAudioStream::initialize: failed to allocate audio buffers";
        return false;
    }
    // A stream may start with packets decoded only to prepare its decoder (an encoder's priming).
    d->takeSeekPoints();
    return result;
}

// Adds up the channels of all decoders and takes the frequency of the first: two stereo streams at
// 48000 Hz give four channels at 48000 Hz. Without decoders the spec is a default one.
AudioSpec GeneralUncompressedAudioStream::decodedSpec()
{
    if (d->decoders.empty())
        return {};
    int channels = 0;
    for (const std::unique_ptr<AudioDecoder>& decoder : d->decoders)
        channels += decoder->outputSpec().channels();
    return AudioSpec(AudioPacking::le16(), d->decoders.front()->outputSpec().frequency(), channels);
}

// Works like decodedSpec() on the decoders' input specs. Differing packings or frequencies are
// only logged, and the first decoder's values stand for all.
AudioSpec GeneralUncompressedAudioStream::rawDecodedSpec()
{
    if (d->decoders.empty())
        return {};
    const AudioSpec first = d->decoders.front()->inputSpec();
    int channels = 0;
    for (const std::unique_ptr<AudioDecoder>& decoder : d->decoders) {
        const AudioSpec spec = decoder->inputSpec();
        if (spec.packing() != first.packing())
            qCWarning(lcReader) << "GeneralUncompressedAudioStream::rawDecodedSpec() combining different audio "
                                   "packings in the same stream is not supported";
        if (spec.frequency() != first.frequency())
            qCWarning(lcReader) << "GeneralUncompressedAudioStream::rawDecodedSpec() combining different "
                                   "frequencies in the same stream is not supported";
        channels += spec.channels();
    }
    return AudioSpec(first.packing(), first.frequency(), channels);
}

// The longest stream sets the count, as fill() pads the shorter ones with silence: 48000 and 96000
// samples give 96000. One stream of unknown length makes the whole count unknown.
std::optional<qint64> GeneralUncompressedAudioStream::sampleCount()
{
    if (d->streams.isEmpty())
        return std::nullopt;
    qint64 largest = 0;
    for (AudioStream* stream : qAsConst(d->streams)) {
        const std::optional<qint64> count = stream->sampleCount();
        if (!count)
            return std::nullopt;
        largest = qMax(largest, *count);
    }
    return largest;
}

bool GeneralUncompressedAudioStream::seekAudio(qint64 sample)
{
    // If the container cannot seek, the decoders are left untouched.
    if (!d->container || !d->container->seekAudio(sample))
        return false;
    // Samples the decoders decoded before the seek would come out first.
    resetDecoders();
    return true;
}

InterleavedAudio GeneralUncompressedAudioStream::getAudio(int count)
{
    InterleavedAudio decoded;
    InterleavedAudio raw;
    getAudio(count, decoded, raw);
    return decoded;
}

int GeneralUncompressedAudioStream::maxRequestFrames()
{
    // At 48000 Hz this is 48000 * 60 = 2880000 frames.
    return d->partLimitFrames() * LongestFrameSeconds;
}

// Both outputs are reset first, so they are null after a false return. Success always yields
// exactly count frames, padded with silence past the end of the streams; a count of 0 succeeds
// with empty audio.
bool GeneralUncompressedAudioStream::getAudio(int count, InterleavedAudio& decoded, InterleavedAudio& raw)
{
    decoded = InterleavedAudio();
    raw = InterleavedAudio();
    if (d->decoders.empty() || count < 0)
        return false;
    // A fixed 6000-frame ceiling cuts off a frame's audio above 144 kHz at 24 frames per second; the
    // buffers grow to what a frame needs instead.
    if (count > d->bufferFrames) {
        // Length and size are checked separately, since many channels can break the byte limit
        // within a minute: 64 channels of 16 bits at 192000 Hz need 1474560000 bytes for 60
        // seconds, above the limit of 1073741824.
        if (count > maxRequestFrames() || d->decodedSpec.storageByteCount(count) > MaxRequestBytes
            || (d->produceRawDecoded && d->rawSpec.storageByteCount(count) > MaxRequestBytes)) {
            qCWarning(lcReader) << "Media::GeneralUncompressedAudioStream: too many samples requested" << count;
            return false;
        }
        // Buffers only grow here, so later requests up to this length need no allocation.
        if (!d->allocateBuffers(count)) {
            qCWarning(lcReader) << "GeneralUncompressedAudioStream::getAudio: failed to allocate" << count
                                << "sample frames";
            return false;
        }
    }
    decoded = d->combinedDecoded.toInterleavedAudio().left(count);
    if (d->produceRawDecoded)
        raw = d->combinedRaw.toInterleavedAudio().left(count);
    for (int done = 0; done < count;) {
        // With parts of 48000 frames, a request of 100000 is done in steps of 48000, 48000 and
        // 4000.
        const int n = qMin(d->partFrames, count - done);
        QList<InterleavedAudio> views;
        QList<InterleavedAudio> rawViews;
        for (int i = 0; i < d->streams.size(); ++i) {
            const InterleavedAudio view = d->decodedBuffers.at(i).toInterleavedAudio().left(n);
            const InterleavedAudio rawView
                = d->produceRawDecoded ? d->rawBuffers.at(i).toInterleavedAudio().left(n) : InterleavedAudio();
            // Every stream is filled with the same n frames before interleaving, which keeps the
            // streams aligned even when one has ended.
            d->fill(i, view, rawView);
            views.append(view);
            rawViews.append(rawView);
        }
        // Skipping the frames already done puts each part directly behind the previous one.
        decoded.toEndFrom(done).left(n).interleave(views);
        if (d->produceRawDecoded)
            raw.toEndFrom(done).left(n).interleave(rawViews);
        done += n;
    }
    return true;
}

// Clears the decoders before the seek points are taken, because dropping samples already decodes
// from the new position. Returns the number of decoders.
int GeneralUncompressedAudioStream::resetDecoders()
{
    for (const std::unique_ptr<AudioDecoder>& decoder : d->decoders)
        decoder->reset();
    d->takeSeekPoints();
    return int(d->decoders.size());
}

// Absent settings leave their keys out of the map. Two channels with raw output in 24-bit
// big-endian packing give 2, true, 24 and 1; without raw output the packing is ignored.
QVariantMap GeneralUncompressedAudioStream::dolbyOptions(bool produceRawDecoded,
                                                         std::optional<quint8> outputChannelCount,
                                                         const AudioPacking& rawPacking)
{
    QVariantMap options;
    if (outputChannelCount)
        options.insert(QStringLiteral("output_num_channels"), int(*outputChannelCount));
    if (produceRawDecoded) {
        options.insert(QStringLiteral("produce_raw_decoded_audio"), true);
        if (!rawPacking.isNull()) {
            options.insert(QStringLiteral("output_sample_size"), int(rawPacking.bits()));
            options.insert(QStringLiteral("byte_order"), int(rawPacking.bigEndian()));
        }
    }
    return options;
}

// Tries the encodings in turn and returns a decoder that addStream() still has to initialize, or
// null when none fits. The Dolby options reach only the AC-3 and E-AC-3 decoder.
std::unique_ptr<AudioDecoder> GeneralUncompressedAudioStream::audioDecoderFor(AudioStream& stream,
                                                                              const QVariantMap& dolbyOptions)
{
    const AudioEncoding encoding = stream.audioEncoding();
    // PCM is recognized by a lookup that also yields the sample format the decoder needs.
    if (const std::optional<PcmAudioDecoder::Format> format = PcmAudioDecoder::formatFor(encoding))
        return std::make_unique<PcmAudioDecoder>(*format, stream.frequency(), stream.channelCount());
    const int frequency = stream.frequency();
    const int channels = stream.channelCount();
    if (encoding == AudioEncoding::aac())
        return std::make_unique<MainConceptAacAudioDecoder>(frequency, channels);
    if (encoding == AudioEncoding::mp1() || encoding == AudioEncoding::mp2() || encoding == AudioEncoding::mp3())
        return std::make_unique<MainConceptMpegAudioDecoder>(frequency, channels);
    if (encoding == AudioEncoding::wma()) {
        auto decoder = std::make_unique<MainConceptWmaAudioDecoder>(frequency, channels);
        // Only FFmpeg's streams know the stream's wave format; others get the kit's fixed one.
        if (const auto format = MainConceptWmaAudioDecoder::waveFormatOf(stream.codecContext()))
            decoder->setStreamFormat(*format);
        return decoder;
    }
    if (encoding == AudioEncoding::ac3() || encoding == AudioEncoding::eac3())
        return std::make_unique<MainConceptDolbyAudioDecoder>(frequency, channels, dolbyOptions);
    if (encoding == AudioEncoding::aes316())
        return std::make_unique<Aes3_16BitEightChannelDecoder>(frequency, channels);
    if (encoding == AudioEncoding::aes320())
        return std::make_unique<Aes3_20BitEightChannelDecoder>(frequency, channels);
    if (encoding == AudioEncoding::aes324())
        return std::make_unique<Aes3_24BitEightChannelDecoder>(frequency, channels);
    // Every 302M encoding shares one code; its bits tell them apart.
    if (encoding == AudioEncoding::aes3302m(24)
        && (encoding.bits() == 16 || encoding.bits() == 20 || encoding.bits() == 24))
        return std::make_unique<Aes3_302mDecoder>(frequency, channels, int(encoding.bits()));
    // Reached by whatever the checks above let through, including a 302M encoding with other bit
    // depths than 16, 20 or 24. This decoder also gets the stream's configuration data.
    if (AvCodecAudioDecoder::handles(encoding))
        return std::make_unique<AvCodecAudioDecoder>(encoding, frequency, channels, stream.decoderConfig());
    qCWarning(lcReader) << "Unhandled audio encoding:" << encoding.internalName();
    return nullptr;
}

} // namespace Media
