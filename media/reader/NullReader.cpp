/*
 * Stands in where Reader::create() finds no container, so that its caller holds a Reader and not
 * null. The reason given at construction reaches errorString() only once initialize() hands it to
 * fail().
 */
#include "media/reader/NullReader.h"

#include "media/reader/ReaderLogging.h"

namespace Media {

class NullReader::NullReaderPrivate
{
public:
    MediaFileSet fileSet;
    QString reason;
};

NullReader::NullReader(const MediaFileSet& fileSet, const QString& reason)
    : d(std::make_unique<NullReaderPrivate>())
{
    d->fileSet = fileSet;
    d->reason = reason;
}

NullReader::~NullReader() = default;

const MediaFileSet& NullReader::fileSet() const
{
    return d->fileSet;
}

bool NullReader::initialize()
{
    qCWarning(lcReader) << "Media::NullReader: container type" << d->fileSet.containerType() << "not handled";
    return fail(d->reason);
}

} // namespace Media
