/*
 * Runs one or two AC-3 decoders behind the interface of one. initialize() must come first, as it
 * builds them from the stored options; from then on each packet goes to every decoder, so that
 * their queued samples stay in step. The first supplies the decoded audio, and a second the same
 * audio in the raw format. When their answers differ after initialisation, a warning is logged and
 * the last decoder's answer is returned.
 */
#include "media/reader/decoding/mainconcept/MainConceptDolbyAudioDecoder.h"

#include "media/audio/OwnedInterleavedAudio.h"
#include "media/reader/decoding/mainconcept/MainConceptAc3AudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"

#include <vector>

namespace Media {

class MainConceptDolbyAudioDecoder::MainConceptDolbyAudioDecoderPrivate
{
public:
    // Each decoder's answer in turn; the last one's, with the warning when the two differ.
    template <typename Ask> int fanOut(Ask ask, const char* difference)
    {
        // With no decoders the answer is 0. With answers of 1536 and 1024 the warning is logged
        // and 1024 returned.
        int first = 0;
        int last = 0;
        for (size_t i = 0; i < decoders.size(); ++i) {
            last = ask(*decoders[i]);
            if (i == 0)
                first = last;
            else if (last != first)
                qCWarning(lcDecoder) << difference;
        }
        return last;
    }

    QVariantMap options;
    std::vector<std::unique_ptr<MainConceptAc3AudioDecoder>> decoders;
};

MainConceptDolbyAudioDecoder::MainConceptDolbyAudioDecoder(int frequency, int channels, const QVariant& options)
    : AudioDecoder(frequency, channels)
    , d(std::make_unique<MainConceptDolbyAudioDecoderPrivate>())
{
    d->options = options.toMap();
}

MainConceptDolbyAudioDecoder::~MainConceptDolbyAudioDecoder() = default;

int MainConceptDolbyAudioDecoder::initialize()
{
    // The two lists run in parallel: maps[i] and specs[i] configure decoder i.
    QList<QVariantMap> maps{d->options};
    // Asked before the old decoders are cleared, so a repeated call starts from the current first
    // decoder's format.
    QList<AudioSpec> specs{outputSpec()};
    const QVariantMap& options = d->options;
    if (!options.isEmpty() && options.value(QStringLiteral("produce_raw_decoded_audio")).toBool()) {
        const AudioSpec& first = specs.first();
        // Rate and channel count come from the first spec, so the two formats can differ only in
        // sample size and byte order, which default to 16 and 0.
        const AudioSpec raw(AudioPacking(options.value(QStringLiteral("output_sample_size"), 16).toInt(),
                                         options.value(QStringLiteral("byte_order"), 0).toInt()),
                            first.frequency(), first.channels());
        // When the formats are equal, one decoder is enough and it keeps the options as given.
        if (raw != first) {
            qCDebug(lcDecoder) << "MainConceptDolbyAudioDecoder:initialize() creates a second decoder to output" << raw;
            // The first decoder has the raw flag switched off, while the second gets the untouched
            // options with it still on.
            maps.first().insert(QStringLiteral("produce_raw_decoded_audio"), false);
            maps.append(options);
            // `first` refers into this list, and appending may move its elements, so `first` must
            // not be used after this.
            specs.append(raw);
        }
    }
    d->decoders.clear();
    int result = InitFailed;
    int firstResult = InitFailed;
    for (int i = 0; i < specs.size(); ++i) {
        auto decoder = std::make_unique<MainConceptAc3AudioDecoder>(specs[i], maps[i]);
        const int r = decoder->initialize();
        if (r == InitFailed) {
            result = InitFailed;
            break;
        }
        if (i == 1 && r != firstResult) {
            qCWarning(lcDecoder) << "MainConceptDolbyAudioDecoder:initialize() second internal decoder doesn't "
                                    "return the same initialization result as the first one. Initialization failed";
            result = InitFailed;
            break;
        }
        if (i == 0)
            firstResult = r;
        // A decoder joins the list only after its own initialisation has passed the checks above.
        d->decoders.push_back(std::move(decoder));
        result = r;
    }
    setInitialised(true);
    return result;
}

int MainConceptDolbyAudioDecoder::initializeWithData(const Mem::Section& packet, int& bytesUsed)
{
    // `bytesUsed` brings the length in and takes the used count out. The saved length gives each
    // decoder the same input: with 768 in and 512 used by the first, the second is still told 768.
    const int length = bytesUsed;
    int firstUsed = 0;
    int firstResult = 0;
    int result = InitFailed;
    for (size_t i = 0; i < d->decoders.size(); ++i) {
        int used = length;
        result = d->decoders[i]->initializeWithData(packet, used);
        bytesUsed = used;
        if (i == 0) {
            firstUsed = used;
            firstResult = result;
            continue;
        }
        if (used != firstUsed)
            qCWarning(lcDecoder) << "MainConceptDolbyAudioDecoder:initializeWithData() second internal decoder "
                                    "doesn't return the same bytes consumed as the first one. Warning!!";
        if (result != firstResult)
            qCWarning(lcDecoder) << "MainConceptDolbyAudioDecoder:initializeWithData() second internal decoder "
                                    "doesn't return the same result as the first one. Warning!!";
    }
    return result;
}

void MainConceptDolbyAudioDecoder::reset()
{
    for (const auto& decoder : d->decoders)
        decoder->reset();
}

void MainConceptDolbyAudioDecoder::setConfig(const QVariant& options)
{
    d->options = options.toMap();
}

AudioSpec MainConceptDolbyAudioDecoder::outputSpec()
{
    // The empty case also serves the first initialize(), which asks for this spec before any
    // decoder exists.
    return d->decoders.empty() ? AudioDecoder::outputSpec() : d->decoders.front()->outputSpec();
}

AudioSpec MainConceptDolbyAudioDecoder::inputSpec()
{
    return d->decoders.empty() ? AudioDecoder::outputSpec() : d->decoders.back()->outputSpec();
}

int MainConceptDolbyAudioDecoder::decodeData(const Mem::Section& packet)
{
    return d->fanOut([&packet](MainConceptAc3AudioDecoder& decoder) { return decoder.decodeData(packet); },
                     "MainConceptDolbyAudioDecoder:decodeData() second internal decoder doesn't return the same "
                     "result as the first one. Warning!!");
}

int MainConceptDolbyAudioDecoder::samplesAvailableCount()
{
    return d->fanOut([](MainConceptAc3AudioDecoder& decoder) { return decoder.samplesAvailableCount(); },
                     "MainConceptDolbyAudioDecoder:samplesAvailableCount() second internal decoder doesn't return "
                     "the same result as the first one. Warning!!");
}

void MainConceptDolbyAudioDecoder::read(const InterleavedAudio& decoded, const InterleavedAudio& raw)
{
    if (d->decoders.empty())
        return;
    // Each internal decoder fills just one buffer, so its own raw argument stays null.
    d->decoders.front()->read(decoded, InterleavedAudio());
    if (d->decoders.size() < 2)
        return;
    if (!raw.isNull()) {
        d->decoders[1]->read(raw, InterleavedAudio());
        return;
    }
    // The second decoder keeps in step with the first even when no one takes its audio.
    const int frames = qMin(decoded.sampleCount(), d->decoders[1]->samplesAvailableCount());
    // Reads into a temporary buffer that is then thrown away. If the caller asks for 1536 frames
    // and the second decoder has 1000, then 1000 are dropped. The temporary lasts until the end of
    // the whole statement, so its memory stays valid during the read.
    if (frames > 0)
        d->decoders[1]->read(OwnedInterleavedAudio(d->decoders[1]->outputSpec(), frames).toInterleavedAudio(),
                             InterleavedAudio());
}

int MainConceptDolbyAudioDecoder::internalDecoderCount() const
{
    return int(d->decoders.size());
}

} // namespace Media
