#include "media/reader/GeneralReader.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/audio/GeneralUncompressedAudioStream.h"
#include "media/reader/container/Container.h"
#include "media/reader/frames/GeneralAudioFrameStream.h"
#include "media/reader/stream/AudioStream.h"
#include "media/reader/stream/DataStream.h"
#include "media/reader/stream/VideoStream.h"
#include "media/values/SamplesPerFrame.h"

namespace Media {

namespace {

bool isStandardDefinition(const FrameSize& size)
{
    static const int heights[] = {480, 486, 496, 512, 576, 592, 608};
    return size.width() == 720 && std::find(std::begin(heights), std::end(heights), size.height()) != std::end(heights);
}

} // namespace

class GeneralReader::GeneralReaderPrivate
{
public:
    std::unique_ptr<Container> container;
    int videoStreamIndex = -1;
    int position = -1;
    int rawEssencePictureSize = 0;
};

GeneralReader::GeneralReader(std::unique_ptr<Container> container)
    : d(std::make_unique<GeneralReaderPrivate>())
{
    d->container = std::move(container);
}

GeneralReader::~GeneralReader() = default;

Container* GeneralReader::container() const
{
    return d->container.get();
}

bool GeneralReader::setMovReader(Mov::Reader* reader)
{
    return d->container && d->container->setMovReader(reader);
}

int GeneralReader::setDecodeResolution(int level)
{
    return d->container ? d->container->setDecodeResolution(level) : 0;
}

bool GeneralReader::setDecodeQuality(int quality)
{
    return d->container && d->container->setDecodeQuality(quality);
}

bool GeneralReader::setBitDepth(int bits)
{
    if (!Reader::setBitDepth(bits))
        return false;
    return !d->container || d->container->setBitDepth(bits);
}

int GeneralReader::frameCount() const
{
    return d->videoStreamIndex < 0 || !d->container ? 0 : d->container->frameCount();
}

AudioEncoding GeneralReader::storedAudioEncoding() const
{
    return results().audioTracks.isEmpty() ? AudioEncoding() : results().audioTracks.first().audioEncoding();
}

AudioEncoding GeneralReader::deliveredAudioEncoding() const
{
    const AudioEncoding stored = storedAudioEncoding();
    const bool dolby = stored == AudioEncoding::ac3() || stored == AudioEncoding::eac3();
    if (dolby && options().rawDecodedAudio && outAudioStream())
        return AudioEncoding::fromAudioPacking(outAudioStream()->rawDecodedSpec().packing());
    return stored;
}

bool GeneralReader::useAudioFrames()
{
    setFrameStream(std::make_unique<GeneralAudioFrameStream>(this));
    d->position = 0;
    return true;
}

int GeneralReader::position() const
{
    // No video decoder is bound yet, so the position of a reader with one never arises.
    return 0;
}

Encoding GeneralReader::encoding() const
{
    return results().videoTrack ? results().videoTrack->encoding() : Encoding();
}

Encoding GeneralReader::decodedEncoding() const
{
    return Encoding();
}

int GeneralReader::rawEssencePictureSize() const
{
    return d->rawEssencePictureSize;
}

Frame GeneralReader::getFrame()
{
    const int frames = frameCount();
    if (d->position < 0 || d->videoStreamIndex < 0 || d->position >= frames) {
        qCWarning(lcReader) << "Media::GeneralReader::getFrame: bad position (pos" << d->position << "out of" << frames
                            << "frames)";
        return {};
    }
    qCWarning(lcReader) << "Media::GeneralReader::getFrame: no codec";
    return {};
}

InterleavedAudio GeneralReader::audioForNextFrame(const FrameRate& rate)
{
    UncompressedAudioStream* audio = outAudioStream();
    if (!audio)
        return {};
    const int count = SamplesPerFrame(rate, audio->decodedSpec().frequency()).samplesInFrame(qMax(d->position, 0));
    const InterleavedAudio samples = audio->getAudio(count);
    ++d->position;
    return samples;
}

bool GeneralReader::setUpVideo()
{
    const int count = d->container->videoStreamCount();
    if (count == 0)
        return true;
    if (count > 1)
        qCWarning(lcReader) << "GeneralReader: more than one video stream - using first";
    d->videoStreamIndex = 0;
    // No video decoder is bound yet: every encoding type is one this reader cannot handle.
    const Encoding encoding = d->container->encoding();
    qCWarning(lcReader) << "Media::GeneralReader: can't handle encoding type" << Encoding::familyName(encoding.type());
    return false;
}

std::optional<AspectRatio> GeneralReader::chooseDisplayAspectRatio()
{
    const AspectRatio containerRatio = d->container->displayAspectRatio().value_or(AspectRatio());
    if (!containerRatio.isValid())
        return std::nullopt;
    if (results().videoTrack) {
        const Encoding& encoding = results().videoTrack->encoding();
        const AspectRatio encodingRatio = encoding.displayAspectRatio().value_or(AspectRatio());
        if (encodingRatio.isValid() && encodingRatio == AspectRatio(AspectRatio::Ratio16x9)
            && isStandardDefinition(encoding.displaySize()))
            return encodingRatio;
    }
    return containerRatio;
}

bool GeneralReader::initialize()
{
    if (!d->container)
        return false;
    Container& container = *d->container;
    const ReaderOptions& opts = options();
    ContainerOptions containerOptions;
    containerOptions.acceptAnyMpeg4Part2 = opts.acceptAnyMpeg4Part2;
    containerOptions.allowUnindexed = opts.allowUnindexed;
    containerOptions.searchBackWithoutSyncInfo = opts.searchBackWithoutSyncInfo;
    containerOptions.rawDecodedAudio = opts.rawDecodedAudio;
    container.setOptions(containerOptions);
    container.setBitDepth(bitDepth());
    container.setUseStartOffset(opts.useStartOffset);
    container.setRawAudioPacking(rawAudioPacking());
    if (!container.initialize())
        return false;
    if (!setUpVideo())
        return false;

    auto audio = std::make_unique<GeneralUncompressedAudioStream>(&container);
    audio->setSkipDolbyEPairs(opts.skipDolbyEPairs);
    audio->setProduceRawDecoded(opts.rawDecodedAudio);
    audio->setOutputChannelCount(opts.outputChannelCount);
    if (opts.rawDecodedAudio)
        audio->setRawOutputPacking(rawAudioPacking());
    if (!audio->initialize())
        qCWarning(lcReader)
            << "Media::GeneralReader: Unable to initialize outAudioStream, can't decode all audio, continuing anyway";
    if (audio->decodedSpec().isNull())
        audio.reset();
    setOutAudioStream(std::move(audio));

    ReaderResults& found = mutableResults();
    found.audioTracks.clear();
    for (int i = 0; i < container.audioStreamCount(); ++i) {
        AudioStream* stream = container.audioStream(i);
        if (!stream)
            continue;
        AudioStreamInfo info = stream->audioInfo();
        if (const std::optional<AudioDescriptor> descriptor = container.audioDescriptor(i))
            info.setDescriptor(*descriptor);
        found.audioTracks.append(info);
    }
    found.dataTracks.clear();
    for (int i = 0; i < container.dataStreamCount(); ++i) {
        if (DataStream* stream = container.dataStream(i))
            found.dataTracks.append(DataInfo(stream->origin(), stream->dataKind()));
    }
    found.clipName = container.clipName();
    found.tapeName = container.tapeName();
    found.comment = container.comment();
    found.scene = container.scene();
    found.take = container.take();
    found.project = container.project();
    found.creationDate = container.creationDate();
    found.modificationDate = container.modificationDate();
    found.startTimecode = container.startTimecode();
    found.thumbnail = container.thumbnail();
    found.metadata = container.metadata();
    found.displayAspectRatio = chooseDisplayAspectRatio();
    return true;
}

} // namespace Media
