/*
 * Builds the streams of an MXF file whose picture, sound and data elements come through one shared
 * packet reader. Each init method walks the reader's components, picks its own kind by element
 * key, and hands finished streams to the base class. The video encoding must be known before the
 * sound streams are made, because it decides between AES3 and PCM. Without a packet reader the
 * component count is taken as zero and no streams are made.
 */
#include "media/reader/mxf/Op1aContainer.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/AudioEssenceDescriptor.h"
#include "media/reader/mxf/DetailsReader.h"
#include "media/reader/mxf/DumbKlvPacketReader.h"
#include "media/reader/mxf/Index.h"
#include "media/reader/mxf/Op1aAudioStream.h"
#include "media/reader/mxf/Op1aDataStream.h"

namespace Media {

namespace Op1aAudio {

// The audio encoding of a sound component by its quantization; unknown when none fits.
AudioEncoding encodingFor(const Encoding& video, int bits)
{
    if (video.type() == 11) { // IMX
        if (bits == 16) {
            qCDebug(lcMxf) << "Media::Op1aAudio::encodingFor: IMX aes3_16EightChannel";
            return AudioEncoding::aes316();
        }
        if (bits == 24) {
            qCDebug(lcMxf) << "Media::Op1aAudio::encodingFor: IMX aes3_24EightChannel";
            return AudioEncoding::aes324();
        }
        // Unlike the PCM branch, an unexpected depth here falls back to 16-bit AES3 instead of
        // unknown, so initAudioStreams never drops an IMX track for its bit depth.
        qCWarning(lcReader) << "Media::Op1aAudio::encodingFor: unexpected bit depth for IMX audio" << bits;
        return AudioEncoding::aes316();
    }
    switch (bits) {
    case 16:
        return AudioEncoding::pcm16le();
    case 24:
        return AudioEncoding::pcm24le();
    case 32:
        return AudioEncoding::pcm32le();
    default:
        return AudioEncoding::unknown();
    }
}

} // namespace Op1aAudio

std::unique_ptr<Mxf::Index> Op1aContainer::createIndex(Mxf::File* file)
{
    return std::make_unique<Mxf::Index>(file, Mxf::PatternMode::Op1a);
}

std::unique_ptr<Mxf::PacketReader> Op1aContainer::createDumbPacketReader(const Mxf::DetailsReader& details,
                                                                         QIODevice* device)
{
    // The unindexed reader is told its length from the header metadata, so a file without a
    // positive duration gets none, whatever the options say.
    if (details.duration() <= 0)
        return nullptr;
    if (options().allowUnindexed)
        return std::make_unique<Mxf::DumbKlvPacketReader>(device, int(details.duration()));
    qCWarning(lcReader) << "Media::Op1aContainer::createDumbPacketReader: not reading the unindexed file"
                        << sourceName();
    return nullptr;
}

void Op1aContainer::initVideoStreams(const Mxf::DetailsReader& details)
{
    Mxf::PacketReader* reader = packetReader();
    const int count = reader ? reader->componentCount() : 0;
    for (int c = 0; c < count; ++c) {
        if (Mxf::Key::isPictureElement(reader->componentKey(c))) {
            // Only the first picture component becomes a stream; later ones are ignored.
            createVideoStream(c, details);
            return;
        }
    }
    qCWarning(lcReader) << "Media::Op1aContainer::initVideoStreams: no picture component among" << count << "in"
                        << sourceName();
}

void Op1aContainer::initAudioStreams(const Mxf::DetailsReader& details)
{
    Mxf::PacketReader* reader = packetReader();
    const int count = reader ? reader->componentCount() : 0;
    int sound = 0;
    for (int c = 0; c < count; ++c) {
        const Mxf::Key key = reader->componentKey(c);
        if (!Mxf::Key::isSoundElement(key))
            continue;
        // Each track by its own descriptor: one file may carry 16- and 24-bit, mono and stereo tracks.
        const Mxf::AudioEssenceDescriptor* descriptor = details.audioDescriptorOf(key, sound++);
        // A track without a descriptor of its own takes the values the details give for the file's
        // audio.
        const int bits = descriptor ? descriptor->bitsPerSample() : details.audioQuantizationBits();
        const int channels = descriptor ? descriptor->channels() : details.audioChannelCount();
        const AudioEncoding audio = Op1aAudio::encodingFor(encoding(), bits);
        if (audio == AudioEncoding::unknown() || channels <= 0) {
            qCWarning(lcReader) << "Media::Op1aContainer::initAudioStreams: not reading the sound track of component"
                                << c << "with" << bits << "bits and" << channels << "channels in" << sourceName();
            // The counter was already raised when the descriptor was looked up, so it now serves
            // as a track number from 1: the first sound component is named track 1.
            noteMissingTrack(QStringLiteral("sound track %1 of %2 cannot be read: %3")
                                 .arg(sound)
                                 .arg(sourceName(),
                                      channels <= 0
                                          ? QStringLiteral("it has no channels")
                                          : QStringLiteral("no decoder takes its samples of %1 bits").arg(bits)));
            continue;
        }
        // The descriptor's rate counts only when it is a positive whole number: 48000/1 gives
        // 48000, while 48000/1001 or a missing descriptor falls back to the rate in the details.
        const int rate = descriptor && descriptor->sampleRateDenominator() == 1 && descriptor->sampleRateNumerator() > 0
            ? descriptor->sampleRateNumerator()
            : details.audioSampleRate();
        auto stream = std::make_unique<Op1aAudioStream>(reader, c, channels, rate, audio);
        stream->setOrigin(StreamOrigin(fileSet().primary(), c));
        const qint64 origin = details.sourcePackageTrackOrigin(c, key);
        qCDebug(lcMxf) << "Media::Op1aContainer::initAudioStreams: track" << c << "origin" << origin;
        // Checked before the stream is handed over: a refused one is destroyed at the end of this
        // pass, and the base keeps the reason for initialize().
        if (!acceptStartOffset(origin, c))
            continue;
        stream->setStartOffset(origin);
        addAudioStream(std::move(stream));
    }
    // A sound track the essence shows no element of is missing, not silently left out.
    const int described = details.audioDescriptorCount();
    // The counter includes the sound components passed over above, so a track already noted as
    // unreadable isn't reported again here. With 4 descriptors and 2 sound components, the warning
    // says 2 of 4 and the loop below notes tracks 3 and 4.
    if (described > sound)
        qCWarning(lcReader) << "Media::Op1aContainer::initAudioStreams:" << described - sound << "of" << described
                            << "sound tracks have no element in the essence of" << sourceName();
    for (int track = sound + 1; track <= described; ++track)
        noteMissingTrack(QStringLiteral("sound track %1 of %2 cannot be read: the file holds none of its sound")
                             .arg(track)
                             .arg(sourceName()));
}

void Op1aContainer::initDataStreams(const Mxf::DetailsReader& details)
{
    Mxf::PacketReader* reader = packetReader();
    const int count = reader ? reader->componentCount() : 0;
    for (int c = 0; c < count; ++c) {
        const Mxf::Key key = reader->componentKey(c);
        // Data components need no descriptor or format, so the element key alone decides; the only
        // other ground for leaving one out is a refused start offset.
        if (!Mxf::Key::isDataElement(key))
            continue;
        auto stream = std::make_unique<Op1aDataStream>(reader, c);
        stream->setOrigin(StreamOrigin(fileSet().primary(), c));
        const qint64 origin = details.sourcePackageTrackOrigin(c, key);
        qCDebug(lcMxf) << "Media::Op1aContainer::initDataStreams: track" << c << "origin" << origin;
        if (!acceptStartOffset(origin, c))
            continue;
        stream->setStartOffset(origin);
        addDataStream(std::move(stream));
    }
}

} // namespace Media
