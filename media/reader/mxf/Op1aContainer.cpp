#include "media/reader/mxf/Op1aContainer.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"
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
    if (details.duration() <= 0)
        return nullptr;
    if (options().allowUnindexed)
        return std::make_unique<Mxf::DumbKlvPacketReader>(device, details.duration());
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
    const int bits = details.audioQuantizationBits();
    for (int c = 0; c < count; ++c) {
        if (!Mxf::Key::isSoundElement(reader->componentKey(c)))
            continue;
        const AudioEncoding audio = Op1aAudio::encodingFor(encoding(), bits);
        if (audio == AudioEncoding::unknown()) {
            qCWarning(lcReader) << "Media::Op1aContainer::initAudioStreams: unsupported audio quantization of" << bits
                                << "bits for component" << c << "in" << sourceName();
            continue;
        }
        auto stream = std::make_unique<Op1aAudioStream>(reader, c, details.audioChannelCount(),
                                                        details.audioSampleRate(), audio);
        stream->setOrigin(StreamOrigin(fileSet().primary(), c));
        const qint64 origin = details.sourcePackageTrackOrigin(c, reader->componentKey(c));
        qCDebug(lcMxf) << "Media::Op1aContainer::initAudioStreams: track" << c << "origin" << origin;
        stream->setStartOffset(int(origin));
        addAudioStream(std::move(stream));
    }
}

void Op1aContainer::initDataStreams(const Mxf::DetailsReader& details)
{
    Mxf::PacketReader* reader = packetReader();
    const int count = reader ? reader->componentCount() : 0;
    for (int c = 0; c < count; ++c) {
        const Mxf::Key key = reader->componentKey(c);
        if (!Mxf::Key::isDataElement(key))
            continue;
        auto stream = std::make_unique<Op1aDataStream>(reader, c);
        stream->setOrigin(StreamOrigin(fileSet().primary(), c));
        const qint64 origin = details.sourcePackageTrackOrigin(c, key);
        qCDebug(lcMxf) << "Media::Op1aContainer::initDataStreams: track" << c << "origin" << origin;
        stream->setStartOffset(int(origin));
        addDataStream(std::move(stream));
    }
}

} // namespace Media
