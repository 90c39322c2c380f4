#pragma once

#include "media/reader/decoding/VideoDecoder.h"

#include <memory>

namespace Testing {

// Decodes the packets of Testing::CountingVideo as a decoder with B pictures does: an anchor (I or
// P) comes out when the next anchor arrives or at a flush, a B picture at once. A P picture without
// its reference and a B picture without both are dropped and counted. It asks for initialisation
// data until a sequence header arrives, and each picture shows its frame number (see frameOf()).
class CountingVideoDecoder : public Media::VideoDecoder
{
public:
    // With `reportsFrameTypes` false it answers no frame type, as most decoders do.
    explicit CountingVideoDecoder(const Media::Encoding& encoding, bool reportsFrameTypes = true);
    ~CountingVideoDecoder() override;

    int initialize() override;
    int initializeWithData(const Mem::Section& packet, int& bytesUsed) override;
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;
    bool flush() override;
    bool haveFrame() override;
    Media::Picture frame() override;
    void notifySeeked() override;
    int frameType(const Mem::Section& packet) override;
    std::optional<Media::Timecode> timecode() override;

    // The frame number a picture of this decoder shows; -1 for any other picture.
    static int frameOf(const Media::Picture& picture);

private:
    class CountingVideoDecoderPrivate;
    std::unique_ptr<CountingVideoDecoderPrivate> d;
};

} // namespace Testing
