#pragma once

#include "media/frame/Frame.h"
#include "media/reader/Reader.h"
#include "media/reader/decoding/choice/VideoDecoderChoice.h"

#include <memory>
#include <optional>

namespace Media {

class Container;

// The reader over one container and, when the file has video, one video decoder: hands the options
// down, initialises the container, chooses and starts the decoder, collects the tracks and
// descriptive texts, and serves frames and pictures frame-accurately, seeking over groups of
// pictures.
class GeneralReader : public Reader
{
public:
    explicit GeneralReader(std::unique_ptr<Container> container);
    ~GeneralReader() override;

    // The table the video decoder is chosen from; the standard one unless replaced before
    // initialize().
    void setDecoderChoice(const VideoDecoderChoice& choice);

    bool initialize() override;
    // A level the container accepts rebuilds the decoder; the decoder's answer, else the container's.
    int setDecodeResolution(int level) override;
    bool setDecodeQuality(int quality) override;
    bool setBitDepth(int bits) override;

    Container* container() const;
    // The container's frame count; 0 without video.
    int frameCount() const;
    FrameRate frameRate() const;
    // The frame decoding must start at to reach `frame`; `frame` itself when none can be named.
    int gopStartToDecode(int frame) const;
    int gopStartAtOrAfter(int frame) const;
    bool hasVariableFrameDurations() const;
    // The first audio track's encoding; the null encoding without audio.
    AudioEncoding storedAudioEncoding() const;
    // As storedAudioEncoding(), but Dolby audio delivered as raw decoded samples names their packing.
    AudioEncoding deliveredAudioEncoding() const;
    // The first data track's kind; the null kind without data tracks.
    DataKind dataKind() const;
    // Puts an audio frame stream in place of the frame stream and rewinds to frame 0.
    bool useAudioFrames() override;

    // The frame at the position with its picture, encoded packet, audio and ancillary data; then the
    // position advances. The null frame, with a warning and no advance, on failure.
    Frame getFrame();
    // The picture of the position, which does not advance; asked again, the same picture. The null
    // picture, with a warning, on failure.
    Picture getPicture();
    // Positions the reader at `frame`: the container at the group of pictures that reaches it, the
    // pictures before it decoded and dropped as they are read. False without video, out of range or
    // when the container cannot seek; the position then stays.
    bool seek(int frame);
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
    bool hasRawEssencePicture() const { return rawEssencePictureSize() > 0; }
    // Frames never carry raw essence audio.
    int rawEssenceAudioSize() const { return 0; }
    bool hasRawEssenceAudio() const { return false; }

private:
    bool setUpVideo();
    bool startDecoder();
    std::optional<AspectRatio> chooseDisplayAspectRatio();

    class GeneralReaderPrivate;
    std::unique_ptr<GeneralReaderPrivate> d;
};

} // namespace Media
