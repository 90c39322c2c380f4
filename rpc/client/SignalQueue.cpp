/*
 * Packs signal payloads end to end into large byte blocks and unpacks them again one block at a
 * time. append and takeFirstBlock must agree on the record layout and on what counts as held
 * bytes.
 */
#include "rpc/client/SignalQueue.h"

#include <cstring>

namespace QRPC {

namespace {

constexpr int signalBlockBytes = 64 * 1024;
constexpr int signalLengthBytes = int(sizeof(quint32));

} // namespace

void SignalQueue::append(const QByteArray& payload)
{
    const int recordBytes = signalLengthBytes + payload.size();
    // A record must fit the reserved capacity, or appending would reallocate and copy the block.
    // With 65,500 of 65,536 bytes used, a 100-byte payload needs 104, so a new block is begun.
    if (m_blocks.isEmpty() || m_blocks.last().size() + recordBytes > m_blocks.last().capacity()) {
        // A packet larger than a block gets one of its own size.
        m_blocks.append(QByteArray());
        m_blocks.last().reserve(qMax(signalBlockBytes, recordBytes));
    }
    QByteArray& block = m_blocks.last();
    const quint32 length = quint32(payload.size());
    block.append(reinterpret_cast<const char*>(&length), signalLengthBytes);
    block.append(payload);
    m_heldBytes += recordBytes;
}

void SignalQueue::clear()
{
    m_blocks.clear();
    m_heldBytes = 0;
}

QList<QByteArray> SignalQueue::takeFirstBlock()
{
    QList<QByteArray> packets;
    if (m_blocks.isEmpty())
        return packets;
    const QByteArray block = m_blocks.takeFirst();
    m_heldBytes -= block.size();
    const char* at = block.constData();
    const char* const end = at + block.size();
    while (end - at >= signalLengthBytes) {
        quint32 length = 0;
        // Records follow each other unpadded, so a length may sit at an unaligned address; memcpy
        // reads it from there.
        std::memcpy(&length, at, signalLengthBytes);
        at += signalLengthBytes;
        packets.append(QByteArray(at, int(length)));
        at += length;
    }
    return packets;
}

} // namespace QRPC
