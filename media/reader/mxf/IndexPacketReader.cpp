/*
 * Passes packet requests straight to an Index, so that code written against PacketReader can read
 * an indexed essence. Frame numbers go through unchanged as edit units, and results, with failure
 * values such as -1 or an empty array, come back as the index gives them. No state is kept here
 * beyond the pointer.
 */
#include "media/reader/mxf/IndexPacketReader.h"

#include "media/reader/mxf/Index.h"

namespace Mxf {

IndexPacketReader::IndexPacketReader(Index* index)
    : m_index(index)
{}

int IndexPacketReader::componentCount()
{
    return m_index->componentCount();
}

int IndexPacketReader::frameCount()
{
    return m_index->frameCount();
}

int IndexPacketReader::componentFrameCount(int component)
{
    return m_index->componentFrameCount(component);
}

std::optional<int> IndexPacketReader::fixedPacketSize()
{
    // The index is asked only when the edit unit holds one component; with two or more the size is
    // absent even if the index has one.
    return m_index->componentCount() == 1 ? m_index->fixedPacketSize() : std::nullopt;
}

Key IndexPacketReader::componentKey(int component)
{
    return m_index->getComponentKey(component);
}

QByteArray IndexPacketReader::packet(int component, int frame)
{
    return m_index->packet(component, frame);
}

int IndexPacketReader::readShared(int component, int frame, Mem::BlockPtr* block, int* offset)
{
    return m_index->readShared(component, frame, block, offset);
}

int IndexPacketReader::readPacket(int component, int frame, const ReadRoom& room)
{
    return m_index->readPacket(component, frame, room);
}

int IndexPacketReader::displayOffset(int frame)
{
    return m_index->displayOffset(frame);
}

bool IndexPacketReader::isKeyFrame(int frame)
{
    return m_index->isKeyFrame(frame);
}

std::optional<int> IndexPacketReader::knownDisplayOffset(int frame)
{
    return m_index->knownDisplayOffset(frame);
}

QByteArray IndexPacketReader::packetStart(int component, int frame, int bytes)
{
    return m_index->packetStart(component, frame, bytes);
}

} // namespace Mxf
