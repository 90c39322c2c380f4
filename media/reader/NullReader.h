#pragma once

#include "media/reader/Reader.h"

namespace Media {

// The reader of a file set that no container reads: initialize() logs the reason it was made with
// and fails with it.
class NullReader : public Reader
{
public:
    NullReader(const MediaFileSet& fileSet, const QString& reason);
    ~NullReader() override;

    bool initialize() override;

    const MediaFileSet& fileSet() const;

private:
    class NullReaderPrivate;
    std::unique_ptr<NullReaderPrivate> d;
};

} // namespace Media
