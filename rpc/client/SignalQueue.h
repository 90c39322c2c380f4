#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

namespace QRPC {

// Signal packets waiting for the event loop, held as their bytes in a few large blocks: a burst of
// thousands of small packets costs about what it took on the wire, not an allocation each.
class SignalQueue
{
public:
    void append(const QByteArray& payload);
    bool isEmpty() const { return m_blocks.isEmpty(); }
    // What the packets take here: their bytes and a length word each.
    qint64 heldBytes() const { return m_heldBytes; }
    void clear();
    // Takes the oldest block's packets out, in arrival order; each block's memory goes as it is taken.
    QList<QByteArray> takeFirstBlock();

private:
    // Each block holds packets one after another, each a native quint32 length, then the bytes.
    QList<QByteArray> m_blocks;
    qint64 m_heldBytes = 0;
};

} // namespace QRPC
