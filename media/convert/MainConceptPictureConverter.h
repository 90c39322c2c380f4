#pragma once

#include "media/convert/PictureConverter.h"

namespace Media {

// The picture converter over the colour-space converter library.
class MainConceptPictureConverter : public PictureConverter
{
public:
    MainConceptPictureConverter(const FrameSize& sourceSize, PixelPacking sourcePacking,
                                const FrameSize& destinationSize, PixelPacking destinationPacking);
    ~MainConceptPictureConverter() override;

    bool convert(const Picture& source, Picture& destination, int sourceTop, int destinationTop) override;
    bool initialize() override;
    bool finish() override;

    // The library's colour-space id of a packing; 100 for a packing it cannot take.
    static int colorSpaceIdFor(PixelPacking packing);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Media
