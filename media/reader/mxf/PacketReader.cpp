#include "media/reader/mxf/PacketReader.h"

#include <QtCore/QtGlobal>

namespace Mxf {

PacketReader::~PacketReader() = default;

int PacketReader::displayOffset(int)
{
    qFatal("PacketReader::displayOffset called");
    return 0;
}

bool PacketReader::isKeyFrame(int)
{
    qFatal("PacketReader::isKeyFrame called");
    return false;
}

} // namespace Mxf
