#include "media/reader/mxf/MxfArriRawVideoStream.h"

#include <QtCore/QDebug>

namespace Media {

Mem::Section MxfArriRawVideoStream::data()
{
    qWarning() << "MxfArriRawVideoStream: not available on this OS (yet)";
    return Mem::Section();
}

} // namespace Media
