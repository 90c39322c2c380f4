#pragma once

#include "media/reader/container/Container.h"

namespace Media {

// The base of the containers of a folder of frame files (image sequences, raw frame folders): no
// data streams, no descriptive texts or dates, and every frame decodes on its own.
class FrameFolderContainer : public Container
{
public:
    using Container::Container;

    int dataStreamCount() override { return 0; }
    AudioEncoding audioEncoding() override { return {}; }
    QString tapeName() override { return {}; }
    QString comment() override { return {}; }
    QDateTime creationDate() override { return {}; }
    QDateTime modificationDate() override { return {}; }
    std::optional<int> gopStartToDecode(int frame) override { return frame; }
    int gopStartAtOrAfter(int frame) override { return frame; }
};

} // namespace Media
