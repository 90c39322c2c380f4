#pragma once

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

private:
    bool setUpVideo();
    std::optional<AspectRatio> chooseDisplayAspectRatio();

    class GeneralReaderPrivate;
    std::unique_ptr<GeneralReaderPrivate> d;
};

} // namespace Media
