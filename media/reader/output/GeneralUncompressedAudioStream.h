#pragma once

#include "media/audio/AudioPacking.h"
#include "media/reader/output/UncompressedAudioStream.h"

#include <QtCore/QVariantMap>

#include <memory>

namespace Media {

class AudioDecoder;
class AudioStream;
class Container;

// The out-audio of a reader over the audio streams of one container: one decoder per stream, the
// streams' channels interleaved stream after stream.
class GeneralUncompressedAudioStream : public UncompressedAudioStream
{
public:
    // `container` stays the caller's and outlives this object.
    explicit GeneralUncompressedAudioStream(Container* container);
    ~GeneralUncompressedAudioStream() override;

    void setSkipDolbyEPairs(bool skip);
    void setProduceRawDecoded(bool produce);
    void setOutputChannelCount(std::optional<quint8> count);
    void setRawOutputPacking(const AudioPacking& packing);
    // Takes every audio stream of the container with its decoder; false when a stream has no
    // decoder (it then reads as silence) or its decoder failed to start (it is left out).
    bool initialize();

    AudioSpec decodedSpec() override;
    AudioSpec rawDecodedSpec() override;
    std::optional<qint64> sampleCount() override;
    bool seekAudio(qint64 sample) override;
    InterleavedAudio getAudio(int count) override;
    bool getAudio(int count, InterleavedAudio& decoded, InterleavedAudio& raw) override;
    int resetDecoders() override;

    // The largest request served: a video frame's worth of audio at any frequency up to 768 kHz and
    // frame rates down to one a minute (a still shown that long), read in parts of a second.
    int maxRequestFrames();

    // The decoder for a stream's audio encoding; none when the encoding is not handled. The Dolby
    // decoder takes `dolbyOptions`.
    static std::unique_ptr<AudioDecoder> audioDecoderFor(AudioStream& stream, const QVariantMap& dolbyOptions = {});
    // The Dolby decoder's options: "output_num_channels" when a count is set; with raw decoded
    // audio "produce_raw_decoded_audio", and for a raw packing that is not null its
    // "output_sample_size" and "byte_order".
    static QVariantMap dolbyOptions(bool produceRawDecoded, std::optional<quint8> outputChannelCount,
                                    const AudioPacking& rawPacking);

private:
    class GeneralUncompressedAudioStreamPrivate;
    std::unique_ptr<GeneralUncompressedAudioStreamPrivate> d;
};

} // namespace Media
