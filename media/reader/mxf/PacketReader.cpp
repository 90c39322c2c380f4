#include "media/reader/mxf/PacketReader.h"

#include <QtCore/QtGlobal>

#include <cstring>

namespace Mxf {

PacketReader::~PacketReader() = default;

int PacketReader::readPacket(int component, int frame, const ReadRoom& room)
{
    const QByteArray bytes = packet(component, frame);
    char* to = bytes.isEmpty() ? nullptr : room(bytes.size());
    if (!to)
        return -1;
    memcpy(to, bytes.constData(), size_t(bytes.size()));
    return bytes.size();
}

int PacketReader::readShared(int, int, Mem::BlockPtr*, int*)
{
    return 0;
}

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
