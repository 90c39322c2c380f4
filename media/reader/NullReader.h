#pragma once

#include "media/reader/Reader.h"

namespace Media {

// The reader of a file set that no container reads: initialize() logs the container type and fails.
class NullReader : public Reader
{
public:
    explicit NullReader(const MediaFileSet& fileSet);
    ~NullReader() override;

    bool initialize() override;

    const MediaFileSet& fileSet() const { return m_fileSet; }

private:
    MediaFileSet m_fileSet;
};

} // namespace Media
