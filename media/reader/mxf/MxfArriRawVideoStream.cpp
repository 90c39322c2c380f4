#include "media/reader/mxf/MxfArriRawVideoStream.h"

#include "media/reader/ReaderLogging.h"

namespace Media {

Mem::Section MxfArriRawVideoStream::data()
{
    qCWarning(lcReader) << "Media::MxfArriRawVideoStream::data: not available on this OS (yet)";
    return Mem::Section();
}

} // namespace Media
