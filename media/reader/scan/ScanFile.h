#pragma once

#include "media/reader/scan/IMetadataProvider.h"

#include <memory>

namespace Media {

class Encoding;
class Reader;

// Summarises one media file set: its streams, rate, start and duration, texts, dates and a
// thumbnail. Every failure ends in a logged reason and a default result. One thread at a time.
class ScanFile : public IMetadataProvider
{
public:
    ScanFile(bool acceptAnyMpeg4, int thumbnailFrame, bool pictureFormatFromFirstFrame);
    ~ScanFile() override;

    enum Mode { Scan = 0, FullScan = 1 };

    // Mode 0 reads the reader's results and the first frame; mode 1 also counts the frames that
    // decode.
    FileMetadata metadata(MediaFileSet fileSet, int mode) override;

private:
    void scan();
    void scanFrames(const Encoding& recorded);
    void countDecodableFrames();

    class ScanFilePrivate;
    std::unique_ptr<ScanFilePrivate> d;
};

} // namespace Media
