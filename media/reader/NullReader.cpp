#include "media/reader/NullReader.h"

#include "media/reader/ReaderLogging.h"

namespace Media {

NullReader::NullReader(const MediaFileSet& fileSet)
    : m_fileSet(fileSet)
{}

NullReader::~NullReader() = default;

bool NullReader::initialize()
{
    qCWarning(lcReader) << "Media::NullReader: container type" << m_fileSet.containerType() << "not handled";
    return false;
}

} // namespace Media
