#pragma once

#include "media/frame/Frame.h"
#include "media/reader/Reader.h"

#include <memory>

namespace Media {

class Container;

// The reader over one container: hands the options down, initialises the container and collects
// its tracks and descriptive texts.
class GeneralReader : public Reader
{
public:
    explicit GeneralReader(std::unique_ptr<Container> container);
    ~GeneralReader() override;

    bool setMovReader(Mov::Reader* reader) override;
    bool initialize() override;
    int setDecodeResolution(int level) override;
    bool setDecodeQuality(int quality) override;
    bool setBitDepth(int bits) override;

    Container* container() const;
    // The container's frame count; 0 without video.
    int frameCount() const;
    // The first audio track's encoding; the null encoding without audio.
    AudioEncoding storedAudioEncoding() const;
    // As storedAudioEncoding(), but Dolby audio delivered as raw decoded samples names their packing.
    AudioEncoding deliveredAudioEncoding() const;
    // Puts an audio frame stream in place of the frame stream and rewinds to frame 0.
    bool useAudioFrames() override;
    // The next frame; then the position advances. The null frame, with a warning, past the video or
    // without a decoder.
    Frame getFrame();
    // The out-audio of the frame at the position at `rate`; then the position advances. Empty, with
    // no advance, without out-audio.
    InterleavedAudio audioForNextFrame(const FrameRate& rate);
    // The current frame with a decoder, else 0.
    int position() const;
    // The video track's encoding; the null encoding without video.
    Encoding encoding() const;
    // What the video decoder delivers; the null encoding without one.
    Encoding decodedEncoding() const;
    int rawEssencePictureSize() const;
    // Frames never carry raw essence audio.
    int rawEssenceAudioSize() const { return 0; }

private:
    bool setUpVideo();
    std::optional<AspectRatio> chooseDisplayAspectRatio();

    class GeneralReaderPrivate;
    std::unique_ptr<GeneralReaderPrivate> d;
};

} // namespace Media
