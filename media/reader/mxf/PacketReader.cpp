#include "media/reader/mxf/PacketReader.h"

#include "media/reader/ReaderLogging.h"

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

QByteArray PacketReader::packetStart(int component, int frame, int bytes)
{
    return packet(component, frame).left(bytes);
}

int PacketReader::displayOffset(int frame)
{
    qCWarning(Media::lcReader) << "Mxf::PacketReader::displayOffset: no index to give the display offset of frame"
                               << frame;
    return 0;
}

bool PacketReader::isKeyFrame(int frame)
{
    qCWarning(Media::lcReader) << "Mxf::PacketReader::isKeyFrame: no index to tell whether frame" << frame
                               << "is a key frame";
    return false;
}

} // namespace Mxf
