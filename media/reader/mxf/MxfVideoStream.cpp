#include "media/reader/mxf/MxfVideoStream.h"

namespace Media {

MxfVideoStream::MxfVideoStream(Mxf::PacketReader* reader, int component, const Encoding& encoding)
    : IndexedMxfStream(reader, component)
    , m_encoding(encoding)
{}

} // namespace Media
